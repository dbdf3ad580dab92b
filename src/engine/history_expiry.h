#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "store/table_handle.h"
#include "store/tables/schedule_record.h"

namespace cm {

class Clock;
class EventLog;
class Runtime;
class TaskDeleter;
struct Settings;

// The once-a-day removal of old history: disabled tasks whose date lies the configured number
// of days back, the completed ones only unless the settings ask for all.
class HistoryExpiry {
public:
    static constexpr std::string_view kEvent = "History";
    static constexpr std::string_view kEventText = "Checked for tasks needing removal";
    static constexpr std::string_view kFailureTitle = "Cannot Remove History";
    static constexpr std::string_view kFailureText = " error while removing history";

    HistoryExpiry(Table<ScheduleRecord>& schedule, TaskDeleter& deleter, Runtime& runtime, const Clock& clock,
                  const Settings& settings, EventLog& log);

    // The most rows one call removes: a day's check with more to remove goes on at the next
    // calls, so no tick holds the frame's thread for long.
    static constexpr std::size_t kRowsPerCall = 50;
    // ... and the most expired rows it reads, which kept uncompleted ones may make many more.
    static constexpr std::size_t kRowsReadPerCall = 1000;

    // Runs at most once per day; the first call after start-up always looks. True when the
    // run finished or deleted something, so the schedule lists have something to refresh.
    // Only the expired rows are read: the walk along the date stops at the expiry date.
    bool run();

    std::int32_t lastCheckDay() const { return m_lastCheckDay; }

private:
    struct Place {
        std::vector<FieldValue> key;
        std::int64_t recordNumber = 0;
    };

    void report(std::string_view errorText);

    Table<ScheduleRecord>& m_schedule;
    TaskDeleter& m_deleter;
    Runtime& m_runtime;
    const Clock& m_clock;
    const Settings& m_settings;
    EventLog& m_log;
    std::int32_t m_lastCheckDay = 0;
    // Where a day's check that removed its most rows goes on.
    std::optional<Place> m_resume;
};

}  // namespace cm
