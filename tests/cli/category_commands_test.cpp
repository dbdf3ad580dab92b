#include "cli/cli_fixture.h"

namespace cm::test {
namespace {

using CategoryCommandsTest = CliFixture;

TEST_F(CategoryCommandsTest, TheIntegrityRulesOfTheWindowRefuseWithTheirMessage) {
    EXPECT_EQ(ok({"category", "add", "Work"}), "Work\n");
    EXPECT_EQ(ok({"category", "add", "Home"}), "Home\n");
    ok({"add", "Description=Paint", "Category=Work"});

    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"category", "add", "WORK"},
         "Duplicate Key Error: Adding this record creates a duplicate entry for the key:Category\n"},
        {{"category", "rename", "Work", "Office"},
         "Referential Integrity Update Error: This record is referenced from the file Schedule.  Linking field(s) "
         "have been restricted from change and have been reset to original values.\n"},
        {{"category", "delete", "work"},
         "Referential Integrity Delete Error: This record is referenced from the file Schedule.  This record cannot "
         "be deleted while these references exist.\n"},
        {{"category", "delete", "Nope"}, "chronomate-cli: no category \"Nope\"\n"},
        {{"category", "add", " "}, "chronomate-cli: the category name is blank\n"},
        {{"category", "add", "A name of twenty-one!"},
         "chronomate-cli: the category name is longer than 20 characters\n"},
        {{"category", "rename", "Work"},
         "chronomate-cli: usage: category list | category add NAME | category rename OLD NEW | category delete NAME\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args[1]);
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ok({"category", "list"}), "Home\nWork\n");

    EXPECT_EQ(ok({"category", "rename", "home", "House"}), "House\n");
    EXPECT_EQ(ok({"category", "delete", "House"}), "");
    EXPECT_EQ(ok({"category", "list"}), "Work\n");
}

}  // namespace
}  // namespace cm::test
