#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/schedule_writer.h"
#include "integrity_fixture.h"
#include "store/change_stamp.h"
#include "store/form_save.h"
#include "store/identifier_assigner.h"
#include "support/child_process.h"
#include "support/fake_clock.h"

namespace cm::test {
namespace {

using IdentifierTest = IntegrityFixture;

TEST_F(IdentifierTest, EmptyTableReservesOneAndCancellingRemovesItWithWhatWasAttached) {
    schedule.clear();
    schedule.record().description = "New task";
    FormSave form(schedule, FormMode::Insert, reporter, {IdentifierAssigner::kScheduleKey});
    ASSERT_EQ(form.open(), OpenOutcome::Ready);
    EXPECT_EQ(schedule.record().id, 1);
    EXPECT_EQ(schedule.record().description, "New task");
    ASSERT_EQ(tasks().size(), 1u);
    EXPECT_EQ(tasks()[0].id, 1);

    // The task form's script list and contact links work on the reserved task.
    addStep(1, 1);
    addLink(1, 4);
    EXPECT_EQ(form.cancel(), SaveOutcome::Cancelled);
    EXPECT_TRUE(tasks().empty());
    EXPECT_TRUE(steps().empty());
    EXPECT_TRUE(allLinks().empty());

    // The freed number comes round again, with nothing of the cancelled task on it.
    schedule.clear();
    FormSave again(schedule, FormMode::Insert, reporter, {IdentifierAssigner::kScheduleKey});
    ASSERT_EQ(again.open(), OpenOutcome::Ready);
    EXPECT_EQ(schedule.record().id, 1);
    EXPECT_EQ(again.save(), SaveOutcome::Saved);
    EXPECT_TRUE(runtime.boxes().empty());
}

TEST_F(IdentifierTest, NumbersFollowTheLastEntryWithinTheirScope) {
    for (int id : {1, 2, 5}) addTask(id);
    schedule.clear();
    ASSERT_EQ(IdentifierAssigner(schedule, IdentifierAssigner::kScheduleKey, reporter).reserve(),
              IdentifierAssigner::Result::Reserved);
    EXPECT_EQ(schedule.record().id, 6);

    contacts.clear();
    ASSERT_EQ(IdentifierAssigner(contacts, IdentifierAssigner::kContactKey, reporter).reserve(),
              IdentifierAssigner::Result::Reserved);
    EXPECT_EQ(contacts.record().clientId, 1);

    addStep(1, 1);
    addStep(1, 2);
    for (int seq = 1; seq <= 5; ++seq) addStep(2, seq);
    const struct {
        std::int32_t task;
        std::int32_t expected;
    } cases[] = {{1, 3}, {2, 6}, {5, 1}, {0, 1}, {9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        scripting.clear();
        scripting.record().id = c.task;
        scripting.record().action = "Wait";
        ASSERT_EQ(IdentifierAssigner(scripting, IdentifierAssigner::kScriptingKey, reporter).reserve(),
                  IdentifierAssigner::Result::Reserved);
        EXPECT_EQ(scripting.record().id, c.task);
        EXPECT_EQ(scripting.record().sequence, c.expected);
        EXPECT_EQ(scripting.record().action, "Wait");
    }
    EXPECT_TRUE(runtime.boxes().empty());
}

TEST_F(IdentifierTest, FailedAddsAskToRetryAndCancelAbandonsTheInsert) {
    exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.\"s\" BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    schedule.clear();
    schedule.record().description = "Kept";
    runtime.answerNext(Button::Retry);
    FormSave form(schedule, FormMode::Insert, reporter, {IdentifierAssigner::kScheduleKey});
    EXPECT_EQ(form.open(), OpenOutcome::Closed);
    ASSERT_EQ(runtime.boxes().size(), 2u);
    for (const auto& box : runtime.boxes()) {
        EXPECT_EQ(box.request.title, "Auto Increment Error");
        EXPECT_EQ(box.request.text.rfind(
                      "Attempts to automatically number this record have failed.  Error: refused by test (", 0),
                  0u)
            << box.request.text;
        EXPECT_EQ(box.request.buttons, kButtonsRetryCancel);
    }
    EXPECT_EQ(schedule.record().id, 0);
    EXPECT_EQ(schedule.record().description, "Kept");
    EXPECT_TRUE(tasks().empty());

    exec("DROP TRIGGER temp.refuse");
    runtime.clearBoxes();
    EXPECT_EQ(form.open(), OpenOutcome::Ready);
    EXPECT_EQ(schedule.record().id, 1);
}

// Four stations adding at once: a task form's reserved number, a copy the program numbers
// (history, exception, snooze) and a step of one task, each through its own numbering. Every
// add waits its turn and goes through, no number is taken twice, every row has its stamps.
TEST_F(IdentifierTest, FourStationsAddingAtOnceNeverCollide) {
    addTask(1);
    constexpr int kStations = 4;
    constexpr int kAdds = 30;
    std::vector<std::unique_ptr<Child>> stations;
    for (int n = 0; n < kStations; ++n) {
        stations.push_back(std::make_unique<Child>([n](int, int go) {
            Child::await(go);
            CatalogTable<ScheduleRecord> tasks(scheduleLayout());
            CatalogTable<ScriptingRecord> steps(scriptingLayout());
            if (tasks.open() != 0 || steps.open() != 0) _exit(2);
            WarningReporter silent;  // warning 25 answers Cancel: the add is given up
            FakeClock clock{2026, 3, 2, 9, 0};
            const ChangeStamp stamp("Station " + std::to_string(n), clock);
            for (int i = 0; i < kAdds; ++i) {
                tasks.clear();
                IdentifierAssigner form(tasks, IdentifierAssigner::kScheduleKey, silent);
                form.setStamp([&] { stamp.apply(tasks.record()); });
                if (form.reserve() != IdentifierAssigner::Result::Reserved) _exit(3);
                if (ScheduleWriter::addScheduleWithNextId(tasks, ScheduleRecord{}, &stamp) == 0) _exit(4);
                steps.clear();
                steps.record().id = 1;
                IdentifierAssigner step(steps, IdentifierAssigner::kScriptingKey, silent);
                step.setStamp([&] { stamp.apply(steps.record()); });
                if (step.reserve() != IdentifierAssigner::Result::Reserved) _exit(5);
            }
        }));
    }
    for (const auto& station : stations) station->go();
    for (const auto& station : stations) EXPECT_EQ(station->finish(), 0);

    std::vector<ScheduleRecord> stored = tasks();
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ(stored.size(), 1u + 2 * kStations * kAdds);
    for (std::size_t i = 1; i < stored.size(); ++i) {
        const ScheduleRecord& t = stored[i];
        EXPECT_EQ(t.id, static_cast<std::int32_t>(i + 1));
        EXPECT_TRUE(t.networkUser.starts_with("Station ")) << t.id;
        EXPECT_NE(t.lastChangeDate, 0) << t.id;
        EXPECT_EQ(t.originalId, t.id);
    }
    std::vector<ScriptingRecord> added = steps();
    std::sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
    ASSERT_EQ(added.size(), static_cast<std::size_t>(kStations * kAdds));
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(added[i].sequence, static_cast<std::int32_t>(i + 1));
        EXPECT_TRUE(added[i].networkUser.starts_with("Station ")) << added[i].sequence;
        EXPECT_EQ(added[i].originalId, 1);
    }
}

}  // namespace
}  // namespace cm::test
