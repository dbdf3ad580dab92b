#include "schedule/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"

namespace cm::test {
namespace {

// The days of the shown month, cell by cell ("." for a hidden cell), a row per line.
std::string grid(const Calendar& c) {
    std::string out;
    for (int i = 0; i < Calendar::kCells; ++i) {
        const auto& cell = c.cells()[static_cast<std::size_t>(i)];
        out += cell.day == 0 ? std::string(".") : std::to_string(cell.day);
        out += (i % Calendar::kColumns == Calendar::kColumns - 1) ? "\n" : " ";
    }
    return out;
}

std::vector<int> enabledDays(const Calendar& c) {
    std::vector<int> out;
    for (const auto& cell : c.cells())
        if (cell.day != 0 && cell.enabled) out.push_back(cell.day);
    return out;
}

class CalendarTest : public ::testing::Test {
protected:
    Calendar open(std::int32_t start, std::string_view filter = "", std::optional<ScheduleRecord> task = {},
                  std::string_view title = "") {
        return Calendar(runtime, clock, start, title, filter, std::move(task));
    }

    FakeRuntime runtime;
    FakeClock clock{2026, 3, 10, 9, 0, 0};
};

TEST_F(CalendarTest, AMonthStartingOnSaturdayFillsSixRowsSundayFirst) {
    ASSERT_EQ(Date::weekday(Date::fromYmd(2026, 8, 1)), 6);
    const Calendar c = open(Date::fromYmd(2026, 8, 20));
    EXPECT_EQ(c.caption(), "Select Date");
    EXPECT_EQ(c.month(), 8);
    EXPECT_EQ(c.year(), 2026);
    EXPECT_EQ(c.firstCell(), 6);
    EXPECT_EQ(grid(c),
              ". . . . . . 1\n"
              "2 3 4 5 6 7 8\n"
              "9 10 11 12 13 14 15\n"
              "16 17 18 19 20 21 22\n"
              "23 24 25 26 27 28 29\n"
              "30 31 . . . . .\n");
    EXPECT_EQ(c.cells()[static_cast<std::size_t>(c.focusCell())].day, 20);
    EXPECT_EQ(Calendar::kWeekdays.front(), "Sun");
}

TEST_F(CalendarTest, OpensOnTodayWithoutADateAndCloseGivesBackWhatCameIn) {
    Calendar today = open(0, "", {}, "Next Date");
    EXPECT_EQ(today.caption(), "Next Date");
    EXPECT_EQ(today.month(), 3);
    EXPECT_EQ(today.year(), 2026);
    EXPECT_EQ(today.cells()[static_cast<std::size_t>(today.focusCell())].day, 10);
    today.nextMonth();
    EXPECT_EQ(today.close(), 0) << "0 stays 0";

    Calendar given = open(Date::fromYmd(2027, 1, 5));
    given.nextYear();
    EXPECT_EQ(given.close(), Date::fromYmd(2027, 1, 5));
    EXPECT_TRUE(runtime.boxes().empty());
}

TEST_F(CalendarTest, FebruaryOf2000HasItsLeapDayAnd2100CannotBeShown) {
    Calendar c = open(Date::fromYmd(2000, 2, 1));
    EXPECT_EQ(c.cells()[static_cast<std::size_t>(c.firstCell() + 28)].day, 29);
    EXPECT_EQ(c.cells()[static_cast<std::size_t>(c.firstCell() + 29)].day, 0);

    EXPECT_FALSE(c.setYearText("2100"));
    ASSERT_EQ(runtime.boxes().size(), 1u);
    EXPECT_EQ(runtime.lastBox().request.title, "Error Message");
    EXPECT_EQ(runtime.lastBox().request.text, "Year should be between 1801 to 2099");
    EXPECT_EQ(c.year(), 2000) << "the month shown stays";

    // A starting date past the last year opens on that year's month of 2099.
    const Calendar late = open(Date::fromYmd(2100, 2, 15));
    EXPECT_EQ(late.year(), 2099);
    EXPECT_EQ(late.month(), 2);
}

TEST_F(CalendarTest, MonthsAndYearsWrap) {
    const struct {
        int year, month;
        void (Calendar::*move)();
        int wantYear, wantMonth;
    } cases[] = {
        {2026, 1, &Calendar::previousMonth, 2025, 12}, {2026, 12, &Calendar::nextMonth, 2027, 1},
        {1801, 6, &Calendar::previousYear, 2099, 6},   {2099, 6, &Calendar::nextYear, 1801, 6},
        {1801, 1, &Calendar::previousMonth, 2099, 12}, {2099, 12, &Calendar::nextMonth, 1801, 1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::to_string(t.year) + "-" + std::to_string(t.month));
        Calendar c = open(Date::fromYmd(t.year, t.month, 1));
        (c.*t.move)();
        EXPECT_EQ(c.year(), t.wantYear);
        EXPECT_EQ(c.month(), t.wantMonth);
        EXPECT_EQ(c.firstCell(), Date::weekday(Date::fromYmd(t.wantYear, t.wantMonth, 1)));
    }
}

TEST_F(CalendarTest, TypedMonthsOutsideOneToTwelveAreRefused) {
    Calendar c = open(Date::fromYmd(2026, 5, 1));
    for (const char* bad : {"0", "13", "", "x", "-1"}) {
        SCOPED_TRACE(bad);
        runtime.clearBoxes();
        EXPECT_FALSE(c.setMonthText(bad));
        ASSERT_EQ(runtime.boxes().size(), 1u);
        EXPECT_EQ(runtime.lastBox().request.title, "Error Message");
        EXPECT_EQ(runtime.lastBox().request.text, "Month should be between 1 to 12");
        EXPECT_EQ(c.month(), 5);
    }
    EXPECT_TRUE(c.setMonthText(" 2"));
    EXPECT_EQ(c.month(), 2);
    EXPECT_TRUE(c.setYearText("1801"));
    EXPECT_EQ(c.firstCell(), Date::weekday(Date::fromYmd(1801, 2, 1)));
}

TEST_F(CalendarTest, ADayOfWeekTaskEnablesOnlyItsDaysUnlessTheFilterIsNone) {
    ScheduleRecord task;
    task.scheduleType = "Day of Week";
    task.monday = 1;
    task.date = Date::fromYmd(2026, 3, 16);
    const std::vector<int> mondays = {2, 9, 16, 23, 30};

    const Calendar filtered = open(task.date, "", task);
    EXPECT_EQ(filtered.scheduleTypeText(), "Day of Week");
    EXPECT_EQ(enabledDays(filtered), mondays);

    const Calendar none = open(task.date, "None", task);
    EXPECT_EQ(enabledDays(none).size(), 31u);

    // A disabled day cannot be chosen.
    Calendar c = open(task.date, "", task);
    EXPECT_FALSE(c.choose(c.firstCell() + 16));  // Tuesday the 17th
    EXPECT_EQ(c.choose(c.firstCell() + 22), Date::fromYmd(2026, 3, 23));
    EXPECT_FALSE(c.choose(0)) << "no day before the 1st";
}

TEST_F(CalendarTest, AnEarlierDayIsChosenOnlyWhenTheUserSaysYes) {
    Calendar c = open(0);
    const int yesterday = c.firstCell() + 8;
    runtime.answerNext(Button::No);
    EXPECT_FALSE(c.choose(yesterday)) << "No keeps the calendar open";
    ASSERT_EQ(runtime.boxes().size(), 1u);
    const auto& box = runtime.lastBox().request;
    EXPECT_EQ(box.title, "Confirm");
    EXPECT_EQ(box.text, "You have selected a date earlier than today.  Do you wish to use this date?");
    EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    EXPECT_EQ(box.buttons, unsigned{kButtonsYesNo});
    EXPECT_EQ(box.defaultButton, Button::No);

    runtime.answerNext(Button::Yes);
    EXPECT_EQ(c.choose(yesterday), Date::fromYmd(2026, 3, 9));
    runtime.clearBoxes();
    EXPECT_EQ(c.choose(yesterday + 1), Date::fromYmd(2026, 3, 10)) << "today asks nothing";
    EXPECT_TRUE(runtime.boxes().empty());
}

}  // namespace
}  // namespace cm::test
