#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/picture.h"
#include "store/tables/schedule_record.h"

namespace cm {

class Runtime;

// The exceptions window without its window: the exception fields of the task a form is
// editing, changed in memory only; the calling form saves them.
class ExceptionsForm {
public:
    static constexpr std::string_view kProcedure = "ScheduleExceptions";
    static constexpr std::string_view kCaption = "Exceptions";
    static constexpr std::string_view kWeekends = "Except Weekends";
    static constexpr std::string_view kWeekdays = "Except Weekdays";
    static constexpr std::string_view kHolidays = "Except Holidays";
    static constexpr std::string_view kDefineHolidays = "Define Holidays...";
    static constexpr std::string_view kTimeRange = "Except Time Range";
    static constexpr std::string_view kBegin = "Begin:";
    static constexpr std::string_view kEnd = "End:";
    static constexpr std::string_view kAction = "Exception Action";
    static constexpr std::array<std::string_view, 3> kShiftTypes = {"Skip (to Next Valid Day)", "Previous Day",
                                                                    "Next Day"};
    static constexpr std::string_view kClose = "Cl&ose";
    static constexpr std::string_view kTimePicture = "@t3";
    static constexpr std::size_t kShiftWidth = 20;

    enum class Flag { Weekends, Weekdays, Holidays, TimeRange };
    enum class TimeField { Begin, End };

    struct Enabling {
        bool weekends = true;
        bool weekdays = true;
        bool action = false;
        bool timeRange = false;  // "Begin:" and "End:", prompts and fields
        bool operator==(const Enabling&) const = default;
    };

    ExceptionsForm(ScheduleRecord& task, Runtime& runtime);

    const ScheduleRecord& task() const { return m_task; }
    bool flag(Flag flag) const;
    void setFlag(Flag flag, bool on);
    Enabling enabling() const;

    // The "Exception Action" button the stored rule stands for: nothing when none is chosen.
    std::optional<int> shiftChoice() const;
    void chooseShift(int choice);

    std::string timeText(TimeField field) const;
    // Unreadable text beeps and returns false; the field keeps its value.
    bool acceptTime(TimeField field, std::string_view text);

private:
    std::uint8_t& field(Flag flag) const;

    ScheduleRecord& m_task;
    Runtime& m_runtime;
    Picture m_timePicture;
};

}  // namespace cm
