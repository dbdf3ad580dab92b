#include "schedule/search_schedule.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/time_of_day.h"
#include "store/integrity_fixture.h"
#include "store/tables/tag_file_record.h"
#include "support/fake_timers.h"

namespace cm::test {
namespace {

using Op = SearchOperator;
using F = SearchFieldIndex;

TEST(SearchServicesTest, ComparisonsFollowTheirOperators) {
    const struct {
        std::int16_t op;
        const char *value, *criterion, *second;
        bool holds;
    } texts[] = {
        {Op::kEqual, "Call Bank", "CALL BANK", "", true},
        {Op::kEqual, "Call Bank  ", "CALL BANK", "", true},
        {Op::kNotEqual, "Call Bank", "CALL", "", true},
        {Op::kContains, "Pay the Rent", "RENT", "", true},
        {Op::kContains, "Pay the Rent", "BILL", "", false},
        {Op::kNotContains, "Pay the Rent", "BILL", "", true},
        {Op::kBeginsWith, "Pay the Rent", "PAY", "", true},
        {Op::kEndsWith, "Pay the Rent", "RENT", "", true},
        {Op::kBetween, "Monday", "M", "N", true},
        {Op::kBetween, "Monday", "N", "M", true},  // either way round
        {Op::kOutside, "Monday", "A", "L", true},
        {Op::kLess, "apple", "BANANA", "", true},
        {Op::kBlank, "", "", "", true},
        {Op::kNotBlank, "x", "", "", true},
        {Op::kLike, "Report 2026.ods", "REPORT*.ODS", "", true},
        {Op::kLike, "Report 2026.odt", "REPORT*.ODS", "", false},
        {Op::kLike, "Übersicht", "ÜBER?ICHT", "", true},
        {Op::kEqual, "ÉTÉ", "été", "", true},
    };
    for (const auto& c : texts)
        EXPECT_EQ(SearchServices::compareText(c.op, c.value, c.criterion, c.second), c.holds)
            << c.op << " " << c.value << " " << c.criterion;

    const struct {
        std::int16_t op;
        double value, criterion, second;
        bool holds;
    } numbers[] = {
        {Op::kEqual, 5, 5, 0, true},       {Op::kGreater, 5, 5, 0, false}, {Op::kGreaterOrEqual, 5, 5, 0, true},
        {Op::kBetween, 5, 9, 1, true},     {Op::kOutside, 5, 1, 9, false}, {Op::kOutside, 10, 1, 9, true},
        {Op::kLessOrEqual, 4, 5, 0, true}, {Op::kNone, 1, 2, 0, true},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(SearchServices::compareNumber(c.op, c.value, c.criterion, c.second), c.holds) << c.op;

    EXPECT_TRUE(SearchServices::compareMessage(Op::kMessageContains, "Bring\nthe forms", "THE FORMS"));
    EXPECT_TRUE(SearchServices::compareMessage(Op::kMessageNotContains, "Bring the forms", "CAKE"));
}

TEST(SearchServicesTest, TheFieldsTakeTheirKindsDefaultOperatorAndSymbols) {
    ASSERT_EQ(kSearchFields.size(), 31u);
    ScheduleRecord probe;
    for (std::size_t i = 0; i < kSearchFields.size(); ++i) {
        const SearchField& f = kSearchFields[i];
        const std::int16_t expected = f.kind == SearchKind::Text      ? Op::kContains
                                      : f.kind == SearchKind::Message ? Op::kMessageContains
                                                                      : Op::kEqual;
        EXPECT_EQ(f.defaultOperator, expected) << f.label;
        // Each names a field of the task, and its own operators have symbols.
        EXPECT_NO_THROW(SearchServices::textOf(static_cast<int>(i), probe)) << f.name;
        for (const std::int16_t op : SearchServices::operatorsFor(f.kind)) {
            EXPECT_FALSE(SearchServices::operatorSymbol(op).empty()) << op;
            EXPECT_FALSE(SearchServices::operatorName(op).empty()) << op;
        }
    }
    EXPECT_TRUE(Op::systemFont(13) && Op::systemFont(17) && !Op::systemFont(12) && !Op::systemFont(1));
}

class ScriptedPrompts final : public SearchPrompts {
public:
    SearchMode chooseSearchMode(std::int16_t table, std::int64_t marked) override {
        modeAsked.push_back({table, marked});
        return mode;
    }
    int chooseOperator(SearchKind, std::int16_t) override {
        const int op = operators.front();
        operators.pop_front();
        return op;
    }
    bool askRange(std::string_view picture, std::string& first, std::string& second) override {
        rangeAsked.push_back(std::string(picture) + "|" + first + "|" + second);
        if (!rangeAnswer) return false;
        first = rangeFirst;
        second = rangeSecond;
        return true;
    }
    SearchMode mode = SearchMode::Select;
    std::vector<std::pair<std::int16_t, std::int64_t>> modeAsked;
    std::deque<int> operators;
    std::vector<std::string> rangeAsked;
    bool rangeAnswer = false;
    std::string rangeFirst, rangeSecond;
};

class SearchScheduleTest : public IntegrityFixture {
protected:
    void SetUp() override {
        IntegrityFixture::SetUp();
        ASSERT_TRUE(openOrCreateTable(tags, runtime));
        search = std::make_unique<SearchSchedule>(
            SearchSchedule::Services{runtime, timers, prompts, "d6",
                                     [this] { return std::make_unique<RecordingProgressView>(progress); }},
            schedule, tags);
    }
    void TearDown() override {
        search.reset();
        tags.close();
        IntegrityFixture::TearDown();
    }

    std::int64_t task(std::int32_t id, std::string description, std::int32_t date, std::uint8_t disabled = 0) {
        schedule.clear();
        ScheduleRecord& t = schedule.record();
        t.id = id;
        t.description = std::move(description);
        t.taskType = "Run Program";
        t.date = date;
        t.time = Time::fromHms(9, id % 60);
        t.disabled = disabled;
        EXPECT_EQ(schedule.add(), 0) << schedule.lastError().text;
        return schedule.recordNumber();
    }

    void enter(int field, std::string_view text) {
        search->focusField(field);
        ASSERT_TRUE(search->setValueText(field, text));
        search->fieldAccepted(field);
    }

    // Runs the timers until the scan has ended.
    void finishScan() {
        for (int i = 0; i < 100000 && search->state() == SearchSchedule::State::Scanning; ++i) timers.fireNext();
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : runtime.boxes()) out.push_back(box.request.text);
        return out;
    }

    std::vector<std::int64_t> marked() {
        std::vector<std::int64_t> out;
        SearchMarks& m = search->marks();
        for (auto r = m.firstMark(SearchMarks::kScheduleTable); r != 0; r = m.nextMark(SearchMarks::kScheduleTable))
            out.push_back(r);
        return out;
    }

    FakeTimers timers;
    ScriptedPrompts prompts;
    std::shared_ptr<RecordingProgressView::Log> progress = std::make_shared<RecordingProgressView::Log>();
    CatalogTable<TagFileRecord> tags{tagFileLayout()};
    std::unique_ptr<SearchSchedule> search;
    const std::int32_t day = Date::fromYmd(2026, 3, 4);
};

TEST_F(SearchScheduleTest, NothingToSearchOnOrNoFieldChosenIsSaidAndNothingRuns) {
    EXPECT_EQ(search->caption(), "Enter Search Criteria");
    search->searchType();
    search->beginSearch();
    EXPECT_EQ(texts(), (std::vector<std::string>{"You must select a data field first!",
                                                 "You must specify at least one search field!"}));
    EXPECT_EQ(runtime.lastBox().request.icon, MessageIcon::Exclamation);
    EXPECT_EQ(runtime.lastBox().request.title, "");
    EXPECT_TRUE(prompts.modeAsked.empty());
    EXPECT_EQ(search->state(), SearchSchedule::State::Query);
}

TEST_F(SearchScheduleTest, AnUntickedFieldKeepsItsOperatorAndSearchesForTheUntickedValue) {
    const std::int64_t on = task(1, "On", day);
    task(2, "Off", day, 1);
    enter(F::kDisabled, "1");
    enter(F::kDisabled, "0");
    EXPECT_EQ(search->op(F::kDisabled), Op::kEqual);
    EXPECT_EQ(search->symbol(F::kDisabled), "=");
    search->beginSearch();
    finishScan();
    EXPECT_EQ(marked(), (std::vector<std::int64_t>{on}));
    EXPECT_EQ(search->state(), SearchSchedule::State::Closed);
    EXPECT_EQ(search->response(), SearchSchedule::Response::Cancelled);
}

TEST_F(SearchScheduleTest, RangeOperatorTakesEffectOnlyWhenTheRangeIsConfirmed) {
    enter(F::kDate, "04/03/2026");
    prompts.operators = {Op::kBetween, Op::kBetween, Op::kNone};
    search->searchType();
    EXPECT_EQ(search->op(F::kDate), Op::kEqual) << "a cancelled range keeps the operator";
    EXPECT_EQ(prompts.rangeAsked.back(), "d6|04/03/2026|");

    prompts.rangeAnswer = true;
    prompts.rangeFirst = "01/03/2026";
    prompts.rangeSecond = "10/03/2026";
    search->searchType();
    EXPECT_EQ(search->op(F::kDate), Op::kBetween);
    EXPECT_EQ(search->values().date, Date::fromYmd(2026, 3, 1));
    EXPECT_EQ(search->seconds().at(F::kDate).number, Date::fromYmd(2026, 3, 10));

    // Dropping the criterion blanks the field; the second value waits for the next range.
    search->searchType();
    EXPECT_EQ(search->op(F::kDate), Op::kNone);
    EXPECT_EQ(search->values().date, 0);
    prompts.operators = {Op::kOutside};
    prompts.rangeAnswer = false;
    search->searchType();
    EXPECT_EQ(prompts.rangeAsked.back(), "d6||10/03/2026");
}

TEST_F(SearchScheduleTest, SelectAsksToClearOldMarksAndMarksEachTaskOnce) {
    const std::int64_t a = task(1, "Pay rent", day);
    const std::int64_t b = task(2, "Pay bills", day + 1);
    const std::int64_t c = task(3, "Walk", day + 2);
    search->marks().markTask(SearchMarks::kScheduleTable, a, 1);
    search->marks().markTask(SearchMarks::kScheduleTable, c, 3);
    enter(F::kDescription, "pay");
    runtime.answerNext(Button::No);
    search->beginSearch();
    EXPECT_EQ(prompts.modeAsked.back(), (std::pair<std::int16_t, std::int64_t>{1, 2}));
    EXPECT_EQ(runtime.lastBox().request.text, "Clear old selections first?");
    EXPECT_EQ(runtime.lastBox().request.icon, MessageIcon::Question);
    finishScan();
    EXPECT_EQ(marked(), (std::vector<std::int64_t>{a, b, c})) << "No keeps the old marks, a stays marked once";
    EXPECT_EQ(progress->events.front(), "caption:Searching for Matching Records");
    EXPECT_NE(std::find(progress->events.begin(), progress->events.end(), "line:2 Found"), progress->events.end());
    EXPECT_EQ(progress->percentTexts().back(), "100% Completed");
}

TEST_F(SearchScheduleTest, UnselectWithoutAKeyWalksOnlyTheMarksAndDropsThoseOfDeletedTasks) {
    for (int i = 1; i <= 40; ++i) task(i, "Task", day);
    const std::int64_t gone = task(41, "Deleted later", day);
    search->marks().markTask(SearchMarks::kScheduleTable, 3, 3);
    search->marks().markTask(SearchMarks::kScheduleTable, 7, 7);
    search->marks().markTask(SearchMarks::kScheduleTable, gone, 41);
    exec("DELETE FROM s WHERE ID = 41");
    prompts.mode = SearchMode::Unselect;
    enter(F::kCommand, "");  // any command: operator "contains" with a blank text
    search->beginSearch();
    finishScan();
    EXPECT_EQ(search->scan().path(), ScheduleScan::Path::Marks);
    EXPECT_EQ(search->scan().total(), 3) << "measured against the marks";
    EXPECT_EQ(search->scan().read(), 2);
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(search->state(), SearchSchedule::State::Closed);
}

TEST_F(SearchScheduleTest, FindShowsEachMatchThenSaysNoMoreAndGivesTheCriteriaBackInCapitals) {
    task(1, "Call the bank", day);
    task(2, "Walk", day);
    const std::int64_t third = task(3, "call mum", day + 1);
    prompts.mode = SearchMode::Find;
    enter(F::kDescription, "call");
    search->beginSearch();
    finishScan();
    ASSERT_EQ(search->state(), SearchSchedule::State::Showing);
    EXPECT_EQ(search->values().description, "Call the bank");
    EXPECT_EQ(search->caption(), "Search the Schedule");
    search->findNext();
    finishScan();
    EXPECT_EQ(search->values().description, "call mum");
    EXPECT_EQ(search->shownRecord(), third);
    search->findNext();
    finishScan();
    EXPECT_EQ(runtime.lastBox().request.text, "There are no more matching records!");
    EXPECT_EQ(search->state(), SearchSchedule::State::Query);
    EXPECT_EQ(search->values().description, "CALL");

    // Nothing at all matching says so in other words; Cancel on a shown match says nothing.
    enter(F::kDescription, "zzz");
    search->beginSearch();
    finishScan();
    EXPECT_EQ(runtime.lastBox().request.text, "There are no matching records!");
    const auto boxes = runtime.boxes().size();
    enter(F::kDescription, "walk");
    search->beginSearch();
    finishScan();
    search->cancel();
    EXPECT_EQ(runtime.boxes().size(), boxes);
    EXPECT_EQ(search->state(), SearchSchedule::State::Query);
    EXPECT_EQ(search->editThis(), 0);
}

TEST_F(SearchScheduleTest, AKeyedScanReadsOnlyTheKeysRun) {
    for (int i = 0; i < 500; ++i) task(i + 1, "Task " + std::to_string(i), day + i % 50);
    enter(F::kDate, "10/03/2026");  // day + 6
    search->beginSearch();
    finishScan();
    EXPECT_EQ(search->scan().path(), ScheduleScan::Path::Keyed);
    EXPECT_EQ(search->scan().keyField(), F::kDate);
    EXPECT_EQ(marked().size(), 10u);
    EXPECT_EQ(search->scan().read(), 11) << "the run and the one task that ends it";
    EXPECT_EQ(search->scan().total(), 500);

    // A date of 0 is left out of the date key: such a criterion reads the whole table.
    search->marks().clearMarks(SearchMarks::kScheduleTable);
    task(501, "Undated", 0);
    search = std::make_unique<SearchSchedule>(
        SearchSchedule::Services{runtime, timers, prompts, "d6",
                                 [this] { return std::make_unique<RecordingProgressView>(progress); }},
        schedule, tags);
    search->focusField(F::kDate);
    search->fieldAccepted(F::kDate);
    search->beginSearch();
    finishScan();
    EXPECT_EQ(search->scan().path(), ScheduleScan::Path::Table);
    EXPECT_EQ(marked().size(), 1u);
}

TEST_F(SearchScheduleTest, CancelDuringASelectKeepsTheMarksSetSoFar) {
    for (int i = 1; i <= 450; ++i) task(i, "Task", day);
    enter(F::kDescription, "task");
    search->beginSearch();
    timers.fireNext();  // one batch of 100 records
    progress->pressCancel();
    finishScan();
    EXPECT_EQ(marked().size(), 100u);
    EXPECT_EQ(search->state(), SearchSchedule::State::Closed);
}

}  // namespace
}  // namespace cm::test
