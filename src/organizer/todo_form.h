#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/picture.h"
#include "store/form_save.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/tables/todo_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Clock;
class Runtime;
class TableUse;
struct Settings;

// UpdateTodo without its window: one to-do item added, changed or deleted through the form
// protocol, with the fields as the user types them. An item is addressed by its record number,
// since the table has no identifier.
//
// The form reads and writes through handles of its own, so nothing the list does meanwhile can
// move the record it is about to write.
class TodoForm {
public:
    static constexpr std::string_view kProcedure = "UpdateTodo";
    static constexpr std::string_view kInsertCaption = "Adding a To Do Item";
    static constexpr std::string_view kChangeCaption = "Changing a To Do Item";
    static constexpr std::string_view kToDoLabel = "&To Do:";
    static constexpr std::string_view kPriorityLabel = "&Priority:";
    static constexpr std::string_view kCategoryLabel = "&Category:";
    static constexpr std::string_view kDoneLabel = "&Done";
    static constexpr std::string_view kCompletionDateLabel = "Completion Date:";
    static constexpr std::string_view kCompletionTimeLabel = "Completion Time:";
    static constexpr std::string_view kGeneralTab = "General";
    static constexpr std::string_view kNotesTab = "Notes";
    static constexpr std::string_view kResolutionTab = "Resolution";
    static constexpr std::string_view kOk = "&Ok";
    static constexpr std::string_view kCancel = "Cancel";
    static constexpr std::string_view kTimePicture = "@t3";
    // What an empty category becomes, and a new item's priority.
    static constexpr std::string_view kDefaultCategory = "General";
    static constexpr int kDefaultPriority = 5;
    static constexpr int kLowestPriority = 1;
    static constexpr int kHighestPriority = 10;
    static constexpr std::string_view kPriorityField = "TDO:Priority";
    static constexpr std::string_view kPriorityRange = "1 and 10";
    static constexpr int kToDoWidth = 80;
    static constexpr int kCategoryWidth = 20;
    static constexpr int kNotesSize = 4096;
    static constexpr int kResolutionSize = 1000;

    // The fields that Ctrl+' recalls, in the form's order.
    enum class Field { ToDo, Priority, Category, Done, CompletionDate, CompletionTime };
    static constexpr int kFields = 6;

    // recordNumber: the item to change or delete (0 for a new one). category: the one picked
    // last in the list, which a new item starts in. lastSaved is the item last saved with this
    // form; it belongs to whoever opens the form, so the recall still finds it in the next one.
    TodoForm(FormMode mode, std::int64_t recordNumber, std::string category, Runtime& runtime, const Clock& clock,
             const Settings& settings, std::optional<TodoRecord>& lastSaved);
    ~TodoForm();
    TodoForm(const TodoForm&) = delete;
    TodoForm& operator=(const TodoForm&) = delete;

    // Opens the form's handles, reads the item and the category names. False when the form
    // cannot open: the warning has been shown.
    bool open();

    FormMode mode() const { return m_mode; }
    std::string_view caption() const;
    // The category drop list: every category, by name.
    const std::vector<std::string>& categories() const { return m_categories; }

    const std::string& text(Field field) const { return m_texts[index(field)]; }
    void setText(Field field, std::string text);
    bool done() const { return m_done; }
    // Ticking an item that was not done when the form opened stamps its completion now.
    void setDone(bool done);
    const std::string& notes() const { return m_notes; }
    const std::string& resolution() const { return m_resolution; }
    void setNotes(std::string notes) { m_notes = std::move(notes); }
    void setResolution(std::string resolution) { m_resolution = std::move(resolution); }
    int maxLength(Field field) const;

    // Ctrl+' in a field: that field's value from the item last saved with this form. False when
    // nothing has been saved yet.
    bool ditto(Field field);

    // OK. Bad input is refused (a priority out of range with the standard range warning, a
    // category not in the list with nothing but the focus) and badField() names the field.
    SaveOutcome ok();
    SaveOutcome cancel();
    std::optional<Field> badField() const { return m_badField; }

    // The record the form wrote, for the list to highlight it.
    std::int64_t recordNumber() const { return m_table.recordNumber(); }
    bool written() const { return m_save && m_save->written(); }
    const TodoRecord& record() const { return m_table.record(); }

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }
    bool readCategories();
    void loadTexts(const TodoRecord& record);
    std::string format(Field field, const TodoRecord& record) const;
    bool parseInto(TodoRecord& record);
    void refuse(Field field, const std::string& message);
    // The drop list's name that name stands for (keys ignore case); nothing when it is not listed.
    std::optional<std::string> listedCategory(std::string_view name) const;

    FormMode m_mode;
    std::int64_t m_recordNumber;
    std::string m_pickedCategory;
    Runtime& m_runtime;
    const Clock& m_clock;
    const Settings& m_settings;
    Picture m_datePicture;
    Picture m_timePicture;
    std::optional<TodoRecord>& m_lastSaved;
    Table<TodoRecord> m_table;
    Table<CategoryRecord> m_categoryTable;
    std::unique_ptr<TableUse> m_use;
    std::unique_ptr<TableUse> m_categoryUse;
    WarningReporter m_reporter;
    std::unique_ptr<FormSave> m_save;
    std::vector<std::string> m_categories;
    TodoRecord m_opened;
    std::array<std::string, kFields> m_texts;
    bool m_done = false;
    std::string m_notes;
    std::string m_resolution;
    std::optional<Field> m_badField;
};

}  // namespace cm
