#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/schedule_writer.h"
#include "store/change_stamp.h"
#include "store/identifier_assigner.h"
#include "store/table_registry.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/transaction.h"
#include "store/warning_reporter.h"
#include "store_fixture.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"

namespace cm::test {
namespace {

using Clock = std::chrono::steady_clock;

class CrashTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        PersonTable t(personLayout(), kPersonName);
        ASSERT_EQ(t.create(), 0);
        ASSERT_EQ(t.open(), 0);
        addPerson(t, "N1", 1, "C1");
        t.close();
        StoreConnection::closeIdle();
    }
};

// Each transaction adds record n and rewrites record n-1, then reports n as committed.
void writeUntilKilled(int report) {
    PersonTable t(personLayout(), kPersonName);
    if (t.open() != 0 || t.set(0) != 0 || t.previous() != 0) _exit(2);
    for (std::int32_t n = t.record().number + 1;; ++n) {
        Transaction tx({&t});
        if (!tx.begin()) _exit(2);
        t.clear();
        t.record() = {"N" + std::to_string(n), n, "C" + std::to_string(n), n, 1, std::string(50, 'x')};
        if (t.add() != 0) _exit(2);
        t.record().number = n - 1;
        if (t.get(0) != 0) _exit(2);
        t.record().city = "P" + std::to_string(n);
        if (t.put() != 0 || !tx.commit()) _exit(2);
        if (write(report, &n, sizeof n) != sizeof n) _exit(2);
    }
}

// Runs writer in a child process, kills it after a few milliseconds and collects the numbers it
// reported as committed before it died.
void killMidway(void (*writer)(int report), std::mt19937& random, int round, std::vector<std::int32_t>& committed) {
    Child child([writer](int report, int) { writer(report); });
    ASSERT_GT(child.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    kill(child.pid, SIGKILL);
    std::int32_t n = 0;
    while (read(child.toParent, &n, sizeof n) == sizeof n) committed.push_back(n);
    int status = 0;
    waitpid(child.pid, &status, 0);
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
}

TEST_F(CrashTest, KilledWritersLoseNoCommittedChangeAndLeaveNoPartialOne) {
    std::mt19937 random(42);
    const auto deadline = Clock::now() + std::chrono::milliseconds(2500);
    int rounds = 0;
    std::int32_t lastReported = 1;
    while (Clock::now() < deadline && rounds < 60) {
        ++rounds;
        std::vector<std::int32_t> committed;
        ASSERT_NO_FATAL_FAILURE(killMidway(writeUntilKilled, random, rounds, committed));
        PersonTable t(personLayout(), kPersonName);
        ASSERT_EQ(t.open(), 0) << t.lastError().text;
        {
            Query check(*t.connection(), "PRAGMA integrity_check");
            ASSERT_EQ(check.step(), Query::Step::Row);
            ASSERT_EQ(check.columnText(0), "ok") << "round " << rounds;
        }
        for (std::int32_t n : committed) {
            t.record().number = n;
            ASSERT_EQ(t.get(0), 0) << "committed record " << n << " lost in round " << rounds;
            lastReported = n;
        }
        // Every row is whole: its own values, and the rewrite of n-1 exactly when n exists.
        ASSERT_EQ(t.set(0), 0);
        std::int32_t expected = 1;
        std::vector<std::string> cities;
        while (t.next() == 0) {
            ASSERT_EQ(t.record().number, expected++);
            ASSERT_EQ(t.record().name, "N" + std::to_string(t.record().number));
            cities.push_back(t.record().city);
        }
        for (std::size_t i = 0; i < cities.size(); ++i) {
            const std::string rewritten = "P" + std::to_string(i + 2);
            ASSERT_EQ(cities[i], i + 1 < cities.size() ? rewritten : "C" + std::to_string(i + 1)) << "round " << rounds;
        }
        t.close();
        StoreConnection::closeIdle();
    }
    EXPECT_GT(lastReported, 1) << "no writer committed anything in " << rounds << " rounds";
}

constexpr const char* kScheduleName = "cm97\\!s";
constexpr const char* kScriptName = "CM97\\!Script";
constexpr const char* kWriterName = "Writer";

// Each round numbers and adds a task with its stamps, then two script steps with theirs, as
// the forms and the terminal do, and reports the task once both steps are in.
void addTasksUntilKilled(int report) {
    Table<ScheduleRecord> schedule(scheduleLayout(), kScheduleName);
    Table<ScriptingRecord> steps(scriptingLayout(), kScriptName);
    if (schedule.open() != 0 || steps.open() != 0) _exit(2);
    WarningReporter silent;
    FakeClock clock{2026, 3, 2, 9, 0};
    const ChangeStamp stamp(kWriterName, clock);
    for (;;) {
        ScheduleRecord task;
        task.description = "Added";
        const std::int32_t id = ScheduleWriter::addScheduleWithNextId(schedule, task, &stamp);
        if (id == 0) _exit(2);
        for (int n = 0; n < 2; ++n) {
            steps.clear();
            steps.record().id = id;
            steps.record().action = "Wait";
            IdentifierAssigner numbering(steps, IdentifierAssigner::kScriptingKey, silent);
            numbering.setStamp([&] { stamp.apply(steps.record()); });
            if (numbering.reserve() != IdentifierAssigner::Result::Reserved) _exit(2);
        }
        if (write(report, &id, sizeof id) != sizeof id) _exit(2);
    }
}

class AddCrashTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Table<ScheduleRecord> schedule(scheduleLayout(), kScheduleName);
        Table<ScriptingRecord> steps(scriptingLayout(), kScriptName);
        ASSERT_EQ(schedule.create(), 0) << schedule.lastError().text;
        ASSERT_EQ(steps.create(), 0) << steps.lastError().text;
        StoreConnection::closeIdle();
    }
};

TEST_F(AddCrashTest, KilledAddsLeaveWholeNumberedAndStampedRowsOnly) {
    std::mt19937 random(7);
    const auto deadline = Clock::now() + std::chrono::milliseconds(2500);
    int rounds = 0;
    std::int32_t lastReported = 0;
    while (Clock::now() < deadline && rounds < 60) {
        ++rounds;
        std::vector<std::int32_t> committed;
        ASSERT_NO_FATAL_FAILURE(killMidway(addTasksUntilKilled, random, rounds, committed));
        Table<ScheduleRecord> schedule(scheduleLayout(), kScheduleName);
        Table<ScriptingRecord> steps(scriptingLayout(), kScriptName);
        ASSERT_EQ(schedule.open(), 0) << schedule.lastError().text;
        ASSERT_EQ(steps.open(), 0) << steps.lastError().text;
        {
            Query check(*schedule.connection(), "PRAGMA integrity_check");
            ASSERT_EQ(check.step(), Query::Step::Row);
            ASSERT_EQ(check.columnText(0), "ok") << "round " << rounds;
        }
        // Tasks numbered 1, 2, 3... each with its stamps; no row without them.
        std::vector<std::int32_t> ids;
        ASSERT_EQ(schedule.set(keyPlace(ScheduleKey::ID)), 0);
        while (schedule.next() == 0) {
            const ScheduleRecord& t = schedule.record();
            ids.push_back(t.id);
            ASSERT_EQ(t.id, static_cast<std::int32_t>(ids.size())) << "round " << rounds;
            ASSERT_EQ(t.networkUser, kWriterName) << "task " << t.id << ", round " << rounds;
            ASSERT_NE(t.lastChangeDate, 0) << "task " << t.id << ", round " << rounds;
            ASSERT_EQ(t.originalId, t.id) << "round " << rounds;
        }
        for (std::int32_t id : committed) {
            ASSERT_LE(id, static_cast<std::int32_t>(ids.size())) << "committed task " << id << " lost";
            lastReported = id;
        }
        // Steps numbered 1, 2 within their task, stamped; a task killed before its steps were
        // all in keeps those it has.
        std::vector<int> stepsOf(ids.size() + 1, 0);
        ASSERT_EQ(steps.set(keyPlace(ScriptingKey::ID)), 0);
        while (steps.next() == 0) {
            const ScriptingRecord& step = steps.record();
            ASSERT_GE(step.id, 1);
            ASSERT_LE(step.id, static_cast<std::int32_t>(ids.size())) << "a step without its task";
            ASSERT_EQ(step.sequence, ++stepsOf[static_cast<std::size_t>(step.id)]) << "task " << step.id;
            ASSERT_EQ(step.networkUser, kWriterName) << "task " << step.id;
            ASSERT_NE(step.lastChangeDate, 0) << "task " << step.id;
            ASSERT_EQ(step.originalId, step.id);
        }
        for (std::int32_t id : committed) ASSERT_EQ(stepsOf[static_cast<std::size_t>(id)], 2) << "task " << id;
        for (int n : stepsOf) ASSERT_LE(n, 2);
        schedule.close();
        steps.close();
        StoreConnection::closeIdle();
    }
    EXPECT_GT(lastReported, 0) << "no writer committed anything in " << rounds << " rounds";
}

TEST_F(CrashTest, WatchDetectsAChangeByAnotherProcess) {
    Child child([](int report, int go) {
        Child::await(go);
        PersonTable t(personLayout(), kPersonName);
        t.record().number = 1;
        if (t.open() != 0 || t.get(0) != 0) _exit(2);
        t.record().city = "Child";
        if (t.put() != 0) _exit(2);
        Child::signal(report);
        Child::await(go);
    });
    PersonTable t(personLayout(), kPersonName);
    ASSERT_EQ(t.open(), 0);
    t.record().number = 1;
    ASSERT_EQ(t.get(0), 0);
    t.watch();
    child.go();
    ASSERT_TRUE(child.waitFor());
    t.record().city = "Parent";
    EXPECT_EQ(t.put(), 89);
    ASSERT_EQ(t.reget(t.position()), 0);
    EXPECT_EQ(t.record().city, "Child");
    child.go();
}

TEST_F(CrashTest, ATransactionGivesUpAfterTwoSecondsWhenAnotherProcessHoldsTheStore) {
    Child child([](int report, int go) {
        PersonTable t(personLayout(), kPersonName);
        if (t.open() != 0) _exit(2);
        Transaction tx({&t});
        if (!tx.begin()) _exit(2);
        Child::signal(report);
        Child::await(go);
    });
    ASSERT_TRUE(child.waitFor());
    PersonTable t(personLayout(), kPersonName);
    ASSERT_EQ(t.open(), 0);
    Transaction tx({&t});
    const auto start = Clock::now();
    EXPECT_FALSE(tx.begin());
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(tx.lastError().code, 32);
    EXPECT_NE(tx.lastError().text.find("locked"), std::string::npos) << tx.lastError().text;
    EXPECT_GE(waited, 1500);
    EXPECT_LT(waited, 10000);
    child.go();
}

TEST_F(CrashTest, AStoreLockedForAWhileOpensAfterRecoverWithoutAMessage) {
    Child child([](int report, int) {
        PersonTable t(personLayout(), kPersonName);
        if (t.open() != 0) _exit(2);
        // Exclusive locking keeps even readers out until this process ends.
        if (!t.connection()->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE Person SET rev = rev"))
            _exit(2);
        Child::signal(report);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        _exit(0);
    });
    ASSERT_TRUE(child.waitFor());
    FakeRuntime runtime;
    PersonTable t(personLayout(), kPersonName);
    EXPECT_TRUE(openOrCreateTable(t, runtime)) << t.lastError().text;
    EXPECT_TRUE(runtime.boxes().empty());
    EXPECT_FALSE(runtime.endedWith);
    EXPECT_EQ(t.records(), 1);
}

}  // namespace
}  // namespace cm::test
