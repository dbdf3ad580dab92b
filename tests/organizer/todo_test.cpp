#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "organizer/todo_form.h"
#include "organizer/todo_list.h"
#include "ports/settings.h"
#include "store/integrity_fixture.h"
#include "support/fake_clock.h"

namespace cm::test {
namespace {

using Field = TodoForm::Field;

TodoRecord item(std::string text, int priority, std::string category = "General", bool done = false) {
    TodoRecord r;
    r.toDo = std::move(text);
    r.priority = static_cast<std::uint8_t>(priority);
    r.category = std::move(category);
    r.done = done ? 1 : 0;
    return r;
}

class TodoTest : public IntegrityFixture {
protected:
    void SetUp() override {
        IntegrityFixture::SetUp();
        settings.userId = "alice";
        settings.dateFormat = "d10";
    }

    std::int64_t add(const TodoRecord& r) {
        todo.record() = r;
        EXPECT_EQ(todo.add(), 0) << todo.lastError().text;
        return todo.recordNumber();
    }
    TodoRecord stored(std::int64_t number) {
        EXPECT_EQ(todo.getByNumber(number), 0);
        return todo.record();
    }
    std::unique_ptr<TodoForm> form(FormMode mode, std::int64_t number = 0, std::string picked = {}) {
        auto f = std::make_unique<TodoForm>(mode, number, std::move(picked), runtime, clock, settings, lastSaved);
        EXPECT_TRUE(f->open());
        return f;
    }
    std::vector<std::string> texts(const ListController& list, int column) {
        std::vector<std::string> out;
        for (const ListRow& row : list.rows()) out.push_back(row.cells.at(static_cast<std::size_t>(column)));
        return out;
    }

    Settings settings;
    FakeClock clock{2026, 3, 5, 9, 15};
    std::optional<TodoRecord> lastSaved;
};

TEST_F(TodoTest, ANewItemStartsAtPriorityFiveInThePickedCategoryOrGeneralOrBlankWithoutCategories) {
    auto none = form(FormMode::Insert);
    EXPECT_EQ(none->text(Field::Category), "") << "no categories at all";
    EXPECT_EQ(none->text(Field::Priority), "5");
    none->setText(Field::ToDo, "Uncategorised");
    EXPECT_EQ(none->ok(), SaveOutcome::Saved) << "a blank category must not lock the form";

    addRecord(categories, CategoryRecord{"General"});
    addRecord(categories, CategoryRecord{"Home"});
    struct Case {
        std::string picked;
        std::string expected;
    } cases[] = {{"", "General"}, {"Home", "Home"}};
    for (const Case& c : cases) {
        auto f = form(FormMode::Insert, 0, c.picked);
        EXPECT_EQ(f->caption(), "Adding a To Do Item");
        EXPECT_EQ(f->text(Field::Category), c.expected) << c.picked;
        EXPECT_EQ(f->categories(), (std::vector<std::string>{"General", "Home"}));
        f->cancel();
    }
}

TEST_F(TodoTest, APriorityOutsideOneToTenOrAnUnlistedCategoryKeepsTheFormOpenOnThatField) {
    addRecord(categories, CategoryRecord{"General"});
    auto f = form(FormMode::Insert);
    f->setText(Field::ToDo, "Call the bank");
    for (const char* priority : {"0", "11", "x"}) {
        f->setText(Field::Priority, priority);
        EXPECT_EQ(f->ok(), SaveOutcome::StayInForm) << priority;
        EXPECT_EQ(f->badField(), Field::Priority);
        EXPECT_EQ(runtime.lastBox().request.title, "Range Error");
        EXPECT_EQ(runtime.lastBox().request.text, "The value of TDO:Priority must be between 1 and 10.");
    }
    const std::size_t shown = runtime.boxes().size();
    f->setText(Field::Priority, "10");
    f->setText(Field::Category, "Nowhere");
    EXPECT_EQ(f->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(f->badField(), Field::Category);
    EXPECT_EQ(runtime.boxes().size(), shown) << "only the focus stays";
    EXPECT_TRUE(rows<TodoRecord>(todoLayout()).empty());

    add(item("Older", 3));
    f->setText(Field::Category, "general");
    ASSERT_EQ(f->ok(), SaveOutcome::Saved);
    const TodoRecord saved = stored(f->recordNumber());
    EXPECT_EQ(saved.priority, 10);
    EXPECT_EQ(saved.category, "General") << "the listed name is kept";
    EXPECT_EQ(saved.networkUser, "alice");
    EXPECT_EQ(saved.lastChangeDate, clock.today());
    EXPECT_EQ(saved.lastChangeTime, clock.now());
    EXPECT_EQ(saved.originalId, 1) << "the rows there were before the add";
}

TEST_F(TodoTest, TickingDoneStampsTheCompletionOnlyForAnItemThatWasNotDone) {
    addRecord(categories, CategoryRecord{"General"});
    TodoRecord finished = item("Finished", 2, "General", true);
    finished.completionDate = Date::fromYmd(2025, 12, 24);
    finished.completionTime = Time::fromHms(8, 0, 0);
    const std::int64_t open = add(item("Open", 2));
    const std::int64_t done = add(finished);

    auto f = form(FormMode::Change, open);
    EXPECT_EQ(f->caption(), "Changing a To Do Item");
    f->setDone(true);
    EXPECT_EQ(f->text(Field::CompletionDate), "2026/03/05");
    EXPECT_EQ(f->text(Field::CompletionTime), "9:15AM");
    ASSERT_EQ(f->ok(), SaveOutcome::Saved);
    EXPECT_EQ(stored(open).completionDate, clock.today());

    clock.advanceSeconds(3600);
    auto g = form(FormMode::Change, done);
    g->setDone(false);
    g->setDone(true);
    EXPECT_EQ(g->text(Field::CompletionDate), "2025/12/24");
    g->setDone(false);
    ASSERT_EQ(g->ok(), SaveOutcome::Saved);
    const TodoRecord after = stored(done);
    EXPECT_EQ(after.done, 0);
    EXPECT_EQ(after.completionDate, finished.completionDate) << "un-ticking keeps the stamps";
    EXPECT_EQ(after.completionTime, finished.completionTime);
}

TEST_F(TodoTest, OkOnAnUnchangedItemWritesNothingAndDeleteAsksNoQuestion) {
    addRecord(categories, CategoryRecord{"General"});
    const std::int64_t n = add(item("Same", 4));
    const std::int64_t revision = todo.currentRevision();

    auto f = form(FormMode::Change, n);
    EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    EXPECT_FALSE(f->written());
    EXPECT_EQ(stored(n).lastChangeDate, 0);
    EXPECT_EQ(todo.currentRevision(), revision);

    auto d = form(FormMode::Delete, n);
    EXPECT_EQ(d->ok(), SaveOutcome::Saved);
    EXPECT_TRUE(runtime.boxes().empty());
    EXPECT_TRUE(rows<TodoRecord>(todoLayout()).empty());
}

TEST_F(TodoTest, SavingOverAnotherWindowsChangeShowsTheirVersionAndKeepsOursForRecall) {
    addRecord(categories, CategoryRecord{"General"});
    const std::int64_t n = add(item("Draft", 4));
    auto f = form(FormMode::Change, n);

    TodoRecord theirs = stored(n);
    theirs.toDo = "Their text";
    todo.record() = theirs;
    ASSERT_EQ(todo.put(), 0);

    f->setText(Field::ToDo, "Our text");
    EXPECT_EQ(f->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(runtime.lastBox().request.title, "Record Was Not Updated");
    EXPECT_EQ(f->text(Field::ToDo), "Their text");
    EXPECT_EQ(stored(n).toDo, "Their text");
    EXPECT_TRUE(f->ditto(Field::ToDo));
    EXPECT_EQ(f->text(Field::ToDo), "Our text");
    EXPECT_EQ(f->ok(), SaveOutcome::Saved) << "a second OK writes over the version now shown";
    EXPECT_EQ(stored(n).toDo, "Our text");
}

TEST_F(TodoTest, CtrlQuoteRecallsTheFieldsOfTheItemSavedLast) {
    addRecord(categories, CategoryRecord{"General"});
    addRecord(categories, CategoryRecord{"Work"});
    auto first = form(FormMode::Insert);
    EXPECT_FALSE(first->ditto(Field::ToDo));
    first->setText(Field::ToDo, "Report");
    first->setText(Field::Priority, "2");
    first->setText(Field::Category, "Work");
    ASSERT_EQ(first->ok(), SaveOutcome::Saved);

    auto next = form(FormMode::Insert);
    for (Field field : {Field::ToDo, Field::Priority, Field::Category}) EXPECT_TRUE(next->ditto(field));
    EXPECT_EQ(next->text(Field::ToDo), "Report");
    EXPECT_EQ(next->text(Field::Priority), "2");
    EXPECT_EQ(next->text(Field::Category), "Work");
    next->cancel();
}

TEST_F(TodoTest, ToggleMarksTheCompletionButNotTheChangeStamps) {
    TodoRecord r = item("Water plants", 3);
    r.networkUser = "bob";
    r.lastChangeDate = Date::fromYmd(2026, 1, 2);
    r.lastChangeTime = Time::fromHms(7, 0, 0);
    r.originalId = 9;
    add(r);

    ListController list(todo, TodoList::design("d10", todo), reporter);
    ASSERT_TRUE(list.open());
    EXPECT_EQ(texts(list, TodoList::kIconColumn), (std::vector<std::string>{"~notdone.ico"}));
    ASSERT_TRUE(TodoList::toggle(list, todo, clock));
    EXPECT_EQ(texts(list, TodoList::kIconColumn), (std::vector<std::string>{"~done.ico"}));
    EXPECT_EQ(texts(list, 4), (std::vector<std::string>{"2026/03/05"}));

    clock.advanceSeconds(60);
    ASSERT_TRUE(TodoList::toggle(list, todo, clock));
    const TodoRecord after = rows<TodoRecord>(todoLayout()).at(0);
    EXPECT_EQ(after.done, 0);
    EXPECT_EQ(after.completionTime, Time::fromHms(9, 15, 0)) << "un-done keeps the completion";
    EXPECT_EQ(after.networkUser, "bob");
    EXPECT_EQ(after.lastChangeDate, r.lastChangeDate);
    EXPECT_EQ(after.lastChangeTime, r.lastChangeTime);
    EXPECT_EQ(after.originalId, 9);
}

TEST_F(TodoTest, TheTabsCarryTheirOwnButtonsAndTheCategoryTabShowsThePickedCategory) {
    for (int p : {1, 3, 7, 9}) add(item("Priority " + std::to_string(p), p, p < 5 ? "Home" : "Work"));
    ListController list(todo, TodoList::design("d3", todo), reporter);
    ASSERT_TRUE(list.open());
    list.setPageSize(10);
    EXPECT_EQ(list.popupMenuText(), "&Add|&Edit|&Delete|-|&Toggle Done Status");
    EXPECT_FALSE(list.buttonOnTab(TodoList::kPick));

    list.selectTab(TodoList::kPriorityTab);
    list.highlight(0);
    list.locate(U'5');
    EXPECT_EQ(list.rows().at(static_cast<std::size_t>(list.highlighted())).cells.at(2), "Priority 7")
        << "the first item at priority 5 or above";

    list.selectTab(TodoList::kCategoryTab);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.popupMenuText(), "&Add|~&Edit|~&Delete|-|~&Toggle");
    TodoList::pickCategory(list, "WORK");
    EXPECT_EQ(texts(list, 2), (std::vector<std::string>{"Priority 7", "Priority 9"}));
    list.selectTab(TodoList::kDoneTab);
    list.selectTab(TodoList::kCategoryTab);
    EXPECT_EQ(texts(list, 2).size(), 2u) << "the pick stays with the tab";
}

TEST_F(TodoTest, TheCaptionNamesTheUserOnlyWhenSeveralShareTheStore) {
    settings.multiUser = false;
    EXPECT_EQ(TodoList::caption(settings), "To Do List");
    settings.multiUser = true;
    EXPECT_EQ(TodoList::caption(settings), "To Do List - alice");
    settings.userId = "  ";
    EXPECT_EQ(TodoList::caption(settings), "To Do List");
}

}  // namespace
}  // namespace cm::test
