#include "schedule/schedule_list.h"

#include "base/ascii.h"
#include "base/fixed_text.h"
#include "base/picture.h"
#include "base/time_of_day.h"
#include "engine/message_router.h"
#include "engine/monitor.h"
#include "engine/schedule_writer.h"
#include "engine/task_actions.h"
#include "engine/task_deleter.h"
#include "ports/clock.h"
#include "ports/runtime.h"
#include "ports/settings.h"
#include "store/change_stamp.h"
#include "store/transaction.h"

namespace cm {

namespace {

constexpr int kWarnAddError = 15;

std::string trimmed(std::string_view text) { return std::string(FixedText::trimTrailingBlanks(text)); }

bool scriptable(const ListRow& row) {
    if (row.cells.size() <= ScheduleList::kTaskTypeColumn) return false;
    const std::string& type = row.cells[ScheduleList::kTaskTypeColumn];
    return ascii::startsWithNoCase(type, "R") || ascii::startsWithNoCase(type, "B");
}

}  // namespace

std::string_view ScheduleList::rowIcon(const ScheduleRecord& task) {
    if (task.completed) return kDoneIcon;
    if (task.skipNextTime) return kSkipIcon;
    if (task.disabled) return kDisabledIcon;
    return kNotDoneIcon;
}

std::int32_t ScheduleList::dateColour(const ScheduleRecord& task) {
    if (task.disabled) return kDisabledColour;
    if (task.skipNextTime) return kSkipColour;
    return -1;
}

ListDesign CategoryScheduleList::design(std::string_view datePicture, const std::string& category) {
    ListDesign d;
    d.format = ListFormat::withDatePicture(kFormat, datePicture);
    d.fields = {"SCH:Description", "SCH:Date", "SCH:Time", "SCH:TaskType", "SCH:ScheduleType"};
    d.tabs = {ListTab{
        std::string(ScheduleList::kCategoryTab), std::string(ScheduleList::kCategoryKey), {FieldValue(category)}, {}}};
    d.buttons = {
        ListButton{"&Add", ListAction::Insert, 0, false, true, false},
        ListButton{"&Edit", ListAction::Change, 0, true, true, false},
        ListButton{"&Delete", ListAction::Delete, 0, true, true, false},
        ListButton{"Cl&ose", ListAction::Other, kCloseId, false, false, false},
    };
    return d;
}

ScheduleBrowser::ScheduleBrowser(const ScheduleBrowserServices& services, Table<ScheduleRecord>& schedule,
                                 Table<ScriptingRecord>& scripting, Table<TagFileRecord>& tags)
    : m_services(services),
      m_schedule(schedule),
      m_scripting(scripting),
      m_marks(tags),
      m_reporter(services.runtime),
      m_selectedDay(services.clock.today()),
      m_lastTickDay(m_selectedDay) {}

ListDesign ScheduleBrowser::design() {
    using L = ScheduleList;
    ListDesign d;
    d.format = ListFormat::withDatePicture(L::kFormat, m_services.settings.dateFormat);
    d.fields = {"", "SCH:Date", "SCH:Time", "SCH:Category", "SCH:Description", "SCH:TaskType", "SCH:ScheduleType"};
    d.cells = [this](std::vector<std::string>& cells) {
        cells[L::kIconColumn] = std::string(L::rowIcon(m_schedule.record()));
    };
    d.colours = [this](std::vector<std::int32_t>& colours) {
        colours[L::kDateColumn] = colours[L::kTimeColumn] = L::dateColour(m_schedule.record());
    };
    const std::string dateKey(L::kDateKey);
    d.tabs = {
        ListTab{dayCaption(), dateKey, {}, {}, [this] { return dayRange(); }},
        ListTab{std::string(L::kDateTab), dateKey, {}, {}},
        ListTab{std::string(L::kCategoryTab), std::string(L::kCategoryKey), {}, {}, [this] { return categoryRange(); }},
        ListTab{std::string(L::kSelectedTab),
                dateKey,
                {},
                {},
                {},
                [this] { return m_marks.markedRecords(SearchMarks::kScheduleTable); }},
    };
    d.firstTab = m_services.settings.fullSchedule ? L::kAllByDate : L::kDay;
    ListButton scripting{"&Scripting", ListAction::Other, L::kScriptingId, true, true, true};
    scripting.menuOnly = true;
    scripting.rowAllows = scriptable;
    ListButton quickStart{"Quick Start", ListAction::Other, L::kQuickStartId, true, true, false};
    quickStart.menuOnly = true;
    d.buttons = {
        ListButton{"&Add", ListAction::Insert, 0, false, true, false},
        ListButton{"&Edit", ListAction::Change, 0, true, true, false},
        ListButton{"&Delete", ListAction::Delete, 0, true, true, false},
        ListButton{"Cop&y", ListAction::Other, L::kCopyId, true, true, true},
        ListButton{"Reschedule", ListAction::Other, L::kRescheduleId, false, true, true},
        ListButton{"Run Now", ListAction::Other, L::kRunNowId, true, true, false},
        quickStart,
        scripting,
        ListButton{"&Pick Day", ListAction::Other, L::kPickDayId, false, false, true},
        ListButton{"&Pick Category", ListAction::Other, L::kPickCategoryId, false, false, false},
        ListButton{"Search", ListAction::Other, L::kSearchId, false, false, false},
        ListButton{"Cl&ose", ListAction::Other, L::kCloseId, false, false, true},
    };
    d.charset = ThumbCharset::Capitals;
    return d;
}

std::string ScheduleBrowser::caption() const {
    const std::string user = trimmed(m_services.settings.userId);
    if (m_services.settings.multiUser && user.find_first_not_of(' ') != std::string::npos)
        return std::string(ScheduleList::kUserCaptionPrefix) + user;
    return std::string(ScheduleList::kCaption);
}

std::string ScheduleBrowser::dayCaption() const { return formatDate(m_selectedDay, m_services.settings.dateFormat); }

std::vector<FieldValue> ScheduleBrowser::dayRange() const { return {FieldValue(std::int64_t{m_selectedDay})}; }

std::vector<FieldValue> ScheduleBrowser::categoryRange() const { return {FieldValue(m_category)}; }

void ScheduleBrowser::refillIf(int tab) {
    if (!m_list || m_list->tab() != tab) return;
    m_list->setRange(tab == ScheduleList::kDay ? dayRange() : categoryRange());
}

void ScheduleBrowser::pickDay(std::int32_t day) {
    m_selectedDay = day;
    refillIf(ScheduleList::kDay);
}

void ScheduleBrowser::pickCategory(std::string category) {
    m_category = trimmed(category);
    refillIf(ScheduleList::kByCategory);
}

bool ScheduleBrowser::dayTick() {
    const std::int32_t today = m_services.clock.today();
    if (today == m_lastTickDay) return false;
    const std::int32_t oldDay = m_lastTickDay;
    m_lastTickDay = today;
    if (m_selectedDay != oldDay) return false;
    pickDay(today);
    return true;
}

ScheduleForm::Request ScheduleBrowser::addRequest() const {
    ScheduleForm::Request request;
    request.presetDate = m_selectedDay;
    if (m_list && m_list->tab() == ScheduleList::kByCategory) request.presetCategory = m_category;
    return request;
}

std::optional<ScheduleForm::Request> ScheduleBrowser::requestOnHighlighted(FormMode mode, bool copy) {
    if (!m_list || m_list->empty() || !m_list->rereadHighlighted()) return std::nullopt;
    ScheduleForm::Request request = copy ? addRequest() : ScheduleForm::Request{};
    request.mode = mode;
    request.recordNumber = m_schedule.recordNumber();
    return request;
}

ScheduleBrowser::RunOutcome ScheduleBrowser::runNow() {
    if (!m_list || m_list->empty() || !m_list->rereadHighlighted()) return RunOutcome::NoTask;
    // Questions open nested event loops: the task is worked on in a copy of the buffer.
    ScheduleRecord task = m_schedule.record();
    if (m_services.sound) Monitor::soundAlarm(*m_services.sound, task);

    const Moment now = m_services.clock.current();
    const bool displayOnly = TaskType::is(task.taskType, TaskType::kDisplayMessage);
    std::string_view question, title;
    if (task.date < now.date && task.warn && !displayOnly) {
        question = Monitor::kMissedQuestion;
        title = Monitor::kMissedTitle;
    } else if (task.userSkip) {
        question = Monitor::kConfirmQuestion;
        title = Monitor::kConfirmTitle;
    }
    bool skipped = false;
    if (!question.empty()) {
        MessageBoxRequest box;
        box.text = trimmed(task.description) + std::string(question);
        box.title = std::string(title);
        box.icon = MessageIcon::Exclamation;
        box.buttons = kButtonsYesNo;
        box.defaultButton = Button::No;
        box.owner = Owner::Window;
        const Button answer = m_services.runtime.messageBox(box);
        if (answer == Button::Aborted) return RunOutcome::Aborted;
        skipped = answer != Button::Yes;
    }

    task.lastRunDate = now.date;
    task.lastRunTime = now.time;
    m_schedule.record() = task;
    if (skipped) return RunOutcome::Skipped;
    const bool both = TaskType::is(task.taskType, TaskType::kBoth);
    if ((both || displayOnly) && m_services.messages) m_services.messages->showInMessageWindow(task);
    if ((both || TaskType::is(task.taskType, TaskType::kRunProgram)) && !task.skipNextTime && m_services.actions)
        m_services.actions->runProgram(task.id, task.command, task.path);
    return RunOutcome::Ran;
}

std::int64_t ScheduleBrowser::quickStart() {
    const int entry = m_services.runtime.popupMenu(ScheduleList::kQuickStartMenu);
    if (entry < 1 || entry > static_cast<int>(ScheduleList::kQuickStartOffsets.size())) return 0;
    return quickStart(entry);
}

std::int64_t ScheduleBrowser::quickStart(int entry) {
    if (entry < 1 || entry > static_cast<int>(ScheduleList::kQuickStartOffsets.size())) return 0;
    if (!m_list || m_list->empty() || !m_list->rereadHighlighted()) return 0;
    ScheduleRecord copy = m_schedule.record();
    const std::int32_t sourceId = copy.id;
    const Moment now = m_services.clock.current();
    copy.date = now.date;
    copy.time = now.time + ScheduleList::kQuickStartOffsets[static_cast<std::size_t>(entry - 1)] + Time::kOneSecond;
    if (copy.time > Time::kOneDay) {
        copy.time -= Time::kOneDay;
        ++copy.date;
    }
    copy.scheduleType = std::string(ScheduleForm::kScheduleTypes[0]);
    copy.advanceWarnDate = 0;
    copy.advanceWarnTime = 0;
    copy.advanceWarned = 0;
    copy.disabled = 0;
    copy.completed = 0;
    copy.skipNextTime = 0;
    // A new task of its own: not the other's synchronization identity nor its one-time copy.
    copy.originalId = 0;
    copy.exceptionLink = 0;

    const ChangeStamp stamp(m_services.settings, m_services.clock);
    Transaction transaction({&m_schedule, &m_scripting});
    std::int32_t id = 0;
    if (transaction.begin()) {
        id = ScheduleWriter::addScheduleWithNextId(m_schedule, copy, &stamp);
        if (id != 0 && !copyScriptOf(m_scripting, sourceId, id)) id = 0;
        if (id != 0 && !transaction.commit()) id = 0;
    }
    if (id == 0) {
        transaction.rollback();
        const StoreError error = m_schedule.lastError().code != StoreCode::kOk    ? m_schedule.lastError()
                                 : m_scripting.lastError().code != StoreCode::kOk ? m_scripting.lastError()
                                                                                  : transaction.lastError();
        m_reporter.show(kWarnAddError, m_schedule.layout().table, {}, error);
        m_list->refresh();
        return 0;
    }
    const std::int64_t added = m_schedule.recordNumber();
    m_list->rebuildShowing(added);
    return added;
}

}  // namespace cm
