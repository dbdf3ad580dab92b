#include "organizer/ui/browse_categories.h"

#include <QEventLoop>

#include "organizer/category_form.h"
#include "organizer/category_list.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {
constexpr const char* kHelpTopic = "categories";
// The one column is narrow: a short list beside the buttons.
constexpr int kLines = 12;

std::string categoriesName() { return std::string(findTable("Categories")->declaredName); }
}  // namespace

BrowseCategories* BrowseCategories::create(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent) {
    auto* window = new BrowseCategories(runtime, std::move(positionIni), parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

BrowseCategories::BrowseCategories(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent)
    : ListWindow(runtime, positionIni, parent),
      m_runtime(runtime),
      m_table(categoriesLayout(), categoriesName()),
      m_use(std::make_unique<TableUse>(m_table, runtime)),
      m_reporter(runtime) {
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = CategoryList::kBrowseProcedure;
    setup.caption = CategoryList::kBrowseCaption;
    setup.helpTopic = kHelpTopic;
    setup.lines = kLines;
    build(std::make_unique<ListController>(m_table, CategoryList::browseDesign(), m_reporter), std::move(setup));
    controller().setButtonAllowed(CategoryList::kSchedule, false);
}

BrowseCategories::~BrowseCategories() { delete m_form; }

void BrowseCategories::openForm(FormMode mode, std::int64_t recordNumber) {
    runForm(mode, recordNumber, std::make_unique<CategoryForm>(mode, recordNumber, m_runtime), m_form);
}

void BrowseCategories::setScheduleOpener(std::function<void(const std::string& category)> opener) {
    m_scheduleOpener = std::move(opener);
    controller().setButtonAllowed(CategoryList::kSchedule, static_cast<bool>(m_scheduleOpener));
}

void BrowseCategories::otherButton(int id) {
    if (id == CategoryList::kScheduleId && m_scheduleOpener) {
        if (const auto picked = CategoryList::pick(controller(), m_table)) m_scheduleOpener(picked->category);
        return;
    }
    if (id == CategoryList::kCloseId) close();
}

SelectCategories* SelectCategories::create(Runtime& runtime, std::filesystem::path positionIni, bool selecting,
                                           QWidget* parent) {
    auto* window = new SelectCategories(runtime, std::move(positionIni), selecting, parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

SelectCategories::SelectCategories(Runtime& runtime, std::filesystem::path positionIni, bool selecting, QWidget* parent)
    : ListWindow(runtime, std::move(positionIni), parent),
      m_table(categoriesLayout(), categoriesName()),
      m_use(std::make_unique<TableUse>(m_table, runtime)),
      m_reporter(runtime) {
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = CategoryList::kSelectProcedure;
    setup.caption = CategoryList::kSelectCaption;
    setup.helpTopic = kHelpTopic;
    setup.lines = kLines;
    build(std::make_unique<ListController>(m_table, CategoryList::selectDesign(), m_reporter), std::move(setup));
    controller().setButtonAllowed(CategoryList::kSelect, selecting);
}

SelectCategories::~SelectCategories() = default;

void SelectCategories::otherButton(int id) {
    if (id == CategoryList::kSelectId) {
        m_picked = CategoryList::pick(controller(), m_table);
        if (!m_picked) return;
    }
    close();
}

std::optional<CategoryRecord> SelectCategories::pick(Runtime& runtime, std::filesystem::path positionIni,
                                                     QWidget* parent) {
    std::unique_ptr<SelectCategories> window(create(runtime, std::move(positionIni), true, parent));
    if (!window) return std::nullopt;
    window->showAndWait(parent);
    return window->picked();
}

}  // namespace cm
