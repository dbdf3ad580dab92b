#include "engine/schedule_writer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/fixed_text.h"
#include "engine/holiday_calendar.h"
#include "engine/task_deleter.h"
#include "ports/clock.h"
#include "ports/null_runtime.h"
#include "store/change_stamp.h"
#include "store/transaction.h"

namespace cm {
namespace {

std::int32_t saturatedInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The old copy a form save removes must still be that copy: once it has run, its ID may have
// passed to its own history record (added after the copy was deleted) or to a new task.
bool isPendingCopyOf(const ScheduleRecord& candidate, const ScheduleRecord& task) {
    return Recurrence::kindOf(candidate) == Recurrence::Kind::Once && !candidate.completed &&
           (task.originalId == 0 || candidate.originalId == task.originalId);
}

// The row still shows the occurrence that ran.
bool holdsMoment(const ScheduleRecord& row, const DueMoment& due) {
    return row.date == due.date && row.time == due.time;
}

}  // namespace

// Boxes asked for while a write holds the store are kept back, answered with OK, and shown
// once the write is through: no box ever waits with the store locked.
class HeldBoxes final : public NullRuntime {
public:
    Button messageBox(const MessageBoxRequest& request) override {
        m_boxes.push_back(request);
        return Button::Ok;
    }
    std::vector<MessageBoxRequest> take() { return std::exchange(m_boxes, {}); }

private:
    std::vector<MessageBoxRequest> m_boxes;
};

ScheduleWriter::ScheduleWriter(Table<ScheduleRecord>& schedule, Table<ScriptingRecord>& scripting, TaskDeleter& deleter,
                               HolidayCalendar& holidays, const Clock& clock, Runtime& runtime)
    : m_schedule(schedule),
      m_scripting(scripting),
      m_deleter(deleter),
      m_holidays(holidays),
      m_clock(clock),
      m_recurrence(runtime),
      m_runtime(runtime),
      m_heldBoxes(std::make_unique<HeldBoxes>()),
      m_heldRecurrence(*m_heldBoxes) {}

ScheduleWriter::~ScheduleWriter() = default;

bool ScheduleWriter::fail(const StoreError& error) {
    m_error = error;
    return false;
}

namespace {

// Reads the last ID and adds the image under the next free one; the caller frames it.
std::int32_t addNumbered(Table<ScheduleRecord>& schedule, const ScheduleRecord& image, const ChangeStamp* stamp) {
    const int key = keyPlace(ScheduleKey::ID);
    std::int64_t last = 0;
    if (schedule.set(key) != StoreCode::kOk) return 0;
    if (schedule.previous() == StoreCode::kOk)
        last = schedule.record().id;
    else if (schedule.lastError().code != StoreCode::kNoRecord)
        return 0;
    schedule.record() = image;
    schedule.clearError();
    std::int64_t id = std::max<std::int64_t>(last, 0) + 1;
    for (;;) {
        if (id > std::numeric_limits<std::int32_t>::max()) {
            schedule.record() = image;
            return 0;
        }
        schedule.record().id = static_cast<std::int32_t>(id);
        if (!schedule.duplicateCheck(key)) break;
        ++id;
    }
    if (!schedule.lastError().ok()) return 0;
    if (stamp != nullptr) stamp->apply(schedule.record());
    return schedule.add() == StoreCode::kOk ? static_cast<std::int32_t>(id) : 0;
}

}  // namespace

std::int32_t ScheduleWriter::addScheduleWithNextId(Table<ScheduleRecord>& schedule, const ScheduleRecord& image,
                                                   const ChangeStamp* stamp) {
    StoreError error;
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        // One write transaction from reading the last ID to the add: a writer elsewhere waits
        // its turn instead of taking the same ID.
        Transaction transaction({&schedule});
        if (!transaction.begin()) {
            error = transaction.lastError();  // the store's wait is over: no second wait
            break;
        }
        const std::int32_t id = addNumbered(schedule, image, stamp);
        if (id != 0 && transaction.commit()) return id;
        error = id != 0 ? transaction.lastError() : schedule.lastError();
        // Only a collision with a writer that does not frame its adds is worth another try.
        if (id == 0 && error.code != StoreCode::kDuplicateKey) break;
    }
    schedule.setError(error);
    return 0;
}

bool ScheduleWriter::readTask(std::int32_t id) {
    m_schedule.record().id = id;
    return m_schedule.get(keyPlace(ScheduleKey::ID)) == StoreCode::kOk;
}

bool ScheduleWriter::copyScript(std::int32_t fromId, std::int32_t toId) {
    return copyScriptOf(m_scripting, fromId, toId);
}

bool ScheduleWriter::storeTask(const ScheduleRecord& task, const std::optional<ScheduleRecord>& copy,
                               std::int32_t& copyId) {
    copyId = 0;
    std::vector<TableHandle*> tables{&m_schedule};
    if (copy) tables.push_back(&m_scripting);
    Transaction transaction(tables);
    if (!transaction.begin()) return fail(transaction.lastError());
    if (!readTask(task.id)) {
        // Deleted meanwhile, by another window or station: there is nothing left to move.
        if (m_schedule.lastError().code == StoreCode::kNotFound) return true;
        return fail(m_schedule.lastError());
    }
    ScheduleRecord stored = task;
    std::int32_t added = 0;
    if (copy) {
        added = addScheduleWithNextId(m_schedule, *copy);
        if (added == 0) return fail(m_schedule.lastError());
        if (!copyScript(task.id, added)) return fail(m_scripting.lastError());
        stored.exceptionLink = added;
        if (!readTask(task.id)) return fail(m_schedule.lastError());
    }
    m_schedule.record() = stored;
    if (m_schedule.put() != StoreCode::kOk) return fail(m_schedule.lastError());
    if (!transaction.commit()) return fail(transaction.lastError());
    copyId = added;
    return true;
}

void ScheduleWriter::deleteOldCopy(std::int32_t copyId, std::int32_t taskId) {
    const ScheduleRecord task = m_schedule.record();
    if (readTask(copyId) && isPendingCopyOf(m_schedule.record(), task)) {
        const ScheduleRecord old = m_schedule.record();
        // A copy that cannot be deleted now stays; it runs once and goes as any "Once" task.
        m_deleter.deleteTask(old);
    }
    readTask(taskId);
}

int ScheduleWriter::applyExceptions(bool deleteOldCopy) {
    m_error.clear();
    const ScheduleRecord before = m_schedule.record();
    ScheduleRecord task = before;
    ExceptionOutcome out = m_recurrence.applyExceptions(task, m_holidays, m_clock.today());
    if (!out.changed) {
        m_schedule.record() = task;
        return 0;
    }
    std::int32_t copyId = 0;
    if (!storeTask(task, out.oneTimeCopy, copyId)) {
        readTask(before.id);
        m_schedule.record() = before;
        return 0;
    }
    readTask(task.id);
    if (deleteOldCopy && copyId != 0 && out.previousCopy != 0 && out.previousCopy != copyId)
        this->deleteOldCopy(out.previousCopy, task.id);
    return 1;
}

ScheduleRecord ScheduleWriter::moveFrom(const Plan& plan, ScheduleRecord task, std::optional<ScheduleRecord>& copy) {
    // The last run the monitor noted in the image; a passed-over occurrence did not run.
    if (!plan.fired.skipNextTime) {
        task.lastRunDate = plan.fired.lastRunDate;
        task.lastRunTime = plan.fired.lastRunTime;
    }
    const bool warns = task.advanceWarnDate != 0 || task.advanceWarnTime != 0;
    // In 64 bits: damaged fields must not overflow; the sums are brought back into range below.
    const std::int64_t warnDateOffset = task.advanceWarnDate != 0 ? std::int64_t{task.advanceWarnDate} - task.date : 0;
    const std::int64_t warnTimeOffset = task.advanceWarnTime != 0 ? std::int64_t{task.advanceWarnTime} - task.time : 0;

    const Moment& now = plan.handled;
    const Moment reference = now.date > task.date && task.skipIfMissed ? Moment{now.date, 0} : now;
    m_heldRecurrence.nextOccurrence(task, reference);
    if (task.completed) return task;
    task.skipNextTime = 0;
    if (warns) {
        task.advanceWarnDate = saturatedInt32(task.date + warnDateOffset);
        task.advanceWarnTime = saturatedInt32(task.time + warnTimeOffset);
    }
    task.advanceWarned = 0;
    ExceptionOutcome out = m_heldRecurrence.applyExceptions(task, m_holidays, now.date);
    copy = std::move(out.oneTimeCopy);
    return task;
}

// The occurrence as it ran: what it showed and started, whatever the row holds by now.
ScheduleRecord ScheduleWriter::historyOf(const Plan& plan) {
    ScheduleRecord history = plan.fired;
    history.skipNextTime = 0;
    history.completed = 1;
    history.disabled = 1;
    history.date = plan.due.date;
    history.time = plan.due.time;
    history.advanceWarnDate = plan.due.advanceWarnDate;
    history.advanceWarnTime = plan.due.advanceWarnTime;
    history.advanceWarned = 1;
    if (plan.skipped)
        history.description = FixedText::cut(std::string(kSkippedPrefix) + history.description, kDescriptionWidth);
    return history;
}

bool ScheduleWriter::rescheduleAfterRun(const DueMoment& saved, bool skipped, std::int64_t recordNumber) {
    m_error.clear();
    Plan plan;
    plan.recordNumber = recordNumber != 0 ? recordNumber : m_schedule.recordNumber();
    plan.fired = m_schedule.record();
    plan.due = saved;
    plan.handled = m_clock.current();
    plan.skipped = skipped;

    m_pending.push_back(plan);
    if (run(m_pending.back())) {
        m_pending.pop_back();
        return true;
    }
    m_schedule.record() = plan.fired;
    return false;
}

bool ScheduleWriter::run(const Plan& plan) {
    m_heldBoxes->take();
    if (!write(plan)) return false;
    for (const MessageBoxRequest& box : m_heldBoxes->take()) m_runtime.messageBox(box);
    return true;
}

// The row as it is now decides. Still the row that fired, at the moment that ran: it moves on
// from that occurrence with whatever else another station changed meanwhile. Moved or deleted
// by another station: its version stands. Either way the occurrence that ran gets its history
// copy, in the same transaction, so it is written exactly once.
bool ScheduleWriter::write(const Plan& plan) {
    Transaction transaction({&m_schedule, &m_scripting}, Transaction::kTickWaitMs);
    if (!transaction.begin()) return fail(transaction.lastError());
    std::int32_t copyId = 0;
    const int code = m_schedule.getByNumber(plan.recordNumber);
    if (code == StoreCode::kOk && holdsMoment(m_schedule.record(), plan.due)) {
        std::optional<ScheduleRecord> copy;
        const ScheduleRecord task = moveFrom(plan, m_schedule.record(), copy);
        if (task.completed) {
            if (!m_deleter.deleteTask(task)) return fail(m_deleter.lastError());
        } else {
            if (copy) {
                copyId = addScheduleWithNextId(m_schedule, *copy);
                if (copyId == 0) return fail(m_schedule.lastError());
                if (!copyScript(task.id, copyId)) return fail(m_scripting.lastError());
                if (m_schedule.getByNumber(plan.recordNumber) != StoreCode::kOk) return fail(m_schedule.lastError());
            }
            m_schedule.record() = task;
            if (copyId != 0) m_schedule.record().exceptionLink = copyId;
            if (m_schedule.put() != StoreCode::kOk) return fail(m_schedule.lastError());
        }
    } else if (code != StoreCode::kOk && code != StoreCode::kNoRecord) {
        return fail(m_schedule.lastError());
    }
    if (!plan.fired.noHistory) {
        ScheduleRecord history = historyOf(plan);
        if (copyId != 0) history.exceptionLink = copyId;
        if (addScheduleWithNextId(m_schedule, history) == 0) return fail(m_schedule.lastError());
    }
    if (!transaction.commit()) return fail(transaction.lastError());
    return true;
}

bool ScheduleWriter::retryPending() {
    m_error.clear();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!run(*it)) return false;
        it = m_pending.erase(it);
    }
    return true;
}

bool ScheduleWriter::awaitsWrite(std::int64_t recordNumber, const ScheduleRecord& row) const {
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [&](const Plan& p) { return p.recordNumber == recordNumber && holdsMoment(row, p.due); });
}

}  // namespace cm
