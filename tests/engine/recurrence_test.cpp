#include "engine/recurrence.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <string>

#include "base/date.h"
#include "base/moment.h"
#include "base/time_of_day.h"
#include "engine/holiday_calendar.h"
#include "support/fake_runtime.h"

namespace cm::test {
namespace {

// One step of a whole number of months as the program builds its dates: the day rolls on
// past a short month, and a step beyond the calendar lands on its last day.
std::int32_t monthStep(std::int32_t date, std::int64_t months) {
    const YearMonthDay ymd = date == Date::kNone ? YearMonthDay{1800, 12, 28} : Date::toYmd(date);
    const std::int64_t index = ymd.year * 12LL + (ymd.month - 1) + months;
    if (index / 12 > Date::kMaxYear) return Date::lastSupported();
    const std::int32_t next = Date::build(static_cast<int>(index % 12) + 1, ymd.day, static_cast<int>(index / 12));
    return next == Date::kNone ? Date::lastSupported() : next;
}

bool weekdaySet(const ScheduleRecord& t, std::int32_t d) {
    const std::uint8_t flags[] = {t.sunday, t.monday, t.tuesday, t.wednesday, t.thursday, t.friday, t.saturday};
    return flags[Date::weekday(d)] != 0;
}

bool anyWeekday(const ScheduleRecord& t) {
    return t.sunday || t.monday || t.tuesday || t.wednesday || t.thursday || t.friday || t.saturday;
}

std::int32_t advanceDay(const ScheduleRecord& t, std::int32_t d) {
    ++d;
    if (anyWeekday(t))
        while (!weekdaySet(t, d)) ++d;
    return d;
}

// The calculation one step at a time, as the old program did it: the oracle for the jumps.
void stepByStep(ScheduleRecord& t, Moment ref) {
    const std::string type = t.scheduleType;
    if (type == "Once") {
        t.completed = 1;
        return;
    }
    const auto months = [&](std::int64_t n) {
        while (t.date <= ref.date) {
            const std::int32_t next = monthStep(t.date, n);
            if (next <= t.date) break;
            t.date = next;
        }
    };
    if (type == "Monthly") return months(1);
    if (type == "Yearly") return months(12);
    if (type == "Day of Week") {
        while (t.date <= ref.date) t.date = advanceDay(t, t.date);
        return;
    }
    if (type == "Day of Month") {
        const int bandFlags[] = {0, t.every1st, t.every2nd, t.every3rd, t.every4th};
        const bool anyBand = t.every1st || t.every2nd || t.every3rd || t.every4th || t.everyLast;
        for (;;) {
            t.date = advanceDay(t, t.date);
            if (t.date <= ref.date) continue;
            if (!anyBand) return;
            const int day = Date::day(t.date);
            if ((day <= 28 && bandFlags[(day - 1) / 7 + 1]) ||
                (t.everyLast && Date::month(t.date + 7) != Date::month(t.date)))
                return;
        }
    }
    const std::string unit = t.everyType.substr(0, 3);
    const std::int64_t n = std::max(t.every, 1);
    if (unit == "min" || unit == "hou") {
        const std::int64_t perDay = unit == "min" ? 1440 : 24;
        const std::int64_t size = unit == "min" ? Time::kOneMinute : Time::kOneHour;
        while (compareMoments(t.date, t.time, ref.date, ref.time) < 0) {
            if (n > perDay) {
                t.date += static_cast<std::int32_t>(n / perDay);
                t.time += static_cast<std::int32_t>((n % perDay) * size);
            } else {
                t.time += static_cast<std::int32_t>(n * size);
            }
            while (t.time > Time::kOneDay) {
                t.time -= Time::kOneDay;
                ++t.date;
            }
        }
    } else if (unit == "mon" || unit == "yea") {
        months(unit == "mon" ? n : 12 * n);
    } else {
        const std::int32_t days = static_cast<std::int32_t>(unit == "day" ? n : 7 * n);
        while (t.date <= ref.date) t.date += days;
    }
}

// Every type and unit, from days to a few centuries behind the reference (date 0 included),
// with days late in the month so the month steps meet short months on their way.
TEST(RecurrenceSteps, JumpsLandWhereSteppingDoes) {
    FakeRuntime runtime;
    const Recurrence recurrence(runtime);
    std::mt19937 random(20260302);
    struct Kind {
        const char* type;
        const char* unit;
    };
    const Kind kinds[] = {{"Custom", "minute(s)"}, {"Custom", "hour(s)"}, {"Custom", "day(s)"}, {"Custom", "week(s)"},
                          {"Custom", "month(s)"},  {"Custom", "year(s)"}, {"Monthly", ""},      {"Yearly", ""},
                          {"Day of Week", ""},     {"Day of Month", ""},  {"Once", ""}};
    const std::int32_t base = Date::fromYmd(2024, 1, 1);
    for (int i = 0; i < 6000; ++i) {
        const Kind& kind = kinds[random() % std::size(kinds)];
        ScheduleRecord t;
        t.scheduleType = kind.type;
        t.everyType = kind.unit;
        const bool months = t.everyType == "month(s)" || t.everyType == "year(s)";
        t.every = static_cast<std::int32_t>(random() % 3 == 0 ? random() % (months ? 60 : 5000) : random() % 100);
        // Whole days of minutes or hours: without a time, such steps never get one.
        if (random() % 10 == 0)
            t.every = (t.everyType == "hour(s)" ? 24 : 1440) * static_cast<std::int32_t>(1 + random() % 5);
        const int span = std::array{400, 4000, 40000}[random() % 3];
        t.date = random() % 50 == 0 ? Date::kNone : base - static_cast<std::int32_t>(random() % span);
        if (random() % 2 == 0)
            t.date = Date::build(static_cast<int>(1 + random() % 12), static_cast<int>(28 + random() % 4),
                                 Date::year(std::max(t.date, base - 40000)));
        t.time = random() % 10 == 0 ? Time::kNone : static_cast<std::int32_t>(1 + random() % Time::kOneDay);
        for (std::uint8_t* flag : {&t.sunday, &t.monday, &t.tuesday, &t.wednesday, &t.thursday, &t.friday, &t.saturday})
            *flag = random() % 3 == 0;
        for (std::uint8_t* flag : {&t.every1st, &t.every2nd, &t.every3rd, &t.every4th, &t.everyLast})
            *flag = random() % 4 == 0;
        const Moment ref{base + static_cast<std::int32_t>(random() % 800),
                         random() % 5 == 0 ? 0 : static_cast<std::int32_t>(1 + random() % Time::kOneDay)};
        ScheduleRecord expected = t;
        stepByStep(expected, ref);
        recurrence.nextOccurrence(t, ref);
        ASSERT_EQ(Moment(t.date, t.time), Moment(expected.date, expected.time))
            << kind.type << " " << t.everyType << " every " << t.every << " case " << i;
        ASSERT_EQ(t.completed, expected.completed) << kind.type << " case " << i;
    }
}

// Values at the ends of their range, as a damaged store or a hand-made record holds them: every
// type and unit comes back at once, past the reference or held on the calendar's last day, and
// the next steps from there end too.
TEST(RecurrenceSteps, ExtremeValuesStayOnTheCalendar) {
    FakeRuntime runtime;
    const Recurrence recurrence(runtime);
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const char* types[][2] = {{"Custom", "minute(s)"}, {"Custom", "hour(s)"},  {"Custom", "day(s)"},
                              {"Custom", "week(s)"},   {"Custom", "month(s)"}, {"Custom", "year(s)"},
                              {"Custom", "fortnight"}, {"Monthly", ""},        {"Yearly", ""},
                              {"Day of Week", ""},     {"Day of Month", ""}};
    const std::int32_t everies[] = {kMin, -1, 0, 1, 255, 256, 1441, kMax};
    const std::int32_t dates[] = {
        kMin, -1, Date::kNone, Date::firstSupported(), Date::fromYmd(2026, 3, 2), Date::lastSupported(), kMax};
    const std::int32_t times[] = {kMin, Time::kNone, Time::kLast, kMax};
    const Moment refs[] = {
        {Date::fromYmd(2026, 3, 2), Time::fromHms(12, 0)}, {Date::lastSupported(), Time::kLast}, {kMax, kMax}};
    for (const auto& type : types)
        for (std::int32_t every : everies)
            for (std::int32_t date : dates)
                for (std::int32_t time : times)
                    for (const Moment& ref : refs) {
                        ScheduleRecord t;
                        t.scheduleType = type[0];
                        t.everyType = type[1];
                        t.every = every;
                        t.date = date;
                        t.time = time;
                        t.monday = every % 2 == 0;
                        t.every2nd = every % 3 == 0;
                        Moment reference = ref;
                        for (int round = 0; round < 30; ++round) {
                            const Moment before{t.date, t.time};
                            recurrence.nextOccurrence(t, reference);
                            const Moment after{t.date, t.time};
                            // Whole-day steps pass the reference's date; minute and hour steps its moment.
                            const bool moved = after.date > reference.date || compareMoments(after, reference) > 0;
                            const bool held = after == before || after.date >= Date::lastSupported();
                            ASSERT_TRUE(moved || held) << type[0] << " " << type[1] << " every " << every << " from "
                                                       << date << "/" << time << " round " << round;
                            const std::int32_t from = before.normalized().date;
                            if (from <= Date::lastSupported() && from >= Date::firstSupported()) {
                                ASSERT_LE(after.date, Date::lastSupported() + 7) << type[0] << " " << type[1];
                            }
                            reference = after;
                        }
                    }
}

TEST(RecurrenceSteps, StepsPastTheCalendarEndOnItsLastMoment) {
    FakeRuntime runtime;
    const Recurrence recurrence(runtime);
    struct Case {
        const char* unit;
        std::int32_t every;
        Moment expected;
    };
    const std::int32_t start = Date::fromYmd(2026, 3, 2);
    const Case cases[] = {
        // 2^31 - 1 hours is some 245,000 years; as many minutes is still on the calendar.
        {"hour(s)", std::numeric_limits<std::int32_t>::max(), {Date::lastSupported(), Time::kLast}},
        {"minute(s)", std::numeric_limits<std::int32_t>::max(),
         Moment{start, Time::fromHms(9, 0)}.plusHundredths(std::int64_t{std::numeric_limits<std::int32_t>::max()} *
                                                           Time::kOneMinute)},
        {"day(s)", std::numeric_limits<std::int32_t>::max(), {Date::lastSupported(), Time::fromHms(9, 0)}},
        {"week(s)", std::numeric_limits<std::int32_t>::max(), {Date::lastSupported(), Time::fromHms(9, 0)}},
        {"month(s)", std::numeric_limits<std::int32_t>::max(), {Date::lastSupported(), Time::fromHms(9, 0)}},
        {"year(s)", 2000000000, {Date::lastSupported(), Time::fromHms(9, 0)}},
    };
    for (const Case& c : cases) {
        ScheduleRecord t;
        t.scheduleType = "Custom";
        t.everyType = c.unit;
        t.every = c.every;
        t.date = start;
        t.time = Time::fromHms(9, 0);
        recurrence.nextOccurrence(t, Moment{start, Time::fromHms(10, 0)});
        EXPECT_EQ(Moment(t.date, t.time), c.expected) << c.unit;
        // From there no later occurrence: the task stays.
        const Moment held{t.date, t.time};
        recurrence.nextOccurrence(t, held.plusHundredths(Time::kOneSecond));
        if (held.date == Date::lastSupported()) {
            EXPECT_EQ(Moment(t.date, t.time), held) << c.unit;
        }
    }
}

TEST(RecurrenceSteps, AnInvalidUnitIsReportedOncePerCalculation) {
    FakeRuntime runtime;
    const Recurrence recurrence(runtime);
    ScheduleRecord t;
    t.scheduleType = "Custom";
    t.everyType = "";
    t.date = Date::fromYmd(2026, 3, 2);
    t.time = Time::fromHms(12, 30);
    t.exceptTime = 1;
    t.exceptTimeBegin = Time::fromHms(12, 0);
    t.exceptTimeEnd = Time::fromHms(13, 0);
    MemoryHolidayCalendar holidays;
    recurrence.applyExceptions(t, holidays, t.date);
    ASSERT_EQ(runtime.boxes().size(), 1u);
    const MessageBoxRequest& box = runtime.lastBox().request;
    EXPECT_EQ(box.title, "Invalid Units");
    EXPECT_EQ(box.text, "Custom repetition is not set up properly.  Select units.");
    EXPECT_EQ(box.buttons, static_cast<unsigned>(kButtonOk));
    EXPECT_EQ(t.date, Date::fromYmd(2026, 3, 3));
    EXPECT_EQ(t.time, Time::fromHms(13, 0));
}

}  // namespace
}  // namespace cm::test
