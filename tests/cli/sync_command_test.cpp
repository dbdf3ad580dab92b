#include "cli/cli_fixture.h"

namespace cm::test {
namespace {

using SyncCommandTest = CliFixture;

TEST_F(SyncCommandTest, SendAndReceivePrintOneLineEachAndRefuseABadFileWithStatusTwo) {
    ok({"add", "Description=Backup"});
    ok({"script", "add", "1", "send keystrokes", "KeyStrokes=abc"});
    const std::string file = (dir / "out").string();
    EXPECT_EQ(
        lines(ok({"sync", "send", file})),
        (std::vector<std::string>{"Process Completed", "1 tasks sent with 1 script items", "0 to-do items sent"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "out.SYN"));

    // Received into the store it came from: the task replaces itself, with its script.
    const std::vector<std::string> received = lines(ok({"sync", "receive", file + ".SYN"}));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].rfind("1 tasks received with 1 script items, 1 local copies replaced", 0), 0u) << received[1];
    const StoreRows before = storeRows();
    EXPECT_EQ(before.tasks.size(), 1u);
    EXPECT_EQ(before.steps.size(), 1u);

    std::ofstream(dir / "bad.SYN") << "not a store";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"sync", "receive", (dir / "bad.SYN").string()},
                                               {"sync", "receive", (dir / "none.SYN").string()},
                                               {"sync", "merge", file}}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 2) << args[1];
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(storeRows(), before);
}

}  // namespace
}  // namespace cm::test
