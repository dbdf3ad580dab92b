#include "schedule/schedule_form.h"

#include <algorithm>
#include <charconv>

#include "base/date.h"
#include "base/fixed_text.h"
#include "base/ini_file.h"
#include "base/moment.h"
#include "base/time_of_day.h"
#include "engine/holiday_calendar.h"
#include "engine/recurrence.h"
#include "engine/schedule_writer.h"
#include "engine/task_deleter.h"
#include "ports/clock.h"
#include "ports/runtime.h"
#include "ports/settings.h"
#include "ports/sound.h"
#include "store/change_stamp.h"
#include "store/identifier_assigner.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"
#include "store/transaction.h"

namespace cm {

namespace {

constexpr int kWarnRetrievalError = 35;
constexpr int kWarnUpdateError = 15;

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

bool isBlank(std::string_view text) {
    return FixedText::trimTrailingBlanks(text).find_first_not_of(' ') == std::string_view::npos;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(FixedText::trimTrailingBlanks(text.substr(first)));
}

// An INI number as the classic reader takes it: leading digits, anything else 0.
std::int64_t iniNumber(std::string_view text) {
    const std::string t = trimmed(text);
    std::int64_t value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

void box(Runtime& runtime, std::string_view text) {
    MessageBoxRequest request;
    request.title = ScheduleForm::kWarningTitle;
    request.text = std::string(text);
    request.icon = MessageIcon::Exclamation;
    request.owner = Owner::Window;
    runtime.messageBox(request);
}

}  // namespace

ScheduleForm::ScheduleForm(Request request, Runtime& runtime, const Clock& clock, Sound* sound,
                           const Settings& settings, std::filesystem::path programIni)
    : m_request(request),
      m_runtime(runtime),
      m_clock(clock),
      m_sound(sound),
      m_settings(settings),
      m_programIni(std::move(programIni)),
      m_datePicture(Picture::compile(settings.dateFormat)),
      m_timePicture(Picture::compile(kTimePicture)),
      m_table(scheduleLayout(), declared("Schedule")),
      m_scripting(scriptingLayout(), declared("Scripting")),
      m_links(linkLayout(), declared("Link")),
      m_holidays(holidaysLayout(), declared("Holidays")),
      m_categoryTable(categoriesLayout(), declared("Categories")),
      m_reporter(runtime) {}

ScheduleForm::~ScheduleForm() = default;

bool ScheduleForm::openTables() {
    for (TableHandle* t :
         std::initializer_list<TableHandle*>{&m_categoryTable, &m_table, &m_scripting, &m_links, &m_holidays}) {
        m_uses.push_back(std::make_unique<TableUse>(*t, m_runtime));
        if (!m_uses.back()->open()) return false;
    }
    return true;
}

bool ScheduleForm::open() {
    if (!openTables()) return false;
    const FormMode mode = m_request.mode;
    std::optional<ScheduleRecord> source;
    if (mode != FormMode::Insert || m_request.recordNumber != 0) {
        if (m_table.getByNumber(m_request.recordNumber) != StoreCode::kOk) {
            m_reporter.show(kWarnRetrievalError, m_table.layout().table, {}, m_table.lastError());
            return false;
        }
        if (mode == FormMode::Insert) source = m_table.record();
    }

    FormSave::Options options;
    // The task form does not show the other station's version with its own message.
    options.notice = OtherStationNotice::UpdateError;
    if (mode == FormMode::Insert) {
        options.numberingKey = IdentifierAssigner::kScheduleKey;
        m_table.clear();
    }
    m_save = std::make_unique<FormSave>(m_table, mode, m_reporter, options);
    m_save->provide(m_scripting);
    m_save->provide(m_links);
    if (m_save->open() != OpenOutcome::Ready) return false;
    if (mode == FormMode::Delete) return true;

    if (mode == FormMode::Insert) {
        const std::int32_t id = m_table.record().id;
        if (source && !FixedText::trimTrailingBlanks(source->taskType).empty()) {
            m_table.record() = *source;
            m_table.record().completed = 0;
            m_table.record().advanceWarned = 0;
            m_table.record().disabled = 0;
            // The one-time copy belongs to the task it was made for; a save of this task
            // would otherwise remove it.
            m_table.record().exceptionLink = 0;
            m_copyOf = source->id;
        } else {
            giveDefaults();
        }
        m_table.record().id = id;
        if (!m_request.presetCategory.empty()) m_table.record().category = m_request.presetCategory;
        if (m_copyOf != 0) {
            Transaction transaction({&m_scripting});
            if (!transaction.begin() || !copyScriptOf(m_scripting, m_copyOf, id) || !transaction.commit())
                m_reporter.show(kWarnRetrievalError, m_scripting.layout().table, {}, m_scripting.lastError());
        }
    }
    return loadCategories();
}

void ScheduleForm::giveDefaults() {
    ScheduleRecord& t = m_table.record();
    const Moment now = m_clock.current();
    t.date = m_request.presetDate != 0 ? m_request.presetDate : now.date;
    t.time = now.time;
    t.scheduleType = std::string(kScheduleTypes[1]);
    t.sunday = t.monday = t.tuesday = t.wednesday = t.thursday = t.friday = t.saturday = 1;
    t.everyLast = 1;
    t.warn = 1;
    t.taskType = std::string(TaskType::kBoth);
    t.every = 1;
    t.everyType = std::string(kEveryTypes[1]);
}

bool ScheduleForm::loadCategories() {
    m_categories.clear();
    if (m_categoryTable.set(keyPlace(CategoryKey::Category)) == StoreCode::kOk)
        while (m_categoryTable.next() == StoreCode::kOk) m_categories.push_back(m_categoryTable.record().category);
    if (m_categoryTable.lastError().code != StoreCode::kNoRecord) {
        m_reporter.show(kWarnRetrievalError, m_categoryTable.layout().table, {}, m_categoryTable.lastError());
        return false;
    }
    if (m_categories.empty()) m_table.record().category.clear();
    return true;
}

std::string_view ScheduleForm::caption() const {
    switch (m_request.mode) {
        case FormMode::Insert:
            return kInsertCaption;
        case FormMode::Change:
            return kChangeCaption;
        case FormMode::Delete:
            break;
    }
    return {};
}

ScheduleForm::Panels ScheduleForm::panels() const {
    const ScheduleRecord& t = task();
    Panels p;
    if (TaskType::is(t.taskType, TaskType::kRunProgram)) {
        p.message = false;
    } else if (TaskType::is(t.taskType, TaskType::kDisplayMessage)) {
        p.command = false;
    } else if (TaskType::is(t.taskType, TaskType::kNone)) {
        p.time = false;
        p.command = false;
    }
    switch (Recurrence::kindOf(t)) {
        case Recurrence::Kind::Once:
            break;
        case Recurrence::Kind::Monthly:
        case Recurrence::Kind::Yearly:
            p.except = true;
            break;
        case Recurrence::Kind::DayOfWeek:
            p.weekdays = true;
            break;
        case Recurrence::Kind::DayOfMonth:
            p.ordinals = p.monthEnd = p.weekdays = p.except = true;
            p.ordinalsEnabled = t.lastDayOfMonth == 0;
            break;
        case Recurrence::Kind::Custom:
            p.every = p.except = true;
            break;
    }
    p.alarmFile = t.alarm != 0;
    return p;
}

void ScheduleForm::setTaskType(std::string_view type) {
    m_table.record().taskType = FixedText::stored(type, kTextWidth);
    if (TaskType::is(type, TaskType::kNone)) m_table.record().time = kNoneTime;
}

void ScheduleForm::setScheduleType(std::string_view type) {
    m_table.record().scheduleType = FixedText::stored(type, kTextWidth);
}

void ScheduleForm::setMonthEnd(bool on) { m_table.record().lastDayOfMonth = on ? 1 : 0; }

std::string ScheduleForm::dateText(DateField field) const {
    const ScheduleRecord& t = task();
    switch (field) {
        case DateField::Date:
            return m_datePicture.formatDate(t.date);
        case DateField::AdvanceWarnDate:
            return m_datePicture.formatDate(t.advanceWarnDate);
        case DateField::LastRunDate:
            return m_datePicture.formatDate(t.lastRunDate);
    }
    return {};
}

std::string ScheduleForm::timeText(TimeField field) const {
    const ScheduleRecord& t = task();
    switch (field) {
        case TimeField::Time:
            return m_timePicture.formatTime(t.time);
        case TimeField::AdvanceWarnTime:
            return m_timePicture.formatTime(t.advanceWarnTime);
        case TimeField::LastRunTime:
            return m_timePicture.formatTime(t.lastRunTime);
    }
    return {};
}

void ScheduleForm::checkDateFits(const ScheduleRecord& task, Runtime& runtime) {
    if (task.date != Date::kNone && !Recurrence::dateFitsScheduleType(task)) box(runtime, kDateMismatch);
}

bool ScheduleForm::clearWarningAfterTask(ScheduleRecord& task, Runtime& runtime) {
    if (task.advanceWarnDate == Date::kNone) return false;
    const bool after =
        task.advanceWarnDate > task.date || (task.advanceWarnDate == task.date && task.advanceWarnTime > task.time);
    if (!after) return false;
    task.advanceWarnDate = Date::kNone;
    task.advanceWarnTime = Time::kNone;
    box(runtime, kWarningAfterTask);
    return true;
}

std::string ScheduleForm::iniRead(std::string_view section, std::string_view key) const {
    if (m_programIni.empty()) return {};
    return IniFile(m_programIni).read(section, key);
}

void ScheduleForm::applyWarningDefaults() {
    if (iniNumber(iniRead(kWarningSection, kWarningActiveKey)) == 0) return;
    ScheduleRecord& t = m_table.record();
    const std::int64_t days = iniNumber(iniRead(kWarningSection, kWarningDateKey));
    const std::int64_t hundredths = iniNumber(iniRead(kWarningSection, kWarningTimeKey));
    Moment warning{static_cast<std::int32_t>(std::clamp<std::int64_t>(t.date - days, Date::kNone, t.date)), t.time};
    // A warning reaching back past midnight moves to the day before, not to a time below the day.
    if (t.time != Time::kNone) warning = warning.plusHundredths(-hundredths);
    t.advanceWarnDate = warning.date;
    t.advanceWarnTime = warning.time;
}

bool ScheduleForm::acceptDate(DateField field, std::string_view text) {
    const auto date = m_datePicture.parseDate(text);
    if (!date) {
        m_runtime.beep();
        return false;
    }
    pickDate(field, *date);
    return true;
}

void ScheduleForm::pickDate(DateField field, std::int32_t date) {
    ScheduleRecord& t = m_table.record();
    switch (field) {
        case DateField::Date:
            t.date = date;
            if (date == Date::kNone) return;
            checkDateFits(t, m_runtime);
            applyWarningDefaults();
            return;
        case DateField::AdvanceWarnDate:
            t.advanceWarnDate = date;
            clearWarningAfterTask(t, m_runtime);
            return;
        case DateField::LastRunDate:
            return;  // read-only
    }
}

bool ScheduleForm::acceptTime(TimeField field, std::string_view text) {
    const auto time = m_timePicture.parseTime(text);
    if (!time) {
        m_runtime.beep();
        return false;
    }
    ScheduleRecord& t = m_table.record();
    if (field == TimeField::Time) t.time = *time;
    if (field == TimeField::AdvanceWarnTime) t.advanceWarnTime = *time;
    return true;
}

bool ScheduleForm::browseCommand() {
    ScheduleRecord& t = m_table.record();
    FileDialogRequest request;
    request.title = kProgramDialogTitle;
    request.filter = kProgramFilter;
    if (!isBlank(t.path)) request.folder = std::string(FixedText::trimTrailingBlanks(t.path));
    const auto chosen = m_runtime.fileDialog(request);
    if (!chosen) return false;
    t.command = FixedText::stored(*chosen, kPathWidth);
    if (isBlank(t.path)) t.path = FixedText::stored(std::filesystem::path(*chosen).parent_path().string(), kPathWidth);
    return true;
}

void ScheduleForm::messageEntered() {
    ScheduleRecord& t = m_table.record();
    if (isBlank(t.message)) t.message = t.description;
}

void ScheduleForm::rememberWav() {
    ScheduleRecord& t = m_table.record();
    if (isBlank(t.alarmFile)) {
        t.alarmFile = FixedText::stored(iniRead(kSettingsSection, kLastWavKey), kAlarmFileWidth);
    } else if (!m_programIni.empty()) {
        // The last sound is only a convenience for the next task: a failed write loses nothing.
        IniFile(m_programIni).write(kSettingsSection, kLastWavKey, FixedText::trimTrailingBlanks(t.alarmFile));
    }
}

void ScheduleForm::setAlarm(bool on) {
    m_table.record().alarm = on ? 1 : 0;
    if (on) rememberWav();
}

void ScheduleForm::alarmFileEntered() {
    if (isBlank(m_table.record().alarmFile)) rememberWav();
}

void ScheduleForm::acceptAlarmFile(std::string_view file) {
    m_table.record().alarmFile = FixedText::stored(file, kAlarmFileWidth);
    rememberWav();
}

bool ScheduleForm::browseAlarmFile() {
    FileDialogRequest request;
    request.title = kWavDialogTitle;
    request.filter = kWavFilter;
    request.fileName = FixedText::trimTrailingBlanks(m_table.record().alarmFile);
    const auto chosen = m_runtime.fileDialog(request);
    if (!chosen) return false;
    acceptAlarmFile(*chosen);
    return true;
}

ScheduleForm::PlayOutcome ScheduleForm::play() {
    const std::string file = trimmed(m_table.record().alarmFile);
    if (file.empty()) {
        browseAlarmFile();
        return PlayOutcome::FocusBrowse;
    }
    if (!m_sound || !m_sound->play(file)) return PlayOutcome::FocusBrowse;
    return PlayOutcome::Playing;
}

SaveOutcome ScheduleForm::ok() {
    if (!m_save) return SaveOutcome::Cancelled;
    if (m_request.mode != FormMode::Delete) ChangeStamp(m_settings, m_clock).apply(m_table.record());
    const SaveOutcome outcome = m_save->save();
    if (outcome != SaveOutcome::Saved || m_request.mode == FormMode::Delete) return outcome;

    // The exceptions are applied to the task as saved, so they never land on a row another
    // station has changed meanwhile; their one-time copy and its script are written with it.
    StoreTaskDeleter deleter(m_table, m_scripting, m_links);
    StoreHolidayCalendar holidays(m_holidays);
    ScheduleWriter writer(m_table, m_scripting, deleter, holidays, m_clock, m_runtime);
    const ScheduleRecord saved = m_table.record();
    if (writer.applyExceptions(true) == 0) {
        // Nothing moved, but the rules may still have tidied the task (a "Once" task drops its
        // exceptions): that is written here.
        if (writer.lastError().ok() && !(m_table.record() == saved) && m_table.put() != StoreCode::kOk)
            m_reporter.show(kWarnUpdateError, m_table.layout().table, {}, m_table.lastError());
        else if (!writer.lastError().ok())
            // The task is saved; the monitor applies the exceptions when it next moves the task.
            m_reporter.show(kWarnUpdateError, m_table.layout().table, {}, writer.lastError());
    }
    return outcome;
}

SaveOutcome ScheduleForm::cancel() {
    if (!m_save) return SaveOutcome::Cancelled;
    // The reserved task goes with its script steps and links, the copied steps among them.
    const bool reserved = m_save->reserved();
    const std::int32_t id = m_table.record().id;
    const SaveOutcome outcome = m_save->cancel();
    if (reserved && m_save->reserved() && m_copyOf != 0) {
        // The reserved row could not be removed; its copied steps must not outlive the form.
        Transaction transaction({&m_scripting});
        if (transaction.begin() && deleteScriptOf(m_scripting, id)) (void)transaction.commit();
    }
    return outcome;
}

}  // namespace cm
