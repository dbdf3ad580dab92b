#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/tables/schedule_record.h"

namespace cm {

class Clock;
class Runtime;

// The calendar date picker without its window: one month as 42 day cells, Sunday first, with
// the month and year moved by buttons or typed, and the day chosen handed back to the caller.
//
// When it is opened for a task (and the filter is not "None"), the days that do not fit the
// task's schedule type are disabled. The grid is always Sunday first, whatever the user's first
// day of the week.
class Calendar {
public:
    static constexpr std::string_view kProcedure = "Calendar";
    static constexpr std::string_view kDefaultCaption = "Select Date";
    static constexpr std::string_view kNoFilter = "None";
    static constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::string_view kMonthLabel = "Month:";
    static constexpr std::string_view kYearLabel = "Year:";
    static constexpr std::string_view kClose = "Cl&ose";
    static constexpr std::string_view kErrorTitle = "Error Message";
    static constexpr std::string_view kMonthError = "Month should be between 1 to 12";
    static constexpr std::string_view kYearError = "Year should be between 1801 to 2099";
    static constexpr std::string_view kConfirmTitle = "Confirm";
    static constexpr std::string_view kEarlierQuestion =
        "You have selected a date earlier than today.  Do you wish to use this date?";
    static constexpr int kFirstYear = 1801;
    static constexpr int kLastYear = 2099;
    static constexpr int kCells = 42;
    static constexpr int kColumns = 7;
    static constexpr int kScheduleTypeWidth = 20;

    struct Cell {
        int day = 0;  // 0: no day of this month, the button is hidden
        bool enabled = false;
    };

    // startDate 0 opens on today's month; task is the task whose date is being picked, if any.
    Calendar(Runtime& runtime, const Clock& clock, std::int32_t startDate, std::string_view title,
             std::string_view filter, std::optional<ScheduleRecord> task = std::nullopt);

    const std::string& caption() const { return m_caption; }
    // The task's schedule type as the read-only field shows it (blank without a task).
    std::string scheduleTypeText() const;

    int month() const { return m_month; }
    int year() const { return m_year; }
    const std::array<Cell, kCells>& cells() const { return m_cells; }
    // The cell of day 1 of the shown month.
    int firstCell() const { return m_firstCell; }
    // The cell that has the focus as the window opens: the starting date's day.
    int focusCell() const { return m_focusCell; }

    void previousMonth();
    void nextMonth();
    void previousYear();
    void nextYear();
    // The month or year typed into its field. An out-of-range or unreadable value shows the
    // error box and returns false (the field gets the focus back); the month shown stays.
    bool setMonthText(std::string_view text);
    bool setYearText(std::string_view text);

    // A day button pressed: the date chosen, or nothing while the calendar stays open (an
    // earlier date answered No, or a cell without an enabled day).
    std::optional<std::int32_t> choose(int cell);
    // "Cl&ose": the date passed in, unchanged (0 stays 0).
    std::int32_t close() const { return m_startDate; }

private:
    void draw();
    void showError(std::string_view text);

    Runtime& m_runtime;
    const Clock& m_clock;
    std::int32_t m_startDate;
    std::string m_caption;
    bool m_filtered;
    std::optional<ScheduleRecord> m_task;
    int m_month = 1;
    int m_year = kFirstYear;
    int m_firstCell = 0;
    int m_focusCell = 0;
    std::array<Cell, kCells> m_cells{};
};

}  // namespace cm
