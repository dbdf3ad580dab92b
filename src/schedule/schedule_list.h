#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/schedule_form.h"
#include "schedule/search_marks.h"
#include "shell/list_controller.h"
#include "store/table_handle.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/tag_file_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Clock;
class MessageRouter;
class Runtime;
class Sound;
class TaskActions;
struct Settings;

// BrowseSchedule and BrowseSCH:KeyCategory as data: their columns, tabs, buttons and names.
struct ScheduleList {
    static constexpr std::string_view kProcedure = "BrowseSchedule";
    static constexpr std::string_view kCaption = "View Schedule";
    static constexpr std::string_view kUserCaptionPrefix = "View Schedule - ";
    static constexpr std::string_view kIcon = "VIEWSCHD.ICO";
    // The date column's picture is replaced by the "DateFormat" setting's as the list opens.
    static constexpr std::string_view kFormat =
        "14L(1)|I~~"
        "48R(2)|M~Date~C(0)@d1@"
        "40R(2)|M~Time~C(0)@t3@"
        "80L(2)|M~Category~@s20@"
        "160L(2)|M~Description~@s40@"
        "80L(2)|M~Task Type~@s20@"
        "80L(2)|M~Schedule Type~@s20@";
    enum Column : int {
        kIconColumn,
        kDateColumn,
        kTimeColumn,
        kCategoryColumn,
        kDescriptionColumn,
        kTaskTypeColumn,
        kScheduleTypeColumn
    };

    static constexpr std::string_view kDayTab = "Day Schedule";
    static constexpr std::string_view kDateTab = "All by Date";
    static constexpr std::string_view kCategoryTab = "All by Category";
    static constexpr std::string_view kSelectedTab = "Selected";
    enum Tab : int { kDay, kAllByDate, kByCategory, kSelected };
    static constexpr std::string_view kDateKey = "SCH:KeyDate";
    static constexpr std::string_view kCategoryKey = "SCH:KeyCategory";

    // The buttons in the order they are declared: the right-click menu lists the first eight in
    // this order; "Quick Start" and "&Scripting" are on the menu only.
    enum Button : int {
        kAdd,
        kEdit,
        kDelete,
        kCopy,
        kReschedule,
        kRunNow,
        kQuickStart,
        kScripting,
        kPickDay,
        kPickCategory,
        kSearch,
        kClose
    };
    enum ButtonId : int {
        kCopyId = 1,
        kRescheduleId,
        kRunNowId,
        kQuickStartId,
        kScriptingId,
        kPickDayId,
        kPickCategoryId,
        kSearchId,
        kCloseId
    };

    static constexpr std::string_view kDoneIcon = "~done.ico";
    static constexpr std::string_view kSkipIcon = "~skip.ico";
    static constexpr std::string_view kDisabledIcon = "~disabled.ico";
    static constexpr std::string_view kNotDoneIcon = "~notdone.ico";
    static constexpr std::int32_t kDisabledColour = 0x808080;
    static constexpr std::int32_t kSkipColour = 0x0000FF;

    static constexpr std::string_view kQuickStartMenu =
        "5 minutes|10 minutes|30 minutes|1 hour|2 hours|3 hours|-|Cancel";
    // Hundredths of a second, for the menu's entries in order.
    static constexpr std::array<std::int32_t, 6> kQuickStartOffsets = {30000, 60000, 180000, 360000, 720000, 1080000};

    // The row's icon and the colour of its date and time, by the task's flags.
    static std::string_view rowIcon(const ScheduleRecord& task);
    static std::int32_t dateColour(const ScheduleRecord& task);
};

// BrowseSCH:KeyCategory: the tasks of one category.
struct CategoryScheduleList {
    static constexpr std::string_view kProcedure = "BrowseSCH:KeyCategory";
    static constexpr std::string_view kCaption = "Browse Schedule by Category";
    static constexpr std::string_view kFormat =
        "160L(2)|M~Description~@s40@"
        "48R(2)|M~Date~C(0)@d1@"
        "40R(2)|M~Time~C(0)@t3@"
        "80L(2)|M~Task Type~@s20@"
        "80L(2)|M~Schedule Type~@s20@";
    enum Button : int { kAdd, kEdit, kDelete, kClose };
    static constexpr int kCloseId = 1;

    static ListDesign design(std::string_view datePicture, const std::string& category);
};

// What BrowseSchedule needs of the program around it. The message router and the task actions
// may be missing (a test, a window without a monitor): Run Now then shows and starts nothing.
struct ScheduleBrowserServices {
    Runtime& runtime;
    const Clock& clock;
    const Settings& settings;
    Sound* sound = nullptr;
    MessageRouter* messages = nullptr;
    TaskActions* actions = nullptr;
};

// BrowseSchedule without its window: the selected day and its move at midnight, the picked
// category, the tab captions, what the form is opened with, Run Now and Quick Start. It reads
// through the window's own Schedule, Scripting and TagFile handles, opened by the window.
//
// Make the design first, build the ListController on it, then attach() that controller.
class ScheduleBrowser {
public:
    ScheduleBrowser(const ScheduleBrowserServices& services, Table<ScheduleRecord>& schedule,
                    Table<ScriptingRecord>& scripting, Table<TagFileRecord>& tags);

    // The list's design; its ranges and filter read this browser's state.
    ListDesign design();
    void attach(ListController& list) { m_list = &list; }

    // "View Schedule", or with "MultiUser" on and a user name, "View Schedule - " and the name.
    std::string caption() const;
    std::int32_t selectedDay() const { return m_selectedDay; }
    // The "Day Schedule" tab's caption: the selected day in the "DateFormat" picture.
    std::string dayCaption() const;
    // "&Pick Day": a new selected day; the day view follows.
    void pickDay(std::int32_t day);
    const std::string& category() const { return m_category; }
    // "&Pick Category": a new category for the category view.
    void pickCategory(std::string category);
    // Called on the window's timer: once the day has changed, a list that showed the old day
    // moves to today. True when the selected day moved.
    bool dayTick();

    // What the task form opens with for "&Add", "Cop&y", "&Edit" and "&Delete"; nothing when
    // the highlighted task is gone (the list has said why).
    ScheduleForm::Request addRequest() const;
    std::optional<ScheduleForm::Request> requestOnHighlighted(FormMode mode, bool copy);

    enum class RunOutcome { Ran, Skipped, Aborted, NoTask };
    // "Run Now" on the highlighted task, which is not rescheduled and not stored.
    RunOutcome runNow();
    // "Quick Start": asks for the delay, then adds a one-time copy of the highlighted task due
    // after it. The copy's record number, or 0 when cancelled or the add failed (the warning
    // has been shown).
    std::int64_t quickStart();
    // The copy for a chosen menu entry (1..6), without asking.
    std::int64_t quickStart(int entry);

    // The marks the "Selected" tab lists.
    SearchMarks& marks() { return m_marks; }

private:
    std::vector<FieldValue> dayRange() const;
    std::vector<FieldValue> categoryRange() const;
    void refillIf(int tab);

    ScheduleBrowserServices m_services;
    Table<ScheduleRecord>& m_schedule;
    Table<ScriptingRecord>& m_scripting;
    SearchMarks m_marks;
    WarningReporter m_reporter;
    ListController* m_list = nullptr;
    std::int32_t m_selectedDay = 0;
    std::int32_t m_lastTickDay = 0;
    std::string m_category;
};

}  // namespace cm
