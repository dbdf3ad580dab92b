#include "engine/history_expiry.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/event_log.h"
#include "engine/task_deleter.h"
#include "ports/clock.h"
#include "ports/runtime.h"
#include "ports/settings.h"
#include "store/store_error.h"
#include "store/transaction.h"

namespace cm {

HistoryExpiry::HistoryExpiry(Table<ScheduleRecord>& schedule, TaskDeleter& deleter, Runtime& runtime,
                             const Clock& clock, const Settings& settings, EventLog& log)
    : m_schedule(schedule), m_deleter(deleter), m_runtime(runtime), m_clock(clock), m_settings(settings), m_log(log) {}

void HistoryExpiry::report(std::string_view errorText) {
    MessageBoxRequest box;
    box.text = std::string(errorText) + std::string(kFailureText);
    box.title = kFailureTitle;
    box.icon = MessageIcon::Exclamation;
    box.owner = Owner::Frame;
    m_runtime.messageBox(box);
}

bool HistoryExpiry::run() {
    // A negative number of days would remove every history record at once; only the options
    // window sets it, and it keeps it in range, so anything below 1 means "never".
    if (m_settings.historyExpires <= 0) return false;
    const std::int32_t today = m_clock.today();
    if (today == m_lastCheckDay) return false;
    // Rows dated on or before this day have expired; in 64 bits, so no number of days wraps.
    const std::int64_t lastExpired = std::int64_t{today} - m_settings.historyExpires;
    // Each call's removal is one write transaction that never waits on a store another process
    // holds: it is then tried again on a later tick. Failures are shown once it has ended,
    // never while the store is held.
    Transaction transaction({&m_schedule}, Transaction::kTickWaitMs);
    if (!transaction.begin()) return false;

    // SCH:KeyDateEnabled orders history (disabled rows) by date: the walk ends at the first row
    // past the expiry date. A flag damaged to another non-zero value gets its own walk.
    const int key = keyPlace(ScheduleKey::DateEnabled);
    m_schedule.clear();
    int code = m_resume ? m_schedule.setAfter(key, m_resume->key, m_resume->recordNumber)
                        : m_schedule.setFrom(key, {FieldValue{std::int64_t{1}}});
    // The deleter uses this handle's buffer, so the walk collects first and deletes after.
    std::vector<ScheduleRecord> expired;
    bool finished = false;
    std::size_t read = 0;
    while (code == StoreCode::kOk && expired.size() < kRowsPerCall && read++ < kRowsReadPerCall) {
        code = m_schedule.next();
        if (code != StoreCode::kOk) break;
        const ScheduleRecord& task = m_schedule.record();
        if (task.date > lastExpired) {
            if (task.disabled == std::numeric_limits<std::uint8_t>::max()) {
                finished = true;
                break;
            }
            code = m_schedule.setFrom(key, {FieldValue{std::int64_t{task.disabled} + 1}});
            continue;
        }
        if (task.completed || m_settings.removeUncompleted) {
            ScheduleRecord id;
            id.id = task.id;
            expired.push_back(id);
        }
        m_resume = Place{m_schedule.keyValues(key), m_schedule.recordNumber()};
    }
    const bool readFailed = code != StoreCode::kOk && m_schedule.lastError().code != StoreCode::kNoRecord;
    finished = finished || code != StoreCode::kOk;
    const std::string readError = m_schedule.lastError().text;
    m_schedule.clearError();

    std::vector<std::string> failures;
    for (const ScheduleRecord& task : expired)
        if (!m_deleter.deleteTask(task)) failures.push_back(m_deleter.lastError().text);
    if (!transaction.commit()) failures.assign(1, transaction.lastError().text);
    for (const std::string& failure : failures) report(failure);
    if (!finished) return true;
    m_lastCheckDay = today;
    m_resume.reset();
    if (readFailed) {
        report(readError);
        return !expired.empty();
    }
    m_log.logEvent(kEvent, kEventText);
    return true;
}

}  // namespace cm
