#include "organizer/ui/view_todo.h"

#include <QTableView>

#include "organizer/todo_form.h"
#include "organizer/todo_list.h"
#include "organizer/ui/browse_categories.h"
#include "ports/settings.h"
#include "shell/ui/qt_text.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {
constexpr const char* kHelpTopic = "organizer#todo";

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }
}  // namespace

ViewTodo* ViewTodo::create(Runtime& runtime, const Clock& clock, const Settings& settings,
                           std::filesystem::path positionIni, QWidget* parent) {
    auto* window = new ViewTodo(runtime, clock, settings, std::move(positionIni), parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

ViewTodo::ViewTodo(Runtime& runtime, const Clock& clock, const Settings& settings, std::filesystem::path positionIni,
                   QWidget* parent)
    : ListWindow(runtime, positionIni, parent),
      m_runtime(runtime),
      m_clock(clock),
      m_settings(settings),
      m_positionIni(std::move(positionIni)),
      m_table(todoLayout(), declared("Todo")),
      m_categories(categoriesLayout(), declared("Categories")),
      m_categoriesUse(std::make_unique<TableUse>(m_categories, runtime)),
      m_reporter(runtime) {
    if (!m_categoriesUse->open()) return;
    m_use = std::make_unique<TableUse>(m_table, runtime);
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = TodoList::kProcedure;
    setup.caption = TodoList::caption(settings);
    setup.icon = TodoList::kIcon;
    setup.helpTopic = kHelpTopic;
    setup.minWidth = TodoList::kMinWidth;
    setup.minHeight = TodoList::kMinHeight;
    build(std::make_unique<ListController>(m_table, TodoList::design(settings.dateFormat, m_table), m_reporter),
          std::move(setup));
    view()->setStatusTip(qs(TodoList::kStatusText));
    m_picker = [this]() { return SelectCategories::pick(m_runtime, m_positionIni, this); };
}

ViewTodo::~ViewTodo() { delete m_form; }

void ViewTodo::itemsChanged() { controller().refresh(); }

void ViewTodo::openForm(FormMode mode, std::int64_t recordNumber) {
    runForm(mode, recordNumber,
            std::make_unique<TodoForm>(mode, recordNumber, m_picked, m_runtime, m_clock, m_settings, m_lastSaved),
            m_form);
}

void ViewTodo::otherButton(int id) {
    switch (id) {
        case TodoList::kToggleId:
            TodoList::toggle(controller(), m_table, m_clock);
            return;
        case TodoList::kPickId:
            if (const auto picked = m_picker()) {
                m_picked = picked->category;
                TodoList::pickCategory(controller(), m_picked);
            }
            return;
        case TodoList::kCloseId:
            close();
            return;
    }
}

}  // namespace cm
