#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "organizer/category_form.h"
#include "organizer/category_list.h"
#include "store/integrity_fixture.h"

namespace cm::test {
namespace {

class CategoryTest : public IntegrityFixture {
protected:
    std::int64_t numberOf(const std::string& name) {
        categories.record().category = name;
        read(categories, "CAT:KeyCategory");
        return categories.recordNumber();
    }

    std::unique_ptr<CategoryForm> form(FormMode mode, const std::string& name = {}) {
        auto f = std::make_unique<CategoryForm>(mode, name.empty() ? 0 : numberOf(name), runtime);
        EXPECT_TRUE(f->open());
        return f;
    }

    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& r : rows<CategoryRecord>(categoriesLayout())) out.push_back(r.category);
        return out;
    }

    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const auto& box : runtime.boxes()) out.push_back(box.request.title);
        return out;
    }
};

TEST_F(CategoryTest, AddingRefusesANameAlreadyThereAndABlankOne) {
    addRecord(categories, CategoryRecord{"Work"});
    auto f = form(FormMode::Insert);
    EXPECT_EQ(f->caption(), "Adding a Categories Record");

    f->setName("WORK ");  // keys ignore case and trailing blanks
    EXPECT_EQ(f->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Duplicate Key Error"}));
    EXPECT_EQ(runtime.lastBox().request.text, "Adding this record creates a duplicate entry for the key:Category");
    EXPECT_EQ(f->name(), "WORK ") << "what was typed stays in the field";

    f->setName("   ");
    EXPECT_EQ(f->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(runtime.lastBox().request.title, "Invalid Entry");
    EXPECT_EQ(runtime.lastBox().request.text, "Type the category name.");

    f->setName("Errands");
    EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    EXPECT_TRUE(f->written());
    EXPECT_EQ(f->recordNumber(), numberOf("Errands"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Errands", "Work"}));
}

TEST_F(CategoryTest, ARenameIsRefusedWhileATaskCarriesTheNameButNotForToDoItems) {
    addRecord(categories, CategoryRecord{"Work"});
    addRecord(categories, CategoryRecord{"Home"});
    addTask(20, "work");
    addRecord(todo, TodoRecord{0, 1, "Home", "Paint", 0, 0, {}, 0, 0, 0, {}, {}});

    auto used = form(FormMode::Change, "Work");
    EXPECT_EQ(used->caption(), "Changing a Categories Record");
    EXPECT_EQ(used->name(), "Work");
    used->setName("Office");
    runtime.answerNext(Button::Ok);
    runtime.answerNext(Button::Cancel);  // "Record Update Error": back to the form
    EXPECT_EQ(used->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Referential Integrity Update Error", "Record Update Error"}));
    EXPECT_EQ(runtime.boxes()[0].request.text,
              "This record is referenced from the file Schedule.  Linking field(s) have been restricted from change "
              "and have been reset to original values.");
    EXPECT_EQ(used->name(), "Work") << "the old name comes back into the field";
    EXPECT_EQ(names(), (std::vector<std::string>{"Home", "Work"}));
    EXPECT_EQ(tasks()[0].category, "work");
    used.reset();

    runtime.clearBoxes();
    auto todoOnly = form(FormMode::Change, "Home");
    todoOnly->setName("House");
    EXPECT_EQ(todoOnly->ok(), SaveOutcome::Saved);
    EXPECT_TRUE(runtime.boxes().empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"House", "Work"}));
    EXPECT_EQ(rows<TodoRecord>(todoLayout())[0].category, "Home") << "to-do items keep the old name";
}

TEST_F(CategoryTest, ADeleteIsAskedAndRefusedWhileATaskCarriesTheName) {
    addRecord(categories, CategoryRecord{"Work"});
    addRecord(categories, CategoryRecord{"Home"});
    addTask(20, "Work");
    addRecord(todo, TodoRecord{0, 1, "Home", "Paint", 0, 0, {}, 0, 0, 0, {}, {}});

    // Cancelling the question leaves everything.
    auto f = form(FormMode::Delete, "Home");
    runtime.answerNext(Button::Cancel);
    EXPECT_EQ(f->ok(), SaveOutcome::Cancelled);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Confirm Delete"}));

    runtime.clearBoxes();
    auto used = form(FormMode::Delete, "Work");
    runtime.answerNext(Button::Ok);
    runtime.answerNext(Button::Ok);
    runtime.answerNext(Button::Cancel);
    EXPECT_EQ(used->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Confirm Delete", "Referential Integrity Delete Error",
                                                  "Record Update Error"}));
    EXPECT_EQ(runtime.lastBox().request.text,
              "An error was experienced deleting this record.  Do you want to try to save again?");
    EXPECT_FALSE(used->written());
    EXPECT_EQ(names(), (std::vector<std::string>{"Home", "Work"}));

    runtime.clearBoxes();
    runtime.answerNext(Button::Ok);
    EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    EXPECT_EQ(names(), (std::vector<std::string>{"Work"}));
    EXPECT_EQ(rows<TodoRecord>(todoLayout())[0].category, "Home") << "to-do items keep the deleted name";
}

TEST_F(CategoryTest, TheListsButtonsMenusAndThePickHandedBack) {
    ListController browse(categories, CategoryList::browseDesign(), reporter);
    ASSERT_TRUE(browse.open());
    EXPECT_EQ(browse.popupMenuText(), "&Add|~&Edit|~&Delete|-|~ &Schedule");
    addRecord(categories, CategoryRecord{"Work"});
    addRecord(categories, CategoryRecord{"Home"});
    browse.setPageSize(10);
    browse.refresh();
    ASSERT_EQ(browse.rows().size(), 2u);
    EXPECT_EQ(browse.rows()[0].cells, (std::vector<std::string>{"Home"}));
    EXPECT_EQ(browse.format().columns().size(), 1u);
    // No schedule list to open yet.
    browse.setButtonAllowed(CategoryList::kSchedule, false);
    EXPECT_EQ(browse.popupMenuText(), "&Add|&Edit|&Delete|-|~ &Schedule");
    EXPECT_EQ(browse.buttonForKey(ListKey::DoubleClick), CategoryList::kEdit);

    CatalogTable<CategoryRecord> own{categoriesLayout()};
    ASSERT_TRUE(openOrCreateTable(own, runtime));
    ListController select(own, CategoryList::selectDesign(), reporter);
    ASSERT_TRUE(select.open());
    select.setPageSize(10);
    EXPECT_EQ(select.popupMenuText(), "&Select");
    EXPECT_EQ(select.buttonForKey(ListKey::DoubleClick), CategoryList::kSelect);
    select.highlight(1);
    const auto picked = CategoryList::pick(select, own);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->category, "Work");

    // Not opened for selecting: the entry is greyed and a double click does nothing.
    select.setButtonAllowed(CategoryList::kSelect, false);
    EXPECT_EQ(select.popupMenuText(), "~&Select");
    EXPECT_EQ(select.buttonForKey(ListKey::DoubleClick), std::nullopt);
    own.close();
}

}  // namespace
}  // namespace cm::test
