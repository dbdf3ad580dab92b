// Task records as a damaged store or a hand-made add can hold them: any type, unit, step,
// date, time and flags, moved to their next occurrence. Each move ends (the fuzzer's timeout
// catches one that does not), reaches past the reference or holds on the calendar's last day, and
// stays free of overflow (UBSan).
#include "base/date.h"
#include "base/moment.h"
#include "engine/holiday_calendar.h"
#include "engine/recurrence.h"
#include "fuzz_input.h"
#include "ports/null_runtime.h"

using cm::fuzz::require;

namespace {

class QuietRuntime final : public cm::NullRuntime {
public:
    cm::Button messageBox(const cm::MessageBoxRequest&) override { return cm::Button::Ok; }
    bool runCommandLine(std::string_view) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const types[] = {"Once", "Monthly", "Yearly", "Day of Week", "Day of Month", "Custom"};
    static const char* const units[] = {"minute(s)", "hour(s)", "day(s)", "week(s)", "month(s)", "year(s)", "x"};
    cm::fuzz::Input in(data, size);
    cm::ScheduleRecord t;
    t.scheduleType = types[in.byte() % 6];
    t.everyType = units[in.byte() % 7];
    t.every = in.int32();
    t.date = in.int32();
    t.time = in.int32();
    const std::uint8_t flags = in.byte();
    t.sunday = flags & 1;
    t.wednesday = flags & 2;
    t.every1st = flags & 4;
    t.everyLast = flags & 8;
    t.lastDayOfMonth = flags & 16;
    t.exceptTime = flags & 32;
    t.exceptWeekends = flags & 64;
    t.shiftType = flags & 128 ? "Next Day" : "Skip";
    t.exceptTimeBegin = in.int32();
    t.exceptTimeEnd = in.int32();
    cm::Moment reference{in.int32(), in.int32()};
    // References come from the clock, or from the task itself in the time window's steps.
    if (in.byte() % 2 == 0) reference.date = cm::Date::firstSupported() + std::abs(reference.date % 3000000);

    QuietRuntime runtime;
    const cm::Recurrence recurrence(runtime);
    cm::MemoryHolidayCalendar holidays;
    for (int round = 0; round < 4; ++round) {
        const cm::Moment before{t.date, t.time};
        recurrence.nextOccurrence(t, reference);
        const cm::Moment after{t.date, t.time};
        // Minute and hour steps stop once they are no longer earlier than the reference.
        const bool moved = after.date > reference.date || cm::compareMoments(after, reference) >= 0;
        const bool held = after == before || after.date >= cm::Date::lastSupported();
        require(moved || held || t.completed, "the next occurrence passes the reference or holds");
        cm::ScheduleRecord copy = t;
        (void)recurrence.applyExceptions(copy, holidays, reference.date);
        (void)cm::Recurrence::dateFitsScheduleType(t);
        reference = after;
    }
    return 0;
}
