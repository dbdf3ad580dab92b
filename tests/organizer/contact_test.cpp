#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "organizer/contact_category_form.h"
#include "organizer/contact_category_list.h"
#include "organizer/contact_form.h"
#include "organizer/contact_list.h"
#include "store/integrity_fixture.h"

namespace cm::test {
namespace {

using Field = ContactForm::Field;

class ContactTest : public IntegrityFixture {
protected:
    std::unique_ptr<ContactForm> form(FormMode mode, std::int64_t number = 0, ContactRecord prepared = {}) {
        auto f = std::make_unique<ContactForm>(mode, number, std::move(prepared), runtime, lastSaved);
        EXPECT_TRUE(f->open());
        return f;
    }
    std::vector<ContactRecord> all() { return rows<ContactRecord>(contactLayout()); }
    std::vector<std::string> categoryNames() {
        std::vector<std::string> out;
        for (const auto& r : rows<ContactCategoryRecord>(contactCategoriesLayout())) out.push_back(r.contactCategory);
        return out;
    }

    std::optional<ContactRecord> lastSaved;
    std::optional<std::string> lastCategory;
};

TEST_F(ContactTest, ANewContactIsNumberedAtOnceAndCancellingLeavesNothing) {
    auto cancelled = form(FormMode::Insert);
    EXPECT_EQ(cancelled->caption(), "Adding a Contact Record");
    EXPECT_EQ(cancelled->clientId(), 1) << "the first contact of an empty table";
    EXPECT_EQ(all().size(), 1u) << "reserved while the form is open";
    cancelled->cancel();
    EXPECT_TRUE(all().empty());

    auto first = form(FormMode::Insert);
    first->setText(Field::LastName, "Ames");
    first->setText(Field::Email, "ames@example.org");
    first->setNotes("met at the fair");
    ASSERT_EQ(first->ok(), SaveOutcome::Saved);
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].clientId, 1);
    EXPECT_EQ(all()[0].notes, "met at the fair");

    // Cop&y: the list hands the highlighted contact over as it read it, notes included.
    auto copy = form(FormMode::Insert, 0, all()[0]);
    EXPECT_EQ(copy->clientId(), 2);
    EXPECT_EQ(copy->text(Field::LastName), "Ames");
    EXPECT_EQ(copy->notes(), "met at the fair");
    ASSERT_EQ(copy->ok(), SaveOutcome::Saved);
    const auto stored = all();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].clientId, 2);
    EXPECT_EQ(stored[1].email, stored[0].email);
    EXPECT_EQ(stored[1].notes, stored[0].notes);
}

TEST_F(ContactTest, ATypedCategoryNotInTheListIsAddedOnYesAndKeepsTheFocusOnNo) {
    addRecord(contactCategories, ContactCategoryRecord{"Family"});
    auto f = form(FormMode::Insert);
    int asked = 0;
    f->setAddCategory([&](const std::string& name) {
        ++asked;
        ContactCategoryForm add(FormMode::Insert, 0, runtime, lastCategory);
        EXPECT_TRUE(add.open(name));
        EXPECT_EQ(add.name(), "Clients");
        return add.ok() == SaveOutcome::Saved;
    });
    f->setText(Field::LastName, "Brook");
    f->setText(Field::ContactCategory, "Clients");

    runtime.answerNext(Button::No);
    EXPECT_EQ(f->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(f->badField(), Field::ContactCategory);
    EXPECT_EQ(runtime.lastBox().request.title, "Category not found");
    EXPECT_EQ(runtime.lastBox().request.text, "Add new category?");
    EXPECT_EQ(asked, 0);

    runtime.answerNext(Button::Yes);
    EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f->categories(), (std::vector<std::string>{"Clients", "Family"}));
    EXPECT_EQ(categoryNames(), (std::vector<std::string>{"Clients", "Family"}));
    EXPECT_EQ(all().at(0).contactCategory, "Clients");
}

TEST_F(ContactTest, DeleteAsksFirstAndTakesTheLinksAlong) {
    addContact(4);
    addContact(5);
    addTask(10);
    addLink(10, 4);
    addLink(10, 5);
    contacts.record().clientId = 4;
    read(contacts, "C_:KeyClientID");

    runtime.answerNext(Button::Cancel);
    EXPECT_EQ(form(FormMode::Delete, contacts.recordNumber())->ok(), SaveOutcome::Cancelled);
    EXPECT_EQ(all().size(), 2u);
    runtime.answerNext(Button::Ok);
    EXPECT_EQ(form(FormMode::Delete, contacts.recordNumber())->ok(), SaveOutcome::Saved);
    EXPECT_EQ(warningsShown(), (std::vector<int>{32, 32}));
    ASSERT_EQ(all().size(), 1u);
    ASSERT_EQ(allLinks().size(), 1u);
    EXPECT_EQ(allLinks()[0].clientId, 5);
}

TEST_F(ContactTest, TheClipboardTextHasThirteenLinesEachEndedByACarriageReturn) {
    ContactRecord c;
    c.lastName = "Ames";
    c.firstName = "Jo";
    c.postalCode = "1234 AB";
    c.workdayPhone = "555-0100";
    c.email = "jo@example.org";
    c.contactCategory = "Family";
    EXPECT_EQ(ContactList::clipboardText(c),
              "Ames\rJo\r\r\r\r1234 AB\rWork Phone: 555-0100\rHome Phone:\rFax:\rOther Phone:\r"
              "Email: jo@example.org\rWeb Site:\rCategory: Family\r");
}

TEST_F(ContactTest, ThePhoneTabsListOnlyContactsWithThatNumber) {
    addContact(1);
    contacts.clear();
    contacts.record().clientId = 2;
    contacts.record().lastName = "Caller";
    contacts.record().fax = "555-0199";
    ASSERT_EQ(contacts.add(), 0);
    ListController list(contacts, ContactList::design(), reporter);
    ASSERT_TRUE(list.open());
    list.setPageSize(10);
    EXPECT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.popupMenuText(), "Cop&y|-|&Add|&Edit|&Delete");
    list.selectTab(ContactList::kFaxTab);
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0].cells[0], "Caller");
    list.selectTab(ContactList::kWorkPhoneTab);
    EXPECT_TRUE(list.empty());
}

TEST_F(ContactTest, AContactCategoryInUseCanBeNeitherRenamedNorDeleted) {
    addRecord(contactCategories, ContactCategoryRecord{"Family"});
    const std::int64_t family = contactCategories.recordNumber();
    addContact(1, "Family");

    auto dup = ContactCategoryForm(FormMode::Insert, 0, runtime, lastCategory);
    ASSERT_TRUE(dup.open("FAMILY"));
    EXPECT_EQ(dup.caption(), "Record Will Be Added");
    EXPECT_EQ(dup.ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(runtime.lastBox().request.text,
              "Adding this record creates a duplicate entry for the key:Contact Categories");

    ContactCategoryForm rename(FormMode::Change, family, runtime, lastCategory);
    ASSERT_TRUE(rename.open());
    EXPECT_EQ(rename.caption(), "Record Will Be Changed");
    rename.setName("Relatives");
    runtime.answerNext(Button::Ok);
    runtime.answerNext(Button::Cancel);
    EXPECT_EQ(rename.ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(rename.name(), "Family") << "the old name comes back";

    ContactCategoryForm remove(FormMode::Delete, family, runtime, lastCategory);
    ASSERT_TRUE(remove.open());
    runtime.answerNext(Button::Ok);
    runtime.answerNext(Button::Ok);
    runtime.answerNext(Button::No);
    EXPECT_EQ(remove.ok(), SaveOutcome::ClosedWithoutSaving);
    EXPECT_EQ(warningsShown(), (std::vector<int>{24, 12, 16, 32, 13, 18}));
    EXPECT_EQ(categoryNames(), (std::vector<std::string>{"Family"}));

    ListController picker(contactCategories, ContactCategoryList::selectDesign(), reporter);
    ASSERT_TRUE(picker.open());
    const auto picked = ContactCategoryList::pick(picker, contactCategories);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->contactCategory, "Family");
}

}  // namespace
}  // namespace cm::test
