// The monitor when the store or the system gets in its way: another station holding or changing
// the store, reads that fail, programs that end.
#include "engine/monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <sqlite3.h>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

#include "base/picture.h"
#include "engine/advance_warning.h"
#include "engine/monitor_fixture.h"
#include "platform/posix/posix_process_launcher.h"
#include "base/version.h"
#include "store/transaction.h"
#include "support/child_process.h"

namespace cm {
namespace {

using namespace std::chrono_literals;
using test::Child;
using test::MonitorFixture;
using Strings = std::vector<std::string>;

const std::int32_t kToday = Date::fromYmd(2026, 3, 2);

class MonitorResilienceTest : public MonitorFixture {};
TEST_F(MonitorResilienceTest, FailedRescheduleWriteNeverFiresTheOccurrenceTwice) {
    ScheduleRecord once = task("Once", 2026, 3, 2, 9, 0);
    once.command = "once";
    const std::int32_t onceId = addTask(once);
    ScheduleRecord later = daily(2026, 3, 2, 9, 0);
    later.time = Time::fromHms(9, 0, 30);
    later.command = "later";
    addTask(later);
    flaky.failures = 2;

    monitor.tick();  // fires; the delete fails
    clock.advanceSeconds(2);
    monitor.tick();  // the retry fails; the stale row is passed over
    EXPECT_EQ(programsRun(), Strings{"once"});
    ScheduleRecord r;
    EXPECT_TRUE(read(onceId, r));

    clock.advanceSeconds(30);
    monitor.tick();  // the retry succeeds, then the next task fires
    EXPECT_EQ(programsRun(), (Strings{"once", "later"}));
    EXPECT_FALSE(read(onceId, r));
    EXPECT_EQ(monitorWriter.pendingCount(), 0u);
    ASSERT_EQ(history().size(), 2u);
}

// Another station holds the store: both due tasks fire on consecutive ticks without the store's
// 2-second wait, the history removal waits quietly, and the tick after the store is free
// writes both moves, tells the lists and removes the old history.
TEST_F(MonitorResilienceTest, ATickNeverWaitsForAStoreAnotherStationHolds) {
    ScheduleRecord first = daily(2026, 3, 2);
    first.command = "first";
    ScheduleRecord second = first;
    second.command = "second";
    addTask(first);
    addTask(second);
    ScheduleRecord old = daily(2026, 2, 1);  // history due for removal
    old.disabled = old.completed = 1;
    addTask(old);
    settings.historyExpires = 7;
    Child station([](int report, int go) {
        Table<ScheduleRecord> other(scheduleLayout(), "cm97\\!s");
        if (other.open() != 0) _exit(2);
        Transaction holding({&other});
        if (!holding.begin()) _exit(2);
        Child::signal(report);
        Child::await(go);
    });
    ASSERT_TRUE(station.waitFor());

    for (const char* program : {"first", "second"}) {
        const auto start = std::chrono::steady_clock::now();
        monitor.tick();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms) << program;
        EXPECT_EQ(programsRun().back(), program);
        clock.advanceSeconds(1);
    }
    EXPECT_EQ(monitorWriter.pendingCount(), 2u);
    monitor.tick();  // nothing else is due; the rows that ran are passed over
    EXPECT_EQ(programsRun().size(), 2u);
    EXPECT_EQ(history().size(), 1u);  // the removal waits too, without a word
    EXPECT_TRUE(runtime.boxes().empty());
    const int posts = scheduleChangedPosts();

    station.go();
    EXPECT_EQ(station.finish(), 0);
    monitor.tick();
    EXPECT_EQ(monitorWriter.pendingCount(), 0u);
    EXPECT_GE(scheduleChangedPosts(), posts + 1);
    const std::vector<ScheduleRecord> kept = history();
    ASSERT_EQ(kept.size(), 2u);
    for (const ScheduleRecord& r : kept) EXPECT_EQ(r.date, kToday);
    for (const ScheduleRecord& r : allTasks())
        if (!r.completed) {
            EXPECT_EQ(r.date, Date::fromYmd(2026, 3, 3)) << r.command;
        }
}

// While "Confirm Task" waits for its answer another station moves the task and renames it:
// the occurrence still runs as it was read, and the other station's version stands.
TEST_F(MonitorResilienceTest, AnotherStationsChangeWhileAQuestionIsOpenStands) {
    ScheduleRecord t = daily(2026, 3, 2);
    t.userSkip = 1;
    ASSERT_EQ(addTask(t), 1);
    runtime.answerNext(Button::Yes);
    runtime.whileShown = [](const MessageBoxRequest&) {
        Child station([](int, int) {
            Table<ScheduleRecord> other(scheduleLayout(), "cm97\\!s");
            other.record().id = 1;
            if (other.open() != 0 || other.get(keyPlace(ScheduleKey::ID)) != 0) _exit(2);
            other.record().description = "Moved by B";
            other.record().date = Date::fromYmd(2026, 3, 9);
            if (other.put() != 0) _exit(3);
        });
        EXPECT_EQ(station.finish(), 0);
    };
    monitor.tick();
    runtime.whileShown = nullptr;

    EXPECT_EQ(boxesTitled("Confirm Task"), 1);
    EXPECT_EQ(programsRun(), Strings{"backup --all"});
    ScheduleRecord now;
    ASSERT_TRUE(read(1, now));
    EXPECT_EQ(now.description, "Moved by B");
    EXPECT_EQ(now.date, Date::fromYmd(2026, 3, 9));
    const std::vector<ScheduleRecord> ran = history();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].date, kToday);
    EXPECT_EQ(ran[0].description, "Back up the ledger");
}

// The advance warning's mark goes onto the row as it is once the box is closed: a rename made
// by another station meanwhile stays.
TEST_F(MonitorResilienceTest, AnAdvanceWarningMarksTheRowAsItIsNow) {
    ScheduleRecord t = daily(2026, 3, 3);
    t.advanceWarnDate = kToday;
    t.advanceWarnTime = Time::fromHms(8, 0);
    ASSERT_EQ(addTask(t), 1);
    runtime.whileShown = [](const MessageBoxRequest&) {
        Child station([](int, int) {
            Table<ScheduleRecord> other(scheduleLayout(), "cm97\\!s");
            other.record().id = 1;
            if (other.open() != 0 || other.get(keyPlace(ScheduleKey::ID)) != 0) _exit(2);
            other.record().description = "Renamed by B";
            if (other.put() != 0) _exit(3);
        });
        EXPECT_EQ(station.finish(), 0);
    };
    monitor.tick();
    runtime.whileShown = nullptr;

    EXPECT_EQ(boxesTitled("Advanced Warning"), 1);
    ScheduleRecord now;
    ASSERT_TRUE(read(1, now));
    EXPECT_EQ(now.description, "Renamed by B");
    EXPECT_EQ(now.advanceWarned, 1);
    monitor.tick();
    EXPECT_EQ(boxesTitled("Advanced Warning"), 1);
}

// Renames the task table from a second connection, so the monitor's reads fail as they would on
// a store another program broke.
void renameTaskTable(const std::filesystem::path& store, const char* from, const char* to) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(
        db, "CMKEY", SQLITE_UTF8, nullptr, [](void*, int la, const void* a, int lb, const void* b) {
            return std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(la))
                .compare(std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lb)));
        });
    const std::string sql = std::string("ALTER TABLE ") + from + " RENAME TO " + to;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(MonitorResilienceTest, FailingDueReadIsShownOnceAndLoggedUntilItReadsAgain) {
    addTask(daily(2026, 3, 3));
    const auto store = m_dir.path() / "CM97.TPS";
    renameTaskTable(store, "s", "s_gone");

    for (int i = 0; i < 3; ++i) monitor.tick();
    EXPECT_EQ(boxesTitled("File Load Error"), 1);
    EXPECT_TRUE(monitor.dueReadFailing());
    int logged = 0;
    for (const std::string& e : events()) logged += e.rfind(std::string(Monitor::kReadErrorEvent) + "|", 0) == 0;
    EXPECT_EQ(logged, 1);

    renameTaskTable(store, "s_gone", "s");
    monitor.tick();
    EXPECT_FALSE(monitor.dueReadFailing());
    EXPECT_EQ(boxesTitled("File Load Error"), 1);
    renameTaskTable(store, "s", "s_gone");
    monitor.tick();
    EXPECT_EQ(boxesTitled("File Load Error"), 2);
    renameTaskTable(store, "s_gone", "s");
}

// Our children that have ended but not been reaped, from /proc.
int zombieChildren() {
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // "pid (comm) state ppid ...": the command name may hold blanks and parentheses.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        std::istringstream rest(stat.substr(close + 1));
        rest >> state >> parent;
        zombies += state == 'Z' && parent == getpid();
    }
    return zombies;
}

class MonitorReapTest : public test::BasicMonitorFixture<PosixProcessLauncher> {};

TEST_F(MonitorReapTest, AFinishedProgramLeavesNoZombieAfterTheNextTicks) {
    ScheduleRecord t = daily(2026, 3, 2);
    t.command = "true";
    addTask(t);
    ASSERT_EQ(zombieChildren(), 0);

    monitor.tick();
    ASSERT_TRUE(runtime.boxes().empty()) << "the program did not start";
    for (int i = 0; i < 500 && zombieChildren() == 0; ++i) std::this_thread::sleep_for(10ms);
    monitor.tick();
    monitor.tick();

    EXPECT_EQ(zombieChildren(), 0);
}

}  // namespace
}  // namespace cm
