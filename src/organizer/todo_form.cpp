#include "organizer/todo_form.h"

#include <charconv>

#include "base/ascii.h"
#include "base/case_fold.h"
#include "base/date.h"
#include "base/fixed_text.h"
#include "base/time_of_day.h"
#include "engine/message_actions.h"
#include "ports/clock.h"
#include "ports/runtime.h"
#include "ports/settings.h"
#include "store/change_stamp.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

// A message window's "Add to To Do List" makes items the form would have made.
static_assert(MessageActions::kTodoPriority == TodoForm::kDefaultPriority);
static_assert(MessageActions::kTodoCategory == TodoForm::kDefaultCategory);

constexpr int kWarnRangeError = 10;
constexpr int kWarnRetrievalError = 35;
constexpr int kExampleYear = 1959, kExampleMonth = 10, kExampleDay = 31;
constexpr int kExampleHour = 17, kExampleMinute = 30;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The priority as typed; anything that is not a whole number counts as 0, out of range.
int priorityOf(std::string_view text) {
    const std::string_view trimmed = ascii::trim(text);
    int value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [rest, error] = std::from_chars(trimmed.data(), end, value);
    return error == std::errc() && rest == end ? value : 0;
}

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

}  // namespace

TodoForm::TodoForm(FormMode mode, std::int64_t recordNumber, std::string category, Runtime& runtime, const Clock& clock,
                   const Settings& settings, std::optional<TodoRecord>& lastSaved)
    : m_mode(mode),
      m_recordNumber(recordNumber),
      m_pickedCategory(std::move(category)),
      m_runtime(runtime),
      m_clock(clock),
      m_settings(settings),
      m_datePicture(Picture::compile(settings.dateFormat)),
      m_timePicture(Picture::compile(kTimePicture)),
      m_lastSaved(lastSaved),
      m_table(todoLayout(), declared("Todo")),
      m_categoryTable(categoriesLayout(), declared("Categories")),
      m_reporter(runtime) {}

TodoForm::~TodoForm() = default;

bool TodoForm::open() {
    m_use = std::make_unique<TableUse>(m_table, m_runtime);
    if (!m_use->open()) return false;
    if (m_mode == FormMode::Insert) {
        m_table.clear();
        m_table.record().priority = kDefaultPriority;
        const std::string_view picked = FixedText::trimTrailingBlanks(m_pickedCategory);
        m_table.record().category = picked.empty() ? std::string(kDefaultCategory) : std::string(picked);
    } else if (!readFormRecord(m_table, m_recordNumber, m_reporter)) {
        return false;
    }
    FormSave::Options options;
    options.notice = OtherStationNotice::ChangesShown;
    options.confirmDelete = false;
    m_save = std::make_unique<FormSave>(m_table, m_mode, m_reporter, options);
    if (m_mode == FormMode::Delete) return m_save->open() == OpenOutcome::Ready;

    if (FixedText::trimTrailingBlanks(m_table.record().category).empty())
        m_table.record().category = std::string(kDefaultCategory);
    if (!readCategories()) return false;
    if (m_categories.empty()) m_table.record().category.clear();
    if (m_save->open() != OpenOutcome::Ready) return false;
    m_opened = m_table.record();
    loadTexts(m_opened);
    return true;
}

bool TodoForm::readCategories() {
    m_categoryUse = std::make_unique<TableUse>(m_categoryTable, m_runtime);
    if (!m_categoryUse->open()) return false;
    m_categories.clear();
    int code = m_categoryTable.set(keyPlace(CategoryKey::Category));
    while (code == StoreCode::kOk && (code = m_categoryTable.next()) == StoreCode::kOk)
        m_categories.push_back(m_categoryTable.record().category);
    if (code != StoreCode::kNoRecord) {
        m_reporter.show(kWarnRetrievalError, m_categoryTable.layout().table, {}, m_categoryTable.lastError());
        return false;
    }
    return true;
}

std::string_view TodoForm::caption() const {
    return m_mode == FormMode::Insert   ? kInsertCaption
           : m_mode == FormMode::Change ? kChangeCaption
                                        : std::string_view();
}

void TodoForm::setText(Field field, std::string text) { m_texts[index(field)] = std::move(text); }

void TodoForm::setDone(bool done) {
    if (done && !m_done && !m_opened.done) {
        const Moment now = m_clock.current();
        m_texts[index(Field::CompletionDate)] = m_datePicture.formatDate(now.date);
        m_texts[index(Field::CompletionTime)] = m_timePicture.formatTime(now.time);
    }
    m_done = done;
    m_texts[index(Field::Done)] = done ? "1" : "0";
}

int TodoForm::maxLength(Field field) const {
    switch (field) {
        case Field::ToDo:
            return kToDoWidth;
        case Field::Priority:
            return 2;
        case Field::Category:
            return kCategoryWidth;
        case Field::Done:
            return 1;
        case Field::CompletionDate:
            return 40;
        case Field::CompletionTime:
            return 20;
    }
    return 0;
}

std::string TodoForm::format(Field field, const TodoRecord& record) const {
    switch (field) {
        case Field::ToDo:
            return record.toDo;
        case Field::Priority:
            return std::to_string(record.priority);
        case Field::Category:
            return record.category;
        case Field::Done:
            return record.done ? "1" : "0";
        case Field::CompletionDate:
            return m_datePicture.formatDate(record.completionDate);
        case Field::CompletionTime:
            return m_timePicture.formatTime(record.completionTime);
    }
    return {};
}

void TodoForm::loadTexts(const TodoRecord& record) {
    for (int i = 0; i < kFields; ++i) m_texts[static_cast<std::size_t>(i)] = format(static_cast<Field>(i), record);
    m_done = record.done != 0;
    m_notes = record.notes;
    m_resolution = record.resolution;
}

bool TodoForm::ditto(Field field) {
    if (!m_lastSaved) return false;
    m_texts[index(field)] = format(field, *m_lastSaved);
    if (field == Field::Done) m_done = m_lastSaved->done != 0;
    return true;
}

void TodoForm::refuse(Field field, const std::string& message) {
    m_badField = field;
    showInvalidEntry(m_runtime, message);
}

std::optional<std::string> TodoForm::listedCategory(std::string_view name) const {
    // With no categories at all the item keeps a blank one, or it could never be saved.
    if (m_categories.empty())
        return FixedText::trimTrailingBlanks(name).empty() ? std::optional<std::string>(std::string()) : std::nullopt;
    for (const std::string& c : m_categories)
        if (CaseFold::equal(c, name)) return c;
    return std::nullopt;
}

bool TodoForm::parseInto(TodoRecord& record) {
    const int priority = priorityOf(text(Field::Priority));
    if (priority < kLowestPriority || priority > kHighestPriority) {
        m_badField = Field::Priority;
        m_reporter.show(kWarnRangeError, kPriorityField, kPriorityRange);
        return false;
    }
    const std::optional<std::string> category = listedCategory(text(Field::Category));
    if (!category) {
        m_badField = Field::Category;
        return false;
    }
    const auto date = m_datePicture.parseDate(text(Field::CompletionDate));
    if (!date) {
        const std::string example = m_datePicture.formatDate(Date::fromYmd(kExampleYear, kExampleMonth, kExampleDay));
        refuse(Field::CompletionDate, quoted(text(Field::CompletionDate)) + " is not a date. Type it like " + example +
                                          ", or leave the date blank.");
        return false;
    }
    const auto time = m_timePicture.parseTime(text(Field::CompletionTime));
    if (!time) {
        const std::string example = m_timePicture.formatTime(Time::fromHms(kExampleHour, kExampleMinute, 0));
        refuse(Field::CompletionTime, quoted(text(Field::CompletionTime)) + " is not a time. Type it like " + example +
                                          ", or leave the time blank.");
        return false;
    }
    record.toDo = FixedText::stored(text(Field::ToDo), kToDoWidth);
    record.priority = static_cast<std::uint8_t>(priority);
    record.category = *category;
    record.done = m_done ? 1 : 0;
    record.completionDate = *date;
    record.completionTime = *time;
    record.notes = FixedText::cut(m_notes, kNotesSize);
    record.resolution = FixedText::cut(m_resolution, kResolutionSize);
    return true;
}

SaveOutcome TodoForm::ok() {
    m_badField.reset();
    if (!m_save) return SaveOutcome::Cancelled;
    if (m_mode == FormMode::Delete) return m_save->save();

    TodoRecord entered = m_table.record();
    if (!parseInto(entered)) return SaveOutcome::StayInForm;
    // An item left as it was is not written, so its change stamps keep telling synchronization
    // that nothing happened to it.
    if (m_mode == FormMode::Change && entered == m_opened) return SaveOutcome::Saved;
    m_table.record() = entered;
    ChangeStamp(m_settings, m_clock).apply(m_table);
    const SaveOutcome outcome = m_save->save();
    if (outcome == SaveOutcome::Saved) {
        m_lastSaved = m_table.record();
    } else if (outcome == SaveOutcome::StayInForm && m_mode == FormMode::Insert) {
        m_badField = Field::ToDo;
    } else if (outcome == SaveOutcome::StayInForm && !(m_table.record() == entered)) {
        // Another station's version was loaded: the user's own values stay one Ctrl+' away.
        m_lastSaved = entered;
        m_opened = m_table.record();
        loadTexts(m_opened);
    }
    return outcome;
}

SaveOutcome TodoForm::cancel() { return m_save ? m_save->cancel() : SaveOutcome::Cancelled; }

}  // namespace cm
