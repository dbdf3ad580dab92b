#include <algorithm>

#include "cli/cli_fixture.h"

namespace cm::test {
namespace {

using SearchCommandTest = CliFixture;

TEST_F(SearchCommandTest, PrintsTheTasksMeetingEveryCriterion) {
    ok({"add", "Date=2030-05-01", "Time=09:00", "Description=Call the bank", "Category=Work"});
    ok({"add", "Date=2030-05-02", "Time=09:00", "Description=Bank holiday", "Disabled=1"});
    ok({"add", "Date=2030-05-09", "Time=09:00", "Description=Walk", "Message=Take the bank card"});
    EXPECT_EQ(ok({"search", "Description", "contains", "bank"}),
              "1\t2030-05-01\t09:00:00\tBoth\tDay of Week\tCall the bank\n"
              "2\t2030-05-02\t09:00:00\tBoth\tDay of Week\tBank holiday\n");
    EXPECT_EQ(ok({"search", "SCH:Date", "between", "2030-05-09..2030-05-01", "disabled", "=", "0"}),
              "1\t2030-05-01\t09:00:00\tBoth\tDay of Week\tCall the bank\n"
              "3\t2030-05-09\t09:00:00\tBoth\tDay of Week\tWalk\n");
    EXPECT_EQ(ok({"search", "Message", "contains", "BANK CARD"}), "3\t2030-05-09\t09:00:00\tBoth\tDay of Week\tWalk\n");
    EXPECT_EQ(ok({"search", "--select", "Category", "=", "work"}),
              "1\t2030-05-01\t09:00:00\tBoth\tDay of Week\tCall the bank\n");
    EXPECT_EQ(ok({"search", "Description", "=", "nothing"}), "");
}

TEST_F(SearchCommandTest, BadCriteriaAreOneLineAndStatusTwo) {
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"search"},
                                               {"search", "Description", "contains"},
                                               {"search", "Colour", "=", "red"},
                                               {"search", "LastRunDate", "=", "2030-01-01"},
                                               {"search", "Date", "contains", "5"},
                                               {"search", "Date", "=", "tomorrow"},
                                               {"search", "Date", "between", "2030-01-01"},
                                               {"search", "TaskType", "=", "Sometimes"},
                                               {"search", "Description", "=", "a\x1b[2Jb"}}) {
        const CliRun run = cli(bad);
        EXPECT_EQ(run.status, 2) << bad.back();
        EXPECT_EQ(run.out, "") << bad.back();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

}  // namespace
}  // namespace cm::test
