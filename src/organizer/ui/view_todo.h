#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "organizer/ui/update_todo.h"
#include "shell/ui/list_window.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/tables/todo_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Clock;
class TableUse;
struct Settings;

// ViewTodo: the to-do items in four orders, with the form to add, change and delete them, the
// done toggle and the category picker. It reads through a Todo handle of its own and keeps the
// Categories table open while it is open.
class ViewTodo final : public ListWindow {
    Q_OBJECT
public:
    // Nothing when a table cannot be opened: the standard warning has been shown.
    static ViewTodo* create(Runtime& runtime, const Clock& clock, const Settings& settings,
                            std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~ViewTodo() override;

    UpdateTodo* form() const { return m_form; }
    const std::string& pickedCategory() const { return m_picked; }
    // Another part of the program changed the items (a message window added one).
    void itemsChanged();
    // The picker the "&Pick" button runs; tests replace it to answer without a window.
    void setPicker(std::function<std::optional<CategoryRecord>()> picker) { m_picker = std::move(picker); }

protected:
    void openForm(FormMode mode, std::int64_t recordNumber) override;
    void otherButton(int id) override;

private:
    ViewTodo(Runtime& runtime, const Clock& clock, const Settings& settings, std::filesystem::path positionIni,
             QWidget* parent);

    Runtime& m_runtime;
    const Clock& m_clock;
    const Settings& m_settings;
    std::filesystem::path m_positionIni;
    Table<TodoRecord> m_table;
    Table<CategoryRecord> m_categories;
    std::unique_ptr<TableUse> m_categoriesUse;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::optional<TodoRecord> m_lastSaved;
    // The category picked last: the category tab's range and where a new item starts.
    std::string m_picked;
    std::function<std::optional<CategoryRecord>()> m_picker;
    QPointer<UpdateTodo> m_form;
};

}  // namespace cm
