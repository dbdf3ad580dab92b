#include "schedule/schedule_list.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/time_of_day.h"
#include "engine/event_log.h"
#include "engine/message_router.h"
#include "engine/task_actions.h"
#include "ports/settings.h"
#include "store/integrity_fixture.h"
#include "store/tables/tag_file_record.h"
#include "support/fake_clock.h"
#include "support/recording_ports.h"

namespace cm::test {
namespace {

using L = ScheduleList;

class NotedSink final : public MessageSink {
public:
    void showMessage(const TaskMessage& m) override { shown.push_back("child:" + m.title); }
    void showModalMessage(const TaskMessage& m) override { shown.push_back("modal:" + m.title); }
    void showReplyMessage(const TaskMessage& m) override { shown.push_back("reply:" + m.title); }
    void plainBox(const TaskMessage& m) override { shown.push_back("plain:" + m.title); }
    void external(const TaskMessage& m) override { shown.push_back("external:" + m.title); }
    std::vector<std::string> shown;
};

class ScheduleListTest : public IntegrityFixture {
protected:
    void SetUp() override {
        IntegrityFixture::SetUp();
        ASSERT_TRUE(openOrCreateTable(tags, runtime));
        settings.dateFormat = "d6";
    }
    void TearDown() override {
        list.reset();
        browser.reset();
        tags.close();
        IntegrityFixture::TearDown();
    }

    std::int64_t task(std::int32_t id, std::int32_t date, std::int32_t time, std::string category = {},
                      std::string type = "Run Program") {
        schedule.clear();
        ScheduleRecord& t = schedule.record();
        t.id = id;
        t.description = "Task " + std::to_string(id);
        t.taskType = std::move(type);
        t.scheduleType = "Day of Week";
        t.category = std::move(category);
        t.command = "/bin/true";
        t.message = "Hello";
        t.date = date;
        t.time = time;
        EXPECT_EQ(schedule.add(), 0) << schedule.lastError().text;
        return schedule.recordNumber();
    }

    void open() {
        browser = std::make_unique<ScheduleBrowser>(
            ScheduleBrowserServices{runtime, clock, settings, &sound, &messages, &actions}, schedule, scripting, tags);
        list = std::make_unique<ListController>(schedule, browser->design(), reporter);
        browser->attach(*list);
        list->setPageSize(20);
        ASSERT_TRUE(list->open());
    }

    std::vector<std::string> descriptions() const {
        std::vector<std::string> out;
        for (const ListRow& row : list->rows()) out.push_back(row.cells[L::kDescriptionColumn]);
        return out;
    }

    void highlightTask(std::int32_t id) {
        const std::string name = "Task " + std::to_string(id);
        for (std::size_t i = 0; i < list->rows().size(); ++i)
            if (list->rows()[i].cells[L::kDescriptionColumn] == name) return list->highlight(static_cast<int>(i));
        FAIL() << name << " is not listed";
    }

    FakeClock clock{2026, 3, 4, 14, 25};
    Settings settings;
    RecordingSound sound;
    NotedSink sink;
    RecordingProcessLauncher launcher;
    EventLog log{m_dir.path(), clock, settings};
    TaskActions actions{launcher, runtime, log, m_dir.path()};
    MessageRouter messages{sink, runtime, log, settings};
    CatalogTable<TagFileRecord> tags{tagFileLayout()};
    std::unique_ptr<ScheduleBrowser> browser;
    std::unique_ptr<ListController> list;

    const std::int32_t today = Date::fromYmd(2026, 3, 4);
};

TEST_F(ScheduleListTest, DayScheduleShowsTheSelectedDayAndMovesToTheNewDayAfterMidnight) {
    task(1, today, Time::fromHms(23, 59));
    task(2, today + 1, Time::fromHms(0, 0, 30));
    task(3, today - 1, Time::fromHms(12, 0));
    open();
    EXPECT_EQ(list->tab(), L::kDay);
    EXPECT_EQ(list->design().tabs[L::kDay].title, "04/03/2026");
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 1"})) << "a task at 23:59 is still today's";

    EXPECT_FALSE(browser->dayTick()) << "no change of day yet";
    clock.set(2026, 3, 5, 0, 0, 5);
    EXPECT_TRUE(browser->dayTick());
    EXPECT_EQ(browser->dayCaption(), "05/03/2026");
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 2"}));

    // A list showing a day the user picked stays on it.
    browser->pickDay(today - 1);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 3"}));
    clock.set(2026, 3, 6, 0, 0, 5);
    EXPECT_FALSE(browser->dayTick());
    EXPECT_EQ(browser->selectedDay(), today - 1);

    list->selectTab(L::kAllByDate);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 3", "Task 1", "Task 2"}));
}

TEST_F(ScheduleListTest, FullScheduleOpensOnAllByDate) {
    settings.fullSchedule = true;
    task(1, today + 3, Time::fromHms(9, 0));
    open();
    EXPECT_EQ(list->tab(), L::kAllByDate);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 1"}));
}

TEST_F(ScheduleListTest, RowIconAndDateColourFollowTheFlags) {
    const struct {
        std::uint8_t completed, skip, disabled;
        std::string_view icon;
        std::int32_t colour;
    } cases[] = {
        {0, 0, 0, L::kNotDoneIcon, -1},
        {1, 1, 1, L::kDoneIcon, L::kDisabledColour},
        {0, 1, 0, L::kSkipIcon, L::kSkipColour},
        {0, 1, 1, L::kSkipIcon, L::kDisabledColour},
        {0, 0, 1, L::kDisabledIcon, L::kDisabledColour},
    };
    settings.fullSchedule = true;
    for (int i = 0; i < 5; ++i) {
        task(i + 1, today + i, Time::fromHms(9, 0));
        schedule.record().completed = cases[i].completed;
        schedule.record().skipNextTime = cases[i].skip;
        schedule.record().disabled = cases[i].disabled;
        ASSERT_EQ(schedule.put(), 0);
    }
    open();
    ASSERT_EQ(list->rows().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const ListRow& row = list->rows()[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.cells[L::kIconColumn], cases[i].icon) << i;
        EXPECT_EQ(row.colours[L::kDateColumn], cases[i].colour) << i;
        EXPECT_EQ(row.colours[L::kTimeColumn], cases[i].colour) << i;
        EXPECT_EQ(row.colours[L::kDescriptionColumn], -1) << i;
    }
}

TEST_F(ScheduleListTest, QuickStartAddsAOneTimeCopyAndLeavesTheTaskAlone) {
    const struct {
        int hour, minute, entry;
        std::int32_t date, time;
    } cases[] = {
        {14, 25, 2, today, Time::fromHms(14, 35, 1)},
        {23, 55, 2, today + 1, Time::fromHms(0, 5, 1)},  // carried past midnight
        {10, 0, 6, today, Time::fromHms(13, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        exec("DELETE FROM s");
        exec("DELETE FROM Script");
        clock.set(2026, 3, 4, c.hour, c.minute);
        task(7, today - 3, Time::fromHms(8, 0), "Work");
        schedule.record().advanceWarnDate = today - 4;
        schedule.record().advanceWarnTime = Time::fromHms(7, 0);
        schedule.record().skipNextTime = 1;
        schedule.record().disabled = 1;
        schedule.record().originalId = 7;
        schedule.record().exceptionLink = 3;
        ASSERT_EQ(schedule.put(), 0);
        const ScheduleRecord original = schedule.record();
        addStep(7, 1);
        settings.fullSchedule = true;
        open();
        highlightTask(7);

        runtime.answerPopup(c.entry);
        const std::int64_t added = browser->quickStart();
        ASSERT_NE(added, 0);
        EXPECT_EQ(runtime.popupMenus.back(), L::kQuickStartMenu);
        const auto all = tasks();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0], original) << "the highlighted task does not change";
        const ScheduleRecord& copy = all[1];
        EXPECT_EQ(copy.id, 8);
        EXPECT_EQ(copy.scheduleType, "Once");
        EXPECT_EQ(copy.date, c.date);
        EXPECT_EQ(copy.time, c.time);
        EXPECT_EQ(copy.advanceWarnDate, 0);
        EXPECT_EQ(copy.advanceWarnTime, 0);
        EXPECT_EQ(copy.disabled + copy.completed + copy.skipNextTime, 0);
        EXPECT_EQ(copy.category, "Work");
        // A task of its own for synchronization, and not the one-time copy another task links to.
        EXPECT_EQ(copy.originalId, 8);
        EXPECT_EQ(copy.exceptionLink, 0);
        EXPECT_EQ(steps().size(), 2u) << "the script comes along";
        EXPECT_EQ(steps()[1].id, 8);
        EXPECT_EQ(list->rows()[static_cast<std::size_t>(list->highlighted())].recordNumber, added);
    }

    runtime.answerPopup(8);  // Cancel
    const auto before = tasks().size();
    EXPECT_EQ(browser->quickStart(), 0);
    EXPECT_EQ(tasks().size(), before);
}

TEST_F(ScheduleListTest, RunNowAsksFirstAndAlwaysUsesTheMessageWindow) {
    settings.fullSchedule = true;
    settings.useModalMessage = true;  // Run Now ignores how fired messages are shown
    task(1, today, Time::fromHms(16, 0), {}, "Both");
    schedule.record().userSkip = 1;
    schedule.record().alarm = 1;
    schedule.record().alarmFile = "BEEP";
    ASSERT_EQ(schedule.put(), 0);
    task(2, today - 2, Time::fromHms(9, 0), {}, "Run Program");
    schedule.record().warn = 1;
    ASSERT_EQ(schedule.put(), 0);
    task(3, today - 2, Time::fromHms(9, 0), {}, "Display Message");
    schedule.record().warn = 1;
    schedule.record().message = "Reply to: /tmp/replies";
    ASSERT_EQ(schedule.put(), 0);
    open();
    const auto stored = tasks();

    highlightTask(1);
    runtime.answerNext(Button::No);
    EXPECT_EQ(browser->runNow(), ScheduleBrowser::RunOutcome::Skipped);
    EXPECT_EQ(runtime.lastBox().request.title, "Confirm Task");
    EXPECT_EQ(runtime.lastBox().request.text, "Task 1 is due to run.  Run it now?");
    EXPECT_EQ(sound.beeps, 1) << "the alarm sounds before the question";
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(launcher.calls.empty());

    runtime.answerNext(Button::Yes);
    EXPECT_EQ(browser->runNow(), ScheduleBrowser::RunOutcome::Ran);
    EXPECT_EQ(sink.shown, (std::vector<std::string>{"child:Task 1"}));
    EXPECT_EQ(launcher.calls.size(), 1u);

    highlightTask(2);
    runtime.answerNext(Button::Yes);
    EXPECT_EQ(browser->runNow(), ScheduleBrowser::RunOutcome::Ran);
    EXPECT_EQ(runtime.lastBox().request.title, "Missed Task");
    EXPECT_EQ(launcher.calls.size(), 2u);

    // A late message asks nothing, and a reply message still opens the child window.
    highlightTask(3);
    const auto boxes = runtime.boxes().size();
    EXPECT_EQ(browser->runNow(), ScheduleBrowser::RunOutcome::Ran);
    EXPECT_EQ(runtime.boxes().size(), boxes);
    EXPECT_EQ(sink.shown.back(), "child:Task 3");

    EXPECT_EQ(tasks(), stored) << "nothing is rescheduled or stored";
}

TEST_F(ScheduleListTest, CategoryTabAndTheFormRequests) {
    task(1, today, Time::fromHms(9, 0), "Work");
    task(2, today, Time::fromHms(10, 0), "home");
    task(3, today + 1, Time::fromHms(9, 0), "HOME");
    open();
    EXPECT_EQ(browser->addRequest().presetDate, today);
    EXPECT_EQ(browser->addRequest().presetCategory, "");

    browser->pickCategory("Home");
    list->selectTab(L::kByCategory);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 2", "Task 3"})) << "compared without regard to case";
    EXPECT_EQ(browser->addRequest().presetCategory, "Home");
    highlightTask(3);
    const auto copy = browser->requestOnHighlighted(FormMode::Insert, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->recordNumber, 3);
    EXPECT_EQ(copy->presetCategory, "Home");
    const auto edit = browser->requestOnHighlighted(FormMode::Change, false);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->mode, FormMode::Change);
    EXPECT_EQ(edit->presetCategory, "");

    browser->pickCategory("Nothing here");
    EXPECT_TRUE(list->empty());
    EXPECT_FALSE(browser->requestOnHighlighted(FormMode::Change, false));
}

TEST_F(ScheduleListTest, MenuGreysRecordEntriesAndScriptingFollowsTheTaskType) {
    open();
    EXPECT_EQ(list->popupMenuText(), "&Add|~&Edit|~&Delete|-|~Cop&y|-|Reschedule|~Run Now|~Quick Start|-|~&Scripting");
    task(1, today, Time::fromHms(9, 0), {}, "Display Message");
    task(2, today, Time::fromHms(10, 0), {}, "both");
    list->refresh();
    highlightTask(1);
    EXPECT_EQ(list->popupMenuText(), "&Add|&Edit|&Delete|-|Cop&y|-|Reschedule|Run Now|Quick Start|-|~&Scripting");
    highlightTask(2);
    EXPECT_TRUE(list->buttonEnabled(L::kScripting));
}

TEST_F(ScheduleListTest, SelectedTabListsMarkedTasksOnce) {
    const std::int64_t a = task(1, today, Time::fromHms(9, 0));
    const std::int64_t b = task(2, today, Time::fromHms(10, 0));
    const std::int64_t c = task(3, today + 2, Time::fromHms(9, 0));
    open();
    SearchMarks& marks = browser->marks();
    EXPECT_TRUE(marks.markTask(SearchMarks::kScheduleTable, c, 3));
    EXPECT_TRUE(marks.markTask(SearchMarks::kScheduleTable, a, 1));
    EXPECT_TRUE(marks.markTask(SearchMarks::kScheduleTable, a, 1));
    EXPECT_TRUE(marks.markTask(2, a, 1)) << "another table's mark";
    EXPECT_EQ(marks.countMarks(SearchMarks::kScheduleTable), 2);
    EXPECT_EQ(marks.firstMark(SearchMarks::kScheduleTable), a);
    EXPECT_TRUE(marks.unmarkTask(SearchMarks::kScheduleTable, a));
    EXPECT_EQ(marks.nextMark(SearchMarks::kScheduleTable), c) << "the walk goes on after a removed mark";
    EXPECT_EQ(marks.nextMark(SearchMarks::kScheduleTable), 0);
    EXPECT_TRUE(marks.markTask(SearchMarks::kScheduleTable, a, 1));

    list->selectTab(L::kSelected);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 1", "Task 3"}));
    // A task marked after the tab was read shows at the refresh; a deleted one is never shown.
    const std::int64_t d = task(4, today + 1, Time::fromHms(9, 0));
    EXPECT_TRUE(marks.markTask(SearchMarks::kScheduleTable, d, 4));
    list->refresh();
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 1", "Task 4", "Task 3"}));
    ASSERT_EQ(schedule.getByNumber(c), 0);
    ASSERT_EQ(schedule.erase(), 0);
    list->refresh();
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 1", "Task 4"}));
    // So does a mark another process set: a search run in the terminal, say.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CatalogTable<TagFileRecord> theirs{tagFileLayout()};
        if (theirs.open() != 0) _exit(1);
        SearchMarks theirMarks(theirs);
        _exit(theirMarks.markTask(SearchMarks::kScheduleTable, b, 2) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    list->refresh();
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Task 1", "Task 2", "Task 4"}));
    EXPECT_TRUE(marks.clearMarks(SearchMarks::kScheduleTable));
    EXPECT_EQ(marks.countMarks(SearchMarks::kScheduleTable), 0);
    EXPECT_EQ(marks.countMarks(2), 1);
    list->refresh();
    EXPECT_TRUE(list->empty());
}

}  // namespace
}  // namespace cm::test
