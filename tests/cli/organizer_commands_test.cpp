#include "cli/cli_fixture.h"

namespace cm::test {
namespace {

using OrganizerCommandsTest = CliFixture;

TEST_F(OrganizerCommandsTest, ToDoItemsGoThroughTheFormsRules) {
    ok({"category", "add", "General"});
    ok({"category", "add", "Home"});
    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"todo", "add", "ToDo=Call", "Priority=0"},
         "Range Error: The value of TDO:Priority must be between 1 and 10.\n"},
        {{"todo", "add", "ToDo=Call", "Priority=11"},
         "Range Error: The value of TDO:Priority must be between 1 and 10.\n"},
        {{"todo", "add", "ToDo=Call", "Category=Garden"},
         "chronomate-cli: the category \"Garden\" is not in the category list\n"},
        {{"todo", "add", "ToDo=Call", "Colour=red"},
         "chronomate-cli: unknown field \"Colour\" (the fields are ToDo, Priority, Category, Done, Notes, "
         "Resolution)\n"},
        {{"todo", "done", "0"}, "chronomate-cli: the item number \"0\" is not a whole number above 0\n"},
        {{"todo", "delete", "7"}, "chronomate-cli: no to-do item has the number 7\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args[2]);
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ok({"todo", "list"}), "") << "nothing refused was stored";

    EXPECT_EQ(ok({"todo", "add", "ToDo=Call the bank"}), "1\n");
    EXPECT_EQ(ok({"todo", "add", "TDO:ToDo=Paint", "Priority=2", "Category=home"}), "2\n");
    EXPECT_EQ(ok({"todo", "list"}), "2\t-\t2\tHome\tPaint\t\t\n1\t-\t5\tGeneral\tCall the bank\t\t\n");
    ok({"todo", "done", "1"});
    const std::vector<std::string> shown = lines(ok({"todo", "list"}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].starts_with("1\tx\t5\tGeneral\tCall the bank\t20")) << shown[1];
    ok({"todo", "delete", "2"});
    EXPECT_EQ(lines(ok({"todo", "list"})).size(), 1u);
}

TEST_F(OrganizerCommandsTest, ContactsAreNumberedFromOneAndTheirCategoryIsAddedWhenNew) {
    EXPECT_EQ(ok({"contact", "add", "LastName=Ames", "Email=jo@example.org", "ContactCategory=Family"}), "1\n");
    EXPECT_EQ(ok({"contact", "add", "C_:LastName=Brook", "ContactCategory=family"}), "2\n");
    EXPECT_EQ(ok({"contact", "list"}), "1\tAmes\t\t\tjo@example.org\tFamily\n2\tBrook\t\t\t\tFamily\n");

    const CliRun tooLong = cli({"contact", "add", "PostalCode=12345678901"});
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_EQ(tooLong.err, "chronomate-cli: PostalCode is longer than 10 characters\n");
    const CliRun missing = cli({"contact", "delete", "9"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "chronomate-cli: no contact has the ID 9\n");

    EXPECT_EQ(ok({"contact", "delete", "1"}), "");
    EXPECT_EQ(ok({"contact", "list"}), "2\tBrook\t\t\t\tFamily\n");
}

}  // namespace
}  // namespace cm::test
