#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "schedule_store_fixture.h"
#include "store/schedule_cascade.h"
#include "store/transaction.h"
#include "support/child_process.h"

namespace cm::test {
namespace {

using ScheduleWriterTest = ScheduleStoreFixture;

std::int32_t ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }
std::int32_t hm(int h, int m) { return Time::fromHms(h, m); }

TEST_F(ScheduleWriterTest, AddScheduleWithNextIdNumbersAfterTheLastId) {
    ScheduleRecord t = task("Once", 2026, 3, 2);
    EXPECT_EQ(addTask(t), 1);
    EXPECT_EQ(schedule.record().id, 1);  // the copy is the current record
    t.id = 7;
    schedule.record() = t;
    ASSERT_EQ(schedule.add(), 0);
    t.id = 99;  // an image's own ID is replaced
    EXPECT_EQ(addTask(t), 8);
    ScheduleRecord stored;
    ASSERT_TRUE(read(8, stored));
    EXPECT_EQ(stored.message, "Use the blue disk.");
    EXPECT_EQ(stored.description, t.description);
}

TEST_F(ScheduleWriterTest, ARunMovesTheTaskAndWritesItsHistory) {
    ScheduleRecord t = task("Day of Week", 2026, 3, 2, 9, 0);
    t.monday = t.thursday = 1;
    t.advanceWarnDate = ymd(2026, 3, 1);
    t.advanceWarnTime = hm(17, 0);
    t.advanceWarned = 1;
    t.skipNextTime = 1;
    const std::int32_t id = addTask(t);
    schedule.record().id = id;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
    const DueMoment due = DueMoment::of(schedule.record());

    ASSERT_TRUE(writer.rescheduleAfterRun(due, false)) << writer.lastError().text;
    ScheduleRecord moved;
    ASSERT_TRUE(read(id, moved));
    EXPECT_EQ(moved.date, ymd(2026, 3, 5));
    EXPECT_EQ(moved.time, hm(9, 0));
    EXPECT_EQ(moved.advanceWarnDate, ymd(2026, 3, 4));  // the warning keeps its distance
    EXPECT_EQ(moved.advanceWarnTime, hm(17, 0));
    EXPECT_EQ(moved.advanceWarned, 0);
    EXPECT_EQ(moved.skipNextTime, 0);

    const std::vector<ScheduleRecord> all = allTasks();
    ASSERT_EQ(all.size(), 2u);
    const ScheduleRecord& history = all[1];
    EXPECT_EQ(history.id, id + 1);
    EXPECT_EQ(history.completed, 1);
    EXPECT_EQ(history.disabled, 1);
    EXPECT_EQ(history.date, ymd(2026, 3, 2));
    EXPECT_EQ(history.time, hm(9, 0));
    EXPECT_EQ(history.advanceWarnDate, ymd(2026, 3, 1));
    EXPECT_EQ(history.advanceWarnTime, hm(17, 0));
    // Warned already, so the advance-warning check never warns about the run that just happened.
    EXPECT_EQ(history.advanceWarned, 1);
    EXPECT_EQ(history.description, "Back up the ledger");
    EXPECT_EQ(history.message, "Use the blue disk.");
}

TEST_F(ScheduleWriterTest, ASkippedRunIsMarkedInItsHistory) {
    ScheduleRecord t = task("Custom", 2026, 3, 1, 9, 0);
    t.every = 1;
    t.everyType = "day(s)";
    t.skipIfMissed = 1;
    t.description = std::string(36, 'D');
    const std::int32_t id = addTask(t);
    schedule.record().id = id;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
    ASSERT_TRUE(writer.rescheduleAfterRun(DueMoment::of(schedule.record()), true));

    ScheduleRecord moved;
    ASSERT_TRUE(read(id, moved));
    EXPECT_EQ(moved.date, ymd(2026, 3, 3));  // past today, not only past its own day
    ScheduleRecord history;
    ASSERT_TRUE(read(id + 1, history));
    EXPECT_EQ(history.description, "(Skipped) " + std::string(30, 'D'));
    EXPECT_EQ(history.date, ymd(2026, 3, 1));
}

TEST_F(ScheduleWriterTest, AFinishedOnceTaskGoesWithItsScriptAndLinks) {
    const std::int32_t other = addTask(task("Monthly", 2026, 4, 1));
    addScriptItem(other, 1, "kept");
    addLink(other, 5);
    for (bool noHistory : {false, true}) {
        SCOPED_TRACE(noHistory ? "no history" : "history");
        ScheduleRecord t = task("Once", 2026, 3, 2);
        t.noHistory = noHistory;
        const std::int32_t id = addTask(t);
        addScriptItem(id, 1, "a");
        addScriptItem(id, 2, "b");
        addLink(id, 5);
        addLink(id, 6);
        const std::size_t before = allTasks().size();

        schedule.record().id = id;
        ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
        ASSERT_TRUE(writer.rescheduleAfterRun(DueMoment::of(schedule.record()), false)) << writer.lastError().text;
        EXPECT_TRUE(scriptOf(id).empty());
        EXPECT_EQ(linkCount(), 1);
        const std::vector<ScheduleRecord> all = allTasks();
        ASSERT_EQ(all.size(), before - (noHistory ? 1 : 0));
        // Only history is left beside the other task; it may have taken the freed ID.
        for (const ScheduleRecord& r : all) {
            if (r.id != other) {
                EXPECT_EQ(r.completed, 1) << r.id;
            }
        }
        if (!noHistory) {
            EXPECT_EQ(all.back().date, ymd(2026, 3, 2));
        }
    }
    EXPECT_EQ(scriptOf(other), std::vector<std::string>{"1:kept"});
}

TEST_F(ScheduleWriterTest, AnExceptionCopyMadeByARescheduleIsLinkedFromTask) {
    ScheduleRecord t = task("Monthly", 2026, 4, 2);  // its next date, 2 May 2026, is a Saturday
    t.exceptWeekends = 1;
    t.shiftType = "Previous Day";
    const std::int32_t id = addTask(t);
    addScriptItem(id, 1, "go");
    clock.set(Moment{ymd(2026, 4, 2), hm(9, 0) + Time::kOneSecond});
    schedule.record().id = id;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
    ASSERT_TRUE(writer.rescheduleAfterRun(DueMoment::of(schedule.record()), false)) << writer.lastError().text;

    ScheduleRecord moved, copy, history;
    ASSERT_TRUE(read(id, moved));
    EXPECT_EQ(moved.date, ymd(2026, 5, 2));
    EXPECT_EQ(moved.skipNextTime, 1);
    ASSERT_TRUE(read(moved.exceptionLink, copy));
    EXPECT_EQ(copy.date, ymd(2026, 5, 1));
    EXPECT_EQ(scriptOf(copy.id), std::vector<std::string>{"1:go"});
    ASSERT_TRUE(read(copy.id + 1, history));
    EXPECT_EQ(history.completed, 1);
    EXPECT_EQ(history.date, ymd(2026, 4, 2));
}

// Another process holding the store's write lock makes every write fail for the moment.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &m_db);
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~StoreLock() { release(); }
    void release() {
        if (m_db == nullptr) return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

TEST_F(ScheduleWriterTest, AFailedWriteIsRetriedAndNeverFiresTwice) {
    ScheduleRecord t = task("Custom", 2026, 3, 2, 9, 0);
    t.every = 1;
    t.everyType = "day(s)";
    const std::int32_t id = addTask(t);
    schedule.record().id = id;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);

    const std::int64_t rec = schedule.recordNumber();
    const ScheduleRecord fired = schedule.record();
    StoreLock lock(m_dir / "CM97.TPS");
    EXPECT_FALSE(writer.rescheduleAfterRun(DueMoment::of(schedule.record()), false));
    EXPECT_EQ(writer.lastError().code, StoreCode::kFileLocked);
    EXPECT_TRUE(writer.awaitsWrite(rec, fired));
    lock.release();

    ScheduleRecord stale;
    ASSERT_TRUE(read(id, stale));
    EXPECT_EQ(stale.date, ymd(2026, 3, 2));
    clock.set(Moment{ymd(2026, 3, 2), hm(9, 5)});  // a later tick: the clock has moved on
    ASSERT_TRUE(writer.retryPending()) << writer.lastError().text;
    EXPECT_FALSE(writer.awaitsWrite(rec, fired));
    EXPECT_EQ(writer.pendingCount(), 0u);

    const std::vector<ScheduleRecord> all = allTasks();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].date, ymd(2026, 3, 3));
    EXPECT_EQ(all[1].completed, 1);
    EXPECT_EQ(all[1].date, ymd(2026, 3, 2));
}

// The recurrence's own warning never waits with the store held: it is shown once, when the
// write is through.
TEST_F(ScheduleWriterTest, ABoxOfTheRescheduleIsShownOnceTheWriteIsThrough) {
    ScheduleRecord t = task("Custom", 2026, 3, 2, 9, 0);
    t.every = 1;
    t.everyType = "fortnight(s)";
    const std::int32_t id = addTask(t);
    schedule.record().id = id;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
    StoreLock lock(m_dir / "CM97.TPS");
    EXPECT_FALSE(writer.rescheduleAfterRun(DueMoment::of(schedule.record()), false));
    EXPECT_FALSE(writer.retryPending());
    EXPECT_TRUE(runtime.boxes().empty());
    lock.release();
    ASSERT_TRUE(writer.retryPending()) << writer.lastError().text;
    ASSERT_EQ(runtime.boxes().size(), 1u);
    EXPECT_EQ(runtime.lastBox().request.title, Recurrence::kInvalidUnitsTitle);
}

// A deleter that cannot delete yet: the Once task stays pending until it can.
class RefusingDeleter final : public TaskDeleter {
public:
    explicit RefusingDeleter(TaskDeleter& real) : m_real(real) {}
    bool deleteTask(const ScheduleRecord& task) override { return refuse ? false : m_real.deleteTask(task); }
    const StoreError& lastError() const override { return m_error; }
    bool refuse = true;

private:
    TaskDeleter& m_real;
    StoreError m_error = StoreError::make(StoreCode::kFileLocked, "locked");
};

TEST_F(ScheduleWriterTest, AOnceTaskThatCannotBeDeletedYetIsRetried) {
    RefusingDeleter refusing(deleter);
    ScheduleWriter w(schedule, scripting, refusing, holidays, clock, runtime);
    const std::int32_t id = addTask(task("Once", 2026, 3, 2));
    schedule.record().id = id;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
    const std::int64_t rec = schedule.recordNumber();
    const ScheduleRecord fired = schedule.record();
    EXPECT_FALSE(w.rescheduleAfterRun(DueMoment::of(schedule.record()), false));
    EXPECT_TRUE(w.awaitsWrite(rec, fired));
    EXPECT_EQ(allTasks().size(), 1u);  // no history before the task is gone

    EXPECT_FALSE(w.retryPending());
    refusing.refuse = false;
    EXPECT_TRUE(w.retryPending());
    const std::vector<ScheduleRecord> all = allTasks();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].completed, 1);
    EXPECT_EQ(all[0].disabled, 1);
}

// The task tables as another station opens them.
struct StationTables {
    Table<ScheduleRecord> schedule{scheduleLayout(), "cm97\\!s"};
    Table<ScriptingRecord> scripting{scriptingLayout(), "CM97\\!Script"};
    Table<LinkRecord> links{linkLayout(), "CM97\\!Link"};
    bool open() { return schedule.open() == 0 && scripting.open() == 0 && links.open() == 0; }
    bool read(std::int32_t id) {
        schedule.record().id = id;
        return schedule.get(keyPlace(ScheduleKey::ID)) == 0;
    }
};

// What another station does to task 1 while the monitor's reschedule waits to be written.
struct StationCase {
    const char* what;
    const char* scheduleType;
    std::function<bool(StationTables&)> change;
    // The task with ID 1 as the other station left it; empty: it is gone.
    std::function<void(const ScheduleRecord&)> check;
};

bool editTask(StationTables& s, bool move) {
    if (!s.read(1)) return false;
    s.schedule.record().description = "Back up the ledger twice";
    s.schedule.record().command = "";
    if (move) s.schedule.record().date = Date::fromYmd(2026, 3, 10);
    return s.schedule.put() == 0;
}

// Task 1 deleted with its script, and a new task added that takes ID 1 again.
bool replaceTask(StationTables& s) {
    StoreError error;
    if (deleteScheduleCascade(s.schedule, s.scripting, s.links, 1, error) != 0) return false;
    ScheduleRecord fresh;
    fresh.taskType = "Display Message";
    fresh.scheduleType = "Once";
    fresh.description = "Water the plants";
    fresh.date = Date::fromYmd(2026, 3, 2);
    fresh.time = Time::fromHms(9, 0);
    return ScheduleWriter::addScheduleWithNextId(s.schedule, fresh) == 1;
}

class OtherStationTest : public ScheduleWriterTest, public ::testing::WithParamInterface<StationCase> {};

// The monitor's write fails while the other station holds the store, without the store's
// 2-second wait; the other station then changes task 1 and commits; the retried write applies
// to the row as it is now.
TEST_P(OtherStationTest, TheRetriedRescheduleLeavesTheOtherStationsVersion) {
    const StationCase& c = GetParam();
    ScheduleRecord t = task(c.scheduleType, 2026, 3, 2, 9, 0);
    t.every = 1;
    t.everyType = "day(s)";
    t.command = "backup --all";
    ASSERT_EQ(addTask(t), 1);
    addScriptItem(1, 1, "old");
    schedule.record().id = 1;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
    const std::int64_t rec = schedule.recordNumber();
    const ScheduleRecord fired = schedule.record();

    Child station([&](int report, int go) {
        StationTables s;
        if (!s.open()) _exit(2);
        Transaction holding({&s.schedule, &s.scripting, &s.links});
        if (!holding.begin()) _exit(2);
        Child::signal(report);
        Child::await(go);
        if (!c.change(s) || !holding.commit()) _exit(3);
        Child::signal(report);
        Child::await(go);
    });
    ASSERT_TRUE(station.waitFor());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(writer.rescheduleAfterRun(DueMoment::of(schedule.record()), false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(writer.lastError().code, StoreCode::kFileLocked);
    EXPECT_TRUE(writer.awaitsWrite(rec, fired));

    station.go();
    ASSERT_TRUE(station.waitFor()) << "the other station failed";
    ASSERT_TRUE(writer.retryPending()) << writer.lastError().text;
    EXPECT_TRUE(writer.retryPending());
    station.go();
    EXPECT_EQ(station.finish(), 0);

    ScheduleRecord now;
    const bool present = read(1, now);
    c.check(present ? now : ScheduleRecord{});
    if (now.description == "Water the plants") {
        EXPECT_TRUE(scriptOf(1).empty());  // nothing of the old task
    }
    // The occurrence that ran is recorded once, as it ran.
    std::vector<ScheduleRecord> history;
    for (const ScheduleRecord& r : allTasks())
        if (r.completed) history.push_back(r);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].id, 2);
    EXPECT_EQ(history[0].date, ymd(2026, 3, 2));
    EXPECT_EQ(history[0].description, "Back up the ledger");
}

INSTANTIATE_TEST_SUITE_P(ScheduleWriter, OtherStationTest,
                         ::testing::Values(StationCase{"edited: moved on with the other station's fields", "Custom",
                                                       [](StationTables& s) { return editTask(s, false); },
                                                       [](const ScheduleRecord& r) {
                                                           EXPECT_EQ(r.date, Date::fromYmd(2026, 3, 3));
                                                           EXPECT_EQ(r.description, "Back up the ledger twice");
                                                           EXPECT_EQ(r.command, "");
                                                           EXPECT_EQ(r.message, "Use the blue disk.");
                                                       }},
                                           StationCase{"edited and moved: its version stands", "Custom",
                                                       [](StationTables& s) { return editTask(s, true); },
                                                       [](const ScheduleRecord& r) {
                                                           EXPECT_EQ(r.date, Date::fromYmd(2026, 3, 10));
                                                           EXPECT_EQ(r.description, "Back up the ledger twice");
                                                           EXPECT_EQ(r.lastRunDate, 0);
                                                       }},
                                           StationCase{"replaced under the same ID", "Custom", replaceTask,
                                                       [](const ScheduleRecord& r) {
                                                           EXPECT_EQ(r.description, "Water the plants");
                                                           EXPECT_EQ(r.date, Date::fromYmd(2026, 3, 2));
                                                           EXPECT_EQ(r.command, "");
                                                       }},
                                           StationCase{"a finished Once task replaced under the same ID", "Once",
                                                       replaceTask,
                                                       [](const ScheduleRecord& r) {
                                                           EXPECT_EQ(r.description, "Water the plants");
                                                           EXPECT_EQ(r.completed, 0);
                                                       }}),
                         [](const ::testing::TestParamInfo<StationCase>& testInfo) {
                             std::string name;
                             for (const char* p = testInfo.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace cm::test
