#include "engine/message_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "base/date.h"
#include "base/time_of_day.h"
#include "store/store_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"
#include "support/recording_ports.h"
#include "engine/message_router.h"
#include "ports/settings.h"
#include "shell/message_notifications.h"

namespace cm {
namespace {

class MessageActionsTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        for (TableHandle* t : {static_cast<TableHandle*>(&schedule), static_cast<TableHandle*>(&todo)}) {
            ASSERT_EQ(t->create(), 0) << t->lastError().text;
            ASSERT_EQ(t->open(), 0) << t->lastError().text;
        }
    }
    void TearDown() override {
        schedule.close();
        todo.close();
        StoreFixture::TearDown();
    }

    Table<ScheduleRecord> schedule{scheduleLayout(), "cm97\\!s"};
    Table<TodoRecord> todo{todoLayout(), "CM97\\!ToDo"};
    test::FakeClock clock{2026, 3, 5, 23, 55, 30};
    test::FakeRuntime runtime;
    MessageActions actions{schedule, todo, clock, runtime};
};

TEST_F(MessageActionsTest, SnoozeAddsAOneTimeMessageDueTenMinutesLater) {
    schedule.clear();
    schedule.record().id = 41;
    schedule.record().taskType = "Run Program";
    ASSERT_EQ(schedule.add(), 0);

    const std::string text(1024, 'm');
    const std::int32_t id = actions.snooze("Dentist", text);
    ASSERT_EQ(id, 42);

    schedule.clear();
    schedule.record().id = id;
    ASSERT_EQ(schedule.get(keyPlace(ScheduleKey::ID)), 0);
    ScheduleRecord expected;
    expected.id = 42;
    expected.taskType = "Display Message";
    expected.category = "Snooze";
    expected.description = "Dentist";
    expected.message = std::string(1000, 'm');
    expected.scheduleType = "Once";
    expected.date = Date::fromYmd(2026, 3, 6);  // carried past midnight
    expected.time = Time::fromHms(0, 5, 30);
    expected.skipIfMissed = 1;
    EXPECT_EQ(schedule.record(), expected);
    EXPECT_TRUE(runtime.boxes().empty());
}

TEST_F(MessageActionsTest, ToDoItemIsAddedAndConfirmed) {
    const std::string notes = "Call back\nabout the invoice";
    int told = 0;
    actions.setTodoAdded([&told] { ++told; });
    ASSERT_TRUE(actions.addToTodoList("Call Ann", notes));
    EXPECT_EQ(told, 1) << "an open to-do list is told";

    ASSERT_EQ(todo.set(keyPlace(TodoKey::ToDo)), 0);
    ASSERT_EQ(todo.next(), 0);
    TodoRecord expected;
    expected.category = "General";
    expected.toDo = "Call Ann";
    expected.notes = notes;
    expected.priority = 5;
    expected.done = 0;
    EXPECT_EQ(todo.record(), expected);
    EXPECT_NE(todo.next(), 0) << "one item only";

    ASSERT_EQ(runtime.boxes().size(), 1u);
    EXPECT_EQ(runtime.lastBox().request.text, "Added to To Do List:\rCall Ann");
    EXPECT_EQ(runtime.lastBox().request.title, "Saved");
    EXPECT_EQ(runtime.lastBox().request.owner, Owner::Window);
}

TEST_F(MessageActionsTest, FailedAddsAreReportedNotConfirmed) {
    schedule.close();
    todo.close();
    EXPECT_EQ(actions.snooze("Dentist", "x"), 0);
    int told = 0;
    actions.setTodoAdded([&told] { ++told; });
    EXPECT_FALSE(actions.addToTodoList("Call Ann", "x"));
    EXPECT_EQ(told, 0);
    ASSERT_EQ(runtime.boxes().size(), 2u);
    for (const auto& box : runtime.boxes()) EXPECT_EQ(box.request.title, "Record Insert Error");
}

// Out of sight, a message also goes to the desktop; its actions do what the window's buttons do.
TEST_F(MessageActionsTest, NotificationsWhileOutOfSightOfferTheWindowsActions) {
    test::RecordingNotifier notifier;
    Settings settings;
    bool outOfSight = false;
    MessageNotifications notifications(notifier, actions, settings, [&] { return outOfSight; });
    TaskMessage message;
    message.title = "Dentist";
    message.text = "At ten";
    int closed = 0;

    EXPECT_FALSE(notifications.notify(message, [&] { ++closed; })) << "the frame is in sight";
    settings.desktopNotifications = false;
    outOfSight = true;
    EXPECT_FALSE(notifications.notify(message, [&] { ++closed; })) << "switched off";
    EXPECT_TRUE(notifier.notes.empty());

    settings.desktopNotifications = true;
    ASSERT_TRUE(notifications.notify(message, [&] { ++closed; }));
    EXPECT_EQ(notifier.notes, std::vector<std::string>{"Dentist|At ten"});
    ASSERT_EQ(notifier.actions.size(), 2u);
    EXPECT_EQ(notifier.actions[0].label, "Snooze");
    EXPECT_EQ(notifier.actions[1].label, "Add to To Do List");

    notifier.handler(notifier.actions[1].key);
    EXPECT_EQ(closed, 0) << "the to-do action leaves the window open, as its button does";
    ASSERT_EQ(todo.set(keyPlace(TodoKey::ToDo)), 0);
    ASSERT_EQ(todo.next(), 0);
    EXPECT_EQ(todo.record().toDo, "Dentist");

    notifier.handler(notifier.actions[0].key);
    EXPECT_EQ(closed, 1);
    schedule.clear();
    ASSERT_EQ(schedule.set(keyPlace(ScheduleKey::ID)), 0);
    ASSERT_EQ(schedule.next(), 0);
    EXPECT_EQ(schedule.record().category, "Snooze");
    EXPECT_EQ(schedule.record().description, "Dentist");
}

}  // namespace
}  // namespace cm
