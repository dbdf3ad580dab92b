#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <sqlite3.h>

#include <variant>
#include <vector>

#include "base/case_fold.h"
#include "base/fixed_text.h"
#include "store/layout.h"
#include "store/store_check.h"
#include "store/store_connection.h"
#include "store/table_handle.h"
#include "store/table_name.h"
#include "store/table_sql.h"
#include "store/tables/schedule_record.h"
#include "store/transaction.h"

#include "bench_folders.h"

namespace {

using ScheduleTable = cm::Table<cm::ScheduleRecord>;
constexpr const char* kScheduleName = "cm97\\!s";

using cm::bench::folders;

void fillTask(cm::ScheduleRecord& r, std::int32_t id, std::mt19937& random) {
    static const char* const categories[] = {"Work", "Home", "Backup", "Reports", "Mail", "Billing", "Music", "Admin"};
    r = {};
    r.id = id;
    r.taskType = "Run Program";
    r.category = categories[random() % 8];
    r.description = "Task " + std::to_string(random() % 100000);
    r.command = "/usr/bin/backup --all";
    r.scheduleType = "Day of Week";
    r.disabled = random() % 10 == 0;
    r.date = 80000 + static_cast<std::int32_t>(random() % 2000);
    r.time = static_cast<std::int32_t>(random() % 8640000);
    r.message = "Remember the milk";
}

// The data folder of a Schedule store with that many rows, built in one transaction.
std::filesystem::path scheduleStore(int rows) {
    static std::map<int, std::filesystem::path> built;
    if (auto it = built.find(rows); it != built.end()) return it->second;
    const auto folder = folders().folder("rows" + std::to_string(rows));
    cm::StoreFiles::setDataFolder(folder);
    ScheduleTable t(cm::scheduleLayout(), kScheduleName);
    cm::bench::must(t.create(), "t.create()");
    cm::bench::must(t.open(), "t.open()");
    std::mt19937 random(1);
    cm::Transaction tx({&t});
    cm::bench::must(tx.begin(), "tx.begin()");
    for (int i = 1; i <= rows; ++i) {
        fillTask(t.record(), i, random);
        cm::bench::must(t.add(), "t.add()");
    }
    cm::bench::must(tx.commit(), "tx.commit()");
    built[rows] = folder;
    return folder;
}

double& firstDueBaselineNs() {
    static double ns = 0;
    return ns;
}

// The monitor's question every tick: the first task along SCH:KeyDateEnabled.
void BM_FirstDueTask(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    cm::StoreFiles::setDataFolder(scheduleStore(rows));
    ScheduleTable t(cm::scheduleLayout(), kScheduleName);
    if (t.open() != 0) state.SkipWithError(t.lastError().text.c_str());
    const int key = cm::keyPlace(cm::ScheduleKey::DateEnabled);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cm::bench::must(t.set(key), "t.set(key)");
        if (t.next() != 0) state.SkipWithError("no first record");
        benchmark::DoNotOptimize(t.record().date);
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    if (rows == 1000) firstDueBaselineNs() = ns;
    // Against the 10^3-row store measured earlier in this run; must stay under 3.
    if (rows > 1000 && firstDueBaselineNs() > 0) state.counters["ratio_to_1e3"] = ns / firstDueBaselineNs();
}
BENCHMARK(BM_FirstDueTask)->Arg(1000)->Arg(100000)->Arg(1000000);

constexpr int kAddRows = 100000;
// A bulk writer commits when about this long has passed, so a progress window behind it still
// ticks several times a second, whatever one row costs on this machine.
constexpr auto kBatchTime = std::chrono::milliseconds(100);

// The rows every add bench writes, made before the clock starts.
const std::vector<cm::ScheduleRecord>& addRows() {
    static const std::vector<cm::ScheduleRecord> rows = [] {
        std::vector<cm::ScheduleRecord> out(kAddRows);
        std::mt19937 random(2);
        for (int i = 0; i < kAddRows; ++i) fillTask(out[static_cast<std::size_t>(i)], i + 1, random);
        return out;
    }();
    return rows;
}

// A new, empty Schedule store in a folder of its own for each repetition, removed after it.
class FreshStore {
public:
    FreshStore() {
        static int made = 0;
        m_folder = folders().folder("add" + std::to_string(++made));
        cm::StoreConnection::closeIdle();
        cm::StoreFiles::setDataFolder(m_folder);
    }
    ~FreshStore() {
        cm::StoreConnection::closeIdle();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    std::filesystem::path file() const { return m_folder / std::string(cm::StoreFiles::kStoreFile); }

private:
    std::filesystem::path m_folder;
};

std::map<std::string, double>& addSeconds() {
    static std::map<std::string, double> m;
    return m;
}

void reportAdds(benchmark::State& state, const std::string& name, double seconds, std::int64_t batches) {
    state.SetItemsProcessed(state.iterations() * kAddRows);
    state.counters["batches"] = static_cast<double>(batches) / static_cast<double>(state.iterations());
    addSeconds()[name] = seconds;
    if (name != "raw" && addSeconds().count("raw"))
        state.counters["ratio_to_raw_sqlite"] = seconds / addSeconds()["raw"];
}

// The baseline: the same rows into the same schema (table, 13 key indexes, the same collation
// and pragmas) through one prepared INSERT of SQLite's own API, committed by the same clock.
void BM_Add1e5RawSqlite(benchmark::State& state) {
    const auto& rows = addRows();
    const cm::Layout& layout = cm::scheduleLayout();
    // The values exactly as the store binds them.
    std::vector<std::vector<cm::FieldValue>> values(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const cm::FieldDef& f : layout.fields) {
            if (f.type == cm::FieldType::Memo)
                values[i].emplace_back(cm::FixedText::cut(f.getText(&rows[i]), static_cast<std::size_t>(f.width)));
            else if (f.isText())
                values[i].emplace_back(cm::FixedText::stored(f.getText(&rows[i]), static_cast<std::size_t>(f.width)));
            else
                values[i].emplace_back(f.getInt(&rows[i]));
        }
    double seconds = 0;
    std::int64_t batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshStore store;
        std::string table;
        {
            ScheduleTable t(layout, kScheduleName);
            if (t.create() != 0) state.SkipWithError(t.lastError().text.c_str());
            table = t.tableName();
            t.close();
        }
        cm::StoreConnection::closeIdle();
        sqlite3* db = nullptr;
        sqlite3_open_v2(store.file().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_create_collation(db, cm::StoreConnection::kCollation, SQLITE_UTF8, nullptr,
                                 [](void*, int la, const void* a, int lb, const void* b) {
                                     return cm::CaseFold::compare(
                                         std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(la)),
                                         std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lb)));
                                 });
        sqlite3_exec(db,
                     ("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-" +
                      std::to_string(cm::StoreConnection::kDefaultCacheKiB))
                         .c_str(),
                     nullptr, nullptr, nullptr);
        const cm::TableSql sql(layout, table);
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v3(db, sql.insert().c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        auto batchEnd = start + kBatchTime;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& row : values) {
            int index = 1;
            for (const cm::FieldValue& v : row) {
                if (const auto* text = std::get_if<std::string>(&v))
                    sqlite3_bind_text(insert, index++, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_int64(insert, index++, std::get<std::int64_t>(v));
            }
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(insert);
            if (std::chrono::steady_clock::now() >= batchEnd) {
                sqlite3_exec(db, "COMMIT; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                ++batches;
                batchEnd = std::chrono::steady_clock::now() + kBatchTime;
            }
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
        ++batches;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    reportAdds(state, "raw", seconds / static_cast<double>(state.iterations()), batches);
}
BENCHMARK(BM_Add1e5RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The store's streaming adds, a batch committed when about 100 ms have passed; every add is
// checked, so a bench that writes nothing cannot pass for a fast one.
void BM_Add1e5Streaming(benchmark::State& state) {
    const auto& rows = addRows();
    double seconds = 0;
    std::int64_t batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshStore store;
        ScheduleTable t(cm::scheduleLayout(), kScheduleName);
        if (t.create() != 0 || t.open() != 0) state.SkipWithError(t.lastError().text.c_str());
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        auto batchEnd = start + kBatchTime;
        cm::bench::must(t.stream(), "t.stream()");
        for (const cm::ScheduleRecord& row : rows) {
            t.record() = row;
            if (t.add() != 0) {
                state.SkipWithError(t.lastError().text.c_str());
                break;
            }
            if (std::chrono::steady_clock::now() >= batchEnd) {
                if (t.flush() != 0) state.SkipWithError(t.lastError().text.c_str());
                ++batches;
                cm::bench::must(t.stream(), "t.stream()");
                batchEnd = std::chrono::steady_clock::now() + kBatchTime;
            }
        }
        if (t.flush() != 0) state.SkipWithError(t.lastError().text.c_str());
        ++batches;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        if (t.records() != kAddRows) state.SkipWithError("the store does not hold every row added");
        t.close();
        state.ResumeTiming();
    }
    reportAdds(state, "streaming", seconds / static_cast<double>(state.iterations()), batches);
}
BENCHMARK(BM_Add1e5Streaming)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Each add in a transaction of its own, as a form's save does.
void BM_Add1e5OnePerTransaction(benchmark::State& state) {
    const auto& rows = addRows();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshStore store;
        ScheduleTable t(cm::scheduleLayout(), kScheduleName);
        if (t.create() != 0 || t.open() != 0) state.SkipWithError(t.lastError().text.c_str());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const cm::ScheduleRecord& row : rows) {
            cm::Transaction tx({&t});
            t.record() = row;
            if (!tx.begin() || t.add() != 0 || !tx.commit()) {
                state.SkipWithError("an add failed");
                break;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (t.records() != kAddRows) state.SkipWithError("the store does not hold every row added");
        t.close();
        state.ResumeTiming();
    }
    reportAdds(state, "single", seconds / static_cast<double>(state.iterations()), state.iterations() * kAddRows);
}
BENCHMARK(BM_Add1e5OnePerTransaction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

double& rawWalkNs() {
    static double ns = 0;
    return ns;
}

// The yardstick of a walk: one statement stepping through the same rows in the same order,
// reading every column, on a connection of its own.
void BM_WalkCategory1e5RawSqlite(benchmark::State& state) {
    const auto file = scheduleStore(100000) / cm::StoreFiles::kStoreFile;
    const cm::TableSql sql(cm::scheduleLayout(), "s");
    const int key = cm::keyPlace(cm::ScheduleKey::Category);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_create_collation(db, cm::StoreConnection::kCollation, SQLITE_UTF8, nullptr,
                             [](void*, int la, const void* a, int lb, const void* b) {
                                 return cm::CaseFold::compare(
                                     std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(la)),
                                     std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lb)));
                             });
    sqlite3_exec(db, ("PRAGMA cache_size=-" + std::to_string(cm::StoreConnection::kDefaultCacheKiB)).c_str(), nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* walk = nullptr;
    if (sqlite3_prepare_v2(db, sql.walkStart(key, true).c_str(), -1, &walk, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(walk);
    std::int64_t seen = 0;
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sqlite3_bind_int64(walk, 1, -1);  // no limit
        while (sqlite3_step(walk) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(walk, c) == SQLITE_TEXT) {
                    benchmark::DoNotOptimize(sqlite3_column_text(walk, c));
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(walk, c));
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_int64(walk, c));
                }
            }
            ++seen;
        }
        sqlite3_reset(walk);
    }
    rawWalkNs() = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(walk);
    sqlite3_close(db);
    state.SetItemsProcessed(seen);
}
BENCHMARK(BM_WalkCategory1e5RawSqlite)->Unit(benchmark::kMillisecond);

// A whole walk along a key with next(); ratio_to_raw_sqlite is against the statement above,
// measured in the same run.
void BM_WalkCategory1e5(benchmark::State& state) {
    cm::StoreFiles::setDataFolder(scheduleStore(100000));
    ScheduleTable t(cm::scheduleLayout(), kScheduleName);
    cm::bench::must(t.open(), "t.open()");
    const int key = cm::keyPlace(cm::ScheduleKey::Category);
    std::int64_t seen = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cm::bench::must(t.set(key), "t.set(key)");
        while (t.next() == 0) ++seen;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    if (seen != 100000 * state.iterations()) state.SkipWithError("the walk missed rows");
    if (rawWalkNs() > 0) state.counters["ratio_to_raw_sqlite"] = ns / rawWalkNs();
    state.SetItemsProcessed(seen);
}
BENCHMARK(BM_WalkCategory1e5)->Unit(benchmark::kMillisecond);

// The start-up check of a store: SQLite's quick check through a private read-only connection.
void BM_QuickCheck(benchmark::State& state) {
    const auto file = scheduleStore(static_cast<int>(state.range(0))) / cm::StoreFiles::kStoreFile;
    cm::StoreConnection::closeIdle();
    for (auto _ : state) {
        const cm::StoreHealth health = cm::StoreCheck::quick(file);
        if (!health.ok) state.SkipWithError("the store reads as damaged");
    }
}
BENCHMARK(BM_QuickCheck)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
