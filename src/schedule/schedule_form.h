#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/picture.h"
#include "store/form_save.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/tables/holiday_record.h"
#include "store/tables/link_record.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Clock;
class Runtime;
class Sound;
class TableUse;
struct Settings;

// UpdateSchedule without its window: one task added (fresh or as a copy of another), changed or
// deleted, with the panels its task type, schedule type and alarm show, the date checks, the
// command and sound choosers, and the save that applies the task's exceptions.
//
// The form works on Schedule handles of its own. A new task's number is reserved on a blank
// row, so the monitor never sees a half-edited task while the form is open; the values the
// user edits are written on OK.
class ScheduleForm {
public:
    static constexpr std::string_view kProcedure = "UpdateSchedule";
    static constexpr std::string_view kInsertCaption = "Adding a Schedule Task";
    static constexpr std::string_view kChangeCaption = "Changing a Schedule Task";

    static constexpr std::array<std::string_view, 4> kTaskTypes = {"Run Program", "Display Message", "Both", "None"};
    static constexpr std::array<std::string_view, 6> kScheduleTypes = {"Once",    "Day of Week", "Day of Month",
                                                                       "Monthly", "Yearly",      "Custom"};
    static constexpr std::array<std::string_view, 6> kEveryTypes = {"minute(s)", "hour(s)",  "day(s)",
                                                                    "week(s)",   "month(s)", "year(s)"};
    // A "None" task is a dated note, kept at the last seconds of its day.
    static constexpr std::int32_t kNoneTime = 8639500;
    static constexpr int kTextWidth = 20;
    static constexpr int kDescriptionWidth = 40;
    static constexpr int kPathWidth = 255;
    static constexpr int kAlarmFileWidth = 254;  // ztext(255)
    static constexpr int kMessageWidth = 1000;

    static constexpr std::string_view kCalendarTitle = "Select Date";
    static constexpr std::string_view kWarningTitle = "Warning";
    static constexpr std::string_view kDateMismatch = "Date given does not match schedule type.";
    static constexpr std::string_view kWarningAfterTask = "Advanced Warning cannot be after scheduled task.";
    static constexpr std::string_view kProgramDialogTitle = "Choose a Program to Start";
    static constexpr std::string_view kProgramFilter = "All Files|*.*|EXEs|*.EXE|COMs|*.COM|BATs|*.BAT|Shortcuts|*.LNK";
    static constexpr std::string_view kWavDialogTitle = "Select WAV File for Alarm";
    static constexpr std::string_view kWavFilter = "WAV Files|*.WAV";
    static constexpr std::string_view kSettingsSection = "Settings";
    static constexpr std::string_view kLastWavKey = "LastWAVFile";
    static constexpr std::string_view kWarningSection = "Warning";
    static constexpr std::string_view kWarningActiveKey = "Active";
    static constexpr std::string_view kWarningDateKey = "Date";
    static constexpr std::string_view kWarningTimeKey = "Time";
    static constexpr std::string_view kTimePicture = "@t3";

    // How the form is opened: a new task (0 or the record of a task to copy), or the record of
    // the task to change or delete. presetDate: the date the schedule list had selected;
    // presetCategory: the category a new task or copy is given (blank: its own or none).
    struct Request {
        FormMode mode = FormMode::Insert;
        std::int64_t recordNumber = 0;
        std::int32_t presetDate = 0;
        std::string presetCategory = {};
    };

    // What shows and what may be used, from the task type, the schedule type and the alarm.
    struct Panels {
        bool time = true;       // the "&Time:" field
        bool command = true;    // the "&Command" tab and its fields
        bool message = true;    // the "&Message" tab and its text
        bool ordinals = false;  // "1st" .. "Last"
        bool monthEnd = false;
        bool weekdays = false;
        bool every = false;           // "Every:", its spin box and "Every Type"
        bool except = false;          // "E&xcept"
        bool ordinalsEnabled = true;  // also the weekday boxes: off while "Month End" is ticked
        bool alarmFile = false;       // the WAV prompt and field, its "&Browse" and "&Play"
        bool operator==(const Panels&) const = default;
    };

    enum class DateField { Date, AdvanceWarnDate, LastRunDate };
    enum class TimeField { Time, AdvanceWarnTime, LastRunTime };
    enum class PlayOutcome { Playing, FocusBrowse };

    // sound may be null where nothing can be played (the terminal program).
    ScheduleForm(Request request, Runtime& runtime, const Clock& clock, Sound* sound, const Settings& settings,
                 std::filesystem::path programIni);
    ~ScheduleForm();
    ScheduleForm(const ScheduleForm&) = delete;
    ScheduleForm& operator=(const ScheduleForm&) = delete;

    // Opens the tables, reads the task and for an insert reserves its number (copying the
    // script of a task being copied). False when the form cannot open: a warning has said why.
    bool open();

    FormMode mode() const { return m_request.mode; }
    bool copying() const { return m_copyOf != 0; }
    std::int32_t copiedTaskId() const { return m_copyOf; }
    std::string_view caption() const;
    // The task as edited: plain fields (texts, flags) are set on it directly; the setters below
    // carry the fields with rules.
    ScheduleRecord& task() { return m_table.record(); }
    const ScheduleRecord& task() const { return m_table.record(); }
    const std::vector<std::string>& categories() const { return m_categories; }
    Panels panels() const;

    void setTaskType(std::string_view type);
    void setScheduleType(std::string_view type);
    void setMonthEnd(bool on);

    std::string dateText(DateField field) const;
    std::string timeText(TimeField field) const;
    // A date or time typed into its field. Unreadable text beeps and returns false, the field
    // keeping its value; the date checks run on the task's own date and its warning.
    bool acceptDate(DateField field, std::string_view text);
    bool acceptTime(TimeField field, std::string_view text);
    // A date picked in the calendar, as if typed.
    void pickDate(DateField field, std::int32_t date);

    // "&Browse" beside the command; true when a program was chosen.
    bool browseCommand();
    // The message text entered: a blank message starts as the description.
    void messageEntered();

    void setAlarm(bool on);
    // The WAV field entered, and its text accepted.
    void alarmFileEntered();
    void acceptAlarmFile(std::string_view file);
    bool browseAlarmFile();
    PlayOutcome play();

    // The checks the terminal program's add shares: the warning box when the task's date does
    // not fit its schedule type; the warning cleared, with its box, when it lies after the task.
    static void checkDateFits(const ScheduleRecord& task, Runtime& runtime);
    static bool clearWarningAfterTask(ScheduleRecord& task, Runtime& runtime);

    // OK: the form save protocol, then the task's exceptions applied to what was saved.
    SaveOutcome ok();
    // Cancel: a reserved task is removed again, with the script copied to it.
    SaveOutcome cancel();

    std::int64_t recordNumber() const { return m_table.recordNumber(); }
    bool written() const { return m_save && m_save->written(); }

private:
    bool openTables();
    bool loadCategories();
    void giveDefaults();
    void applyWarningDefaults();
    void rememberWav();
    std::string iniRead(std::string_view section, std::string_view key) const;

    Request m_request;
    Runtime& m_runtime;
    const Clock& m_clock;
    Sound* m_sound;
    const Settings& m_settings;
    std::filesystem::path m_programIni;
    Picture m_datePicture;
    Picture m_timePicture;
    Table<ScheduleRecord> m_table;
    Table<ScriptingRecord> m_scripting;
    Table<LinkRecord> m_links;
    Table<HolidayRecord> m_holidays;
    Table<CategoryRecord> m_categoryTable;
    std::vector<std::unique_ptr<TableUse>> m_uses;
    WarningReporter m_reporter;
    std::unique_ptr<FormSave> m_save;
    std::vector<std::string> m_categories;
    std::int32_t m_copyOf = 0;
};

}  // namespace cm
