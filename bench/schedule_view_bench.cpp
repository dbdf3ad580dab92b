// The schedule list's first page and page down, and the schedule search, over 10^3 and 10^6
// tasks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "base/time_of_day.h"
#include "ports/clock.h"
#include "ports/null_runtime.h"
#include "ports/settings.h"
#include "schedule/schedule_list.h"
#include "schedule/schedule_scan.h"
#include "schedule/search_marks.h"
#include "schedule/search_services.h"
#include "store/table_handle.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/table_catalog.h"
#include "store/tables/tag_file_record.h"
#include "store/warning_reporter.h"

#include "bench_folders.h"

namespace {

using cm::bench::folders;
using cm::bench::must;

constexpr int kPageRows = 30;
constexpr int kBatch = 10000;
constexpr int kBaselineRows = 1000;
constexpr int kDays = 730;
constexpr std::int32_t kFirstDay = 82000;

std::string declared(std::string_view table) { return std::string(cm::findTable(table)->declaredName); }

// Nothing a bench does shows a box; should one come, it is answered at once.
class QuietRuntime final : public cm::NullRuntime {
public:
    cm::Button messageBox(const cm::MessageBoxRequest&) override { return cm::Button::Ok; }
};

class FixedClock final : public cm::Clock {
public:
    cm::Moment current() const override { return {kFirstDay + kDays / 2, cm::Time::fromHms(12, 0)}; }
};

// A store of that many tasks spread over two years, built once per run.
std::filesystem::path taskStore(int rows) {
    static std::map<int, std::filesystem::path> built;
    if (auto it = built.find(rows); it != built.end()) return it->second;
    const auto folder = folders().folder("tasks" + std::to_string(rows));
    cm::StoreFiles::setDataFolder(folder);
    QuietRuntime runtime;
    cm::Table<cm::ScheduleRecord> t(cm::scheduleLayout(), declared("Schedule"));
    must(cm::openOrCreateTable(t, runtime), "open Schedule");
    static const char* const kTypes[] = {"Day of Week", "Once", "Monthly", "Custom"};
    static const char* const kCategories[] = {"Work", "Home", "Errands", "Bench"};
    std::mt19937 random(1);
    for (int id = 1; id <= rows; ++id) {
        if (id % kBatch == 1) must(t.stream(), "t.stream()");
        cm::ScheduleRecord& r = t.record();
        r = {};
        r.id = id;
        r.taskType = id % 3 == 0 ? "Run Program" : "Display Message";
        r.category = kCategories[random() % 4];
        r.description = "Task " + std::to_string(id);
        r.scheduleType = kTypes[random() % 4];
        r.date = kFirstDay + static_cast<std::int32_t>(random() % kDays);
        r.time = 1 + static_cast<std::int32_t>(random() % 24) * 360000;
        r.message = "Remember task " + std::to_string(id);
        must(t.add(), "t.add()");
        if (id % kBatch == 0) must(t.flush(), "t.flush()");
    }
    must(t.flush(), "t.flush()");
    t.close();
    built[rows] = folder;
    return folder;
}

// The schedule list over a store, on "All by Date", with a page of 30 rows.
struct OpenSchedule {
    explicit OpenSchedule(int rows) {
        cm::StoreFiles::setDataFolder(taskStore(rows));
        for (cm::TableHandle* t : std::initializer_list<cm::TableHandle*>{&schedule, &scripting, &tags})
            must(cm::openOrCreateTable(*t, runtime), "open");
        settings.fullSchedule = true;
        browser = std::make_unique<cm::ScheduleBrowser>(cm::ScheduleBrowserServices{runtime, clock, settings}, schedule,
                                                        scripting, tags);
    }
    std::unique_ptr<cm::ListController> open() {
        auto list = std::make_unique<cm::ListController>(schedule, browser->design(), reporter);
        browser->attach(*list);
        list->setPageSize(kPageRows);
        list->open();
        return list;
    }
    QuietRuntime runtime;
    FixedClock clock;
    cm::Settings settings;
    cm::Table<cm::ScheduleRecord> schedule{cm::scheduleLayout(), declared("Schedule")};
    cm::Table<cm::ScriptingRecord> scripting{cm::scriptingLayout(), declared("Scripting")};
    cm::Table<cm::TagFileRecord> tags{cm::tagFileLayout(), declared("TagFile")};
    cm::WarningReporter reporter{runtime};
    std::unique_ptr<cm::ScheduleBrowser> browser;
};

// Reports, past the baseline size, the ratio to the same operation at 10^3 in this run.
class Ratio {
public:
    Ratio(benchmark::State& state, const char* operation)
        : m_state(state), m_operation(operation), m_start(std::chrono::steady_clock::now()) {}
    ~Ratio() {
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - m_start).count() /
                          static_cast<double>(std::max<benchmark::IterationCount>(m_state.iterations(), 1));
        static std::map<std::string, double> baselines;
        double& baseline = baselines[m_operation];
        if (m_state.range(0) == kBaselineRows) baseline = ns;
        if (m_state.range(0) > kBaselineRows && baseline > 0) m_state.counters["ratio_to_1e3"] = ns / baseline;
    }

private:
    benchmark::State& m_state;
    std::string m_operation;
    std::chrono::steady_clock::time_point m_start;
};

void BM_ScheduleFirstPage(benchmark::State& state) {
    OpenSchedule s(static_cast<int>(state.range(0)));
    Ratio ratio(state, "firstPage");
    for (auto _ : state) {
        auto list = s.open();
        if (list->rows().size() != kPageRows) state.SkipWithError("short page");
        benchmark::DoNotOptimize(list->rows().data());
    }
}
BENCHMARK(BM_ScheduleFirstPage)->Arg(kBaselineRows)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Page downs over the first 10^3 tasks, back to the top after them, at both sizes.
void BM_SchedulePageDown(benchmark::State& state) {
    OpenSchedule s(static_cast<int>(state.range(0)));
    auto list = s.open();
    int pages = 0;
    Ratio ratio(state, "pageDown");
    for (auto _ : state) {
        list->pageDown();
        if (++pages == kBaselineRows / kPageRows - 1) {
            state.PauseTiming();
            list->top();
            pages = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SchedulePageDown)->Arg(kBaselineRows)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Marks every step-th task (record numbers follow the IDs here), in one batch.
void markEvery(OpenSchedule& s, std::int64_t step) {
    cm::SearchMarks& marks = s.browser->marks();
    must(marks.clearMarks(cm::SearchMarks::kScheduleTable), "clearMarks");
    must(s.tags.stream(), "tags.stream()");
    const std::int64_t rows = s.schedule.records();
    for (std::int64_t record = 1; record <= rows; record += step)
        must(marks.markTask(cm::SearchMarks::kScheduleTable, record, 0), "markTask");
    must(s.tags.flush(), "tags.flush()");
}

// The "Selected" tab's first page, then a page down, with 50 marked tasks spread over the
// table (its statements read the marks) or one task in ten marked (they follow the date key).
void selectedTab(benchmark::State& state, const char* operation, std::int64_t step) {
    OpenSchedule s(static_cast<int>(state.range(0)));
    markEvery(s, step);
    auto list = s.open();
    {
        Ratio ratio(state, operation);
        for (auto _ : state) {
            list->selectTab(cm::ScheduleList::kSelected);
            if (list->rows().size() != kPageRows) state.SkipWithError("short page");
            list->pageDown();
            state.PauseTiming();
            list->selectTab(cm::ScheduleList::kAllByDate);
            state.ResumeTiming();
        }
    }
    must(s.browser->marks().clearMarks(cm::SearchMarks::kScheduleTable), "clearMarks");
}
void BM_ScheduleSelectedTabFewMarks(benchmark::State& state) { selectedTab(state, "selectedFew", state.range(0) / 50); }
void BM_ScheduleSelectedTabManyMarks(benchmark::State& state) { selectedTab(state, "selectedMany", 10); }
// The tab's first page after a search changed the marks: the marked set is read again and
// handed to the walks, here one task in ten of 10^5 and of 10^6 marked.
void BM_ScheduleSelectedTabAfterSearch(benchmark::State& state) {
    OpenSchedule s(static_cast<int>(state.range(0)));
    markEvery(s, 10);
    cm::SearchMarks& marks = s.browser->marks();
    auto list = s.open();
    for (auto _ : state) {
        state.PauseTiming();
        list->selectTab(cm::ScheduleList::kAllByDate);
        must(marks.unmarkTask(cm::SearchMarks::kScheduleTable, 1), "unmarkTask");
        must(marks.markTask(cm::SearchMarks::kScheduleTable, 1, 1), "markTask");
        state.ResumeTiming();
        list->selectTab(cm::ScheduleList::kSelected);
        if (list->rows().size() != kPageRows) state.SkipWithError("short page");
    }
    state.counters["marks"] = static_cast<double>(state.range(0) / 10);
    must(marks.clearMarks(cm::SearchMarks::kScheduleTable), "clearMarks");
}
BENCHMARK(BM_ScheduleSelectedTabAfterSearch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleSelectedTabFewMarks)->Arg(kBaselineRows)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScheduleSelectedTabManyMarks)->Arg(kBaselineRows)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A select scan by criteria to its end, as the progress batches run it, without the timer.
std::int64_t scanAll(OpenSchedule& s, std::vector<cm::SearchCriterion> criteria, int& keyField) {
    cm::SearchMarks marks(s.tags);
    cm::ScheduleScan scan(s.schedule, marks);
    must(scan.start(std::move(criteria), false), "scan.start()");
    keyField = scan.keyField();
    while (scan.next(100) != cm::ScheduleScan::Result::End) {
    }
    return scan.read();
}

// The description contains a text no task has: no key fits, every task is read.
void BM_SearchTextUnkeyed(benchmark::State& state) {
    OpenSchedule s(static_cast<int>(state.range(0)));
    cm::SearchCriterion c;
    c.field = cm::SearchFieldIndex::kDescription;
    c.op = cm::SearchOperator::kContains;
    c.text = "NOWHERE";
    std::int64_t rows = 0;
    int key = 0;
    for (auto _ : state) rows = scanAll(s, {c}, key);
    if (key != -1) state.SkipWithError("a key was used");
    state.counters["rows_read"] = static_cast<double>(rows);
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchTextUnkeyed)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The next date equals one day: the date key's run of that day is all that is read.
void BM_SearchDateKeyed(benchmark::State& state) {
    OpenSchedule s(static_cast<int>(state.range(0)));
    cm::SearchCriterion c;
    c.field = cm::SearchFieldIndex::kDate;
    c.op = cm::SearchOperator::kEqual;
    c.number = kFirstDay + 100;
    std::int64_t rows = 0;
    int key = 0;
    for (auto _ : state) rows = scanAll(s, {c}, key);
    if (key != cm::SearchFieldIndex::kDate) state.SkipWithError("the date key was not used");
    state.counters["rows_read"] = static_cast<double>(rows);
    state.counters["table_rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SearchDateKeyed)->Arg(kBaselineRows)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
