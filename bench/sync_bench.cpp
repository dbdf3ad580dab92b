// Send and receive of a synchronization file with 10^4 tasks of 5 script items each, beside a
// plain SQLite copy of the same rows into the same tables and keys (INSERT ... SELECT in one
// transaction): the floor any copy of these rows pays. The ratio counter is the pass's time over
// that copy's, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/schedule_writer.h"
#include "ports/null_runtime.h"
#include "store/store_connection.h"
#include "store/table_handle.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/table_sql.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/transaction.h"
#include "sync/sync_run.h"

#include "bench_folders.h"

namespace {

namespace fs = std::filesystem;
using cm::bench::folders;

constexpr int kTasks = 10000;
constexpr int kScriptItems = 5;

// A store of kTasks tasks with their scripts, changed at changeDate.
fs::path buildStore(const std::string& name, std::int32_t changeDate) {
    const fs::path folder = folders().folder(name);
    cm::StoreFiles::setDataFolder(folder);
    cm::Table<cm::ScheduleRecord> schedule(cm::scheduleLayout(), "cm97\\!s");
    cm::Table<cm::ScriptingRecord> scripting(cm::scriptingLayout(), "CM97\\!Script");
    cm::bench::must(schedule.create(), "schedule.create()");
    cm::bench::must(scripting.create(), "scripting.create()");
    cm::bench::must(schedule.open(), "schedule.open()");
    cm::bench::must(scripting.open(), "scripting.open()");
    cm::Transaction tx({&schedule, &scripting});
    cm::bench::must(tx.begin(), "tx.begin()");
    for (int i = 1; i <= kTasks; ++i) {
        cm::ScheduleRecord& r = schedule.record();
        r = {};
        r.id = i;
        r.taskType = "Run Program";
        r.category = i % 2 ? "Work" : "Home";
        r.description = "Task " + std::to_string(i);
        r.command = "/usr/bin/backup --all";
        r.scheduleType = "Day of Week";
        r.date = 80000 + i % 700;
        r.time = (i * 977) % 8640000 + 1;
        r.networkUser = "ANN-PC";
        r.lastChangeDate = changeDate;
        r.lastChangeTime = 100;
        r.message = "Remember the milk";
        cm::bench::must(schedule.add(), "schedule.add()");
        for (int s = 1; s <= kScriptItems; ++s) {
            cm::ScriptingRecord& step = scripting.record();
            step = {};
            step.id = i;
            step.sequence = s;
            step.action = "Send Keystrokes";
            step.keyStrokes = "Dear Sir[ENTER]" + std::to_string(s);
            cm::bench::must(scripting.add(), "scripting.add()");
        }
    }
    cm::bench::must(tx.commit(), "tx.commit()");
    schedule.close();
    scripting.close();
    cm::StoreConnection::closeIdle();
    return folder;
}

void removeStoreFile(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
}

// The same rows copied by SQLite alone from one file into the given tables of another.
double plainCopySeconds(const fs::path& from, const std::string& fromSchedule, const std::string& fromScripting,
                        const fs::path& to, const std::string& toSchedule, const std::string& toScripting) {
    removeStoreFile(to);
    cm::StoreError error;
    auto c = cm::StoreConnection::open(to, true, error);
    c->exec("BEGIN");
    cm::TableHandle::createSchema(*c, cm::TableSql(cm::syncScheduleLayout(), toSchedule), 1, error);
    cm::TableHandle::createSchema(*c, cm::TableSql(cm::syncScriptingLayout(), toScripting), 1, error);
    c->exec("COMMIT");
    c->exec("ATTACH DATABASE '" + from.string() + "' AS src");
    const auto start = std::chrono::steady_clock::now();
    c->exec("BEGIN");
    c->exec("INSERT INTO main." + cm::TableSql::quote(toSchedule) + " SELECT * FROM src." +
            cm::TableSql::quote(fromSchedule));
    c->exec("INSERT INTO main." + cm::TableSql::quote(toScripting) + " SELECT * FROM src." +
            cm::TableSql::quote(fromScripting));
    c->exec("COMMIT");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c->exec("DETACH DATABASE src");
    c.reset();
    cm::StoreConnection::closeIdle();
    return seconds;
}

struct Stores {
    fs::path sender;
    fs::path receiverBase;
    fs::path file;
};

const Stores& stores() {
    static const Stores s = [] {
        cm::UpgradeManager::instance().reset();
        cm::registerTables();
        Stores out;
        out.sender = buildStore("sender", 80100);
        out.receiverBase = buildStore("receiver", 80000);  // older copies of every task
        out.file = folders().folder("media") / "x.SYN";
        return out;
    }();
    return s;
}

// Boxes go unanswered: the passes show none unless a store fails.
class QuietRuntime final : public cm::NullRuntime {
public:
    cm::Button messageBox(const cm::MessageBoxRequest&) override { return cm::Button::Ok; }
    void endProgram(std::string_view) override { std::abort(); }
};

void runPass(cm::SyncDirection direction, const fs::path& file) {
    QuietRuntime runtime;
    cm::SyncRun run(direction, runtime);
    if (!run.begin(file)) std::abort();
    while (!run.step().done) {
    }
    run.finish();
    cm::StoreConnection::closeIdle();
}

void BM_SyncSend(benchmark::State& state) {
    const Stores& s = stores();
    double total = 0;
    for (auto _ : state) {
        cm::StoreFiles::setDataFolder(s.sender);
        const auto start = std::chrono::steady_clock::now();
        runPass(cm::SyncDirection::Send, s.file);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double plain =
        plainCopySeconds(s.sender / "CM97.TPS", "s", "Script", folders().folder("plain") / "copy.SYN", "s", "scr");
    state.counters["plain_copy_ms"] = plain * 1000;
    state.counters["ratio_to_plain_copy"] = total / static_cast<double>(state.iterations()) / plain;
}
BENCHMARK(BM_SyncSend)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every incoming task replaces an older local copy: the deletes, the add under a new ID and the
// scripts, each task in a transaction of its own.
void BM_SyncReceive(benchmark::State& state) {
    const Stores& s = stores();
    cm::StoreFiles::setDataFolder(s.sender);
    runPass(cm::SyncDirection::Send, s.file);
    const fs::path receiver = folders().folder("receiving");
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeStoreFile(receiver / "CM97.TPS");
        fs::copy_file(s.receiverBase / "CM97.TPS", receiver / "CM97.TPS");
        cm::StoreFiles::setDataFolder(receiver);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        runPass(cm::SyncDirection::Receive, s.file);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double plain = plainCopySeconds(s.file, "s", "scr", folders().folder("plain") / "CM97.TPS", "s", "Script");
    state.counters["plain_copy_ms"] = plain * 1000;
    state.counters["ratio_to_plain_copy"] = total / static_cast<double>(state.iterations()) / plain;
}
BENCHMARK(BM_SyncReceive)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
