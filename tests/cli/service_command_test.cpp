#include <signal.h>
#include <stdlib.h>

#include <fstream>

#include "base/instance_lock.h"
#include "cli/background_cli.h"
#include "cli/cli_fixture.h"

namespace cm::test {
namespace {

using namespace std::chrono_literals;

// The service commands against a stand-in systemctl that records its arguments.
class ServiceCommandTest : public CliFixture {
protected:
    void SetUp() override {
        const std::filesystem::path fake = dir / "systemctl";
        std::ofstream(fake) << "#!/bin/sh\necho \"$@\" >> \"" << calls().string() << "\"\n"
                            << "[ \"$2\" = is-active ] && echo active\n"
                            << "exit ${FAKE_SYSTEMCTL_STATUS:-0}\n";
        std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
        setenv("CHRONOMATE_SYSTEMCTL", fake.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("CHRONOMATE_SYSTEMCTL");
        unsetenv("FAKE_SYSTEMCTL_STATUS");
    }
    std::filesystem::path calls() const { return dir / "calls"; }
    std::filesystem::path unit() const { return dir / "config" / "systemd" / "user" / "chronomate.service"; }
};

TEST_F(ServiceCommandTest, InstallWritesTheUnitAndStartsIt) {
    const CliRun run = cli({"service", "install"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = readFile(unit());
    EXPECT_NE(text.find("ExecStart=\"" + std::filesystem::canonical(CHRONOMATE_CLI).string() + "\" --data-dir \"" +
                        data().string() + "\" run --wait\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Restart=on-failure\n"), std::string::npos);
    EXPECT_NE(text.find("WantedBy=default.target\n"), std::string::npos);
    EXPECT_EQ(readFile(calls()), "--user daemon-reload\n--user enable --now chronomate.service\n");

    const CliRun status = cli({"service", "status"});
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_NE(status.out.find("serves: " + data().string() + "\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("state: active\n"), std::string::npos) << status.out;

    const CliRun removed = cli({"service", "remove"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_FALSE(std::filesystem::exists(unit()));
    EXPECT_NE(readFile(calls()).find("--user disable --now chronomate.service\n--user daemon-reload\n"),
              std::string::npos);
}

TEST_F(ServiceCommandTest, AManagerThatFailsLeavesTheUnitWrittenAndSaysSo) {
    setenv("FAKE_SYSTEMCTL_STATUS", "1", 1);
    const CliRun run = cli({"service", "install"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(std::filesystem::exists(unit()));
    EXPECT_NE(run.err.find("the unit is written"), std::string::npos) << run.err;
    EXPECT_EQ(cli({"service", "bogus"}).status, 2);
}

// The service's "run --wait" and a monitor already on the folder: the service waits its turn
// instead of failing (and being restarted in a loop), and fires once the folder is free.
TEST_F(ServiceCommandTest, WaitingMonitorTakesOverWhenTheFirstEnds) {
    ok({"list"});
    auto first = std::make_unique<BackgroundCli>(
        std::vector<std::string>{CHRONOMATE_CLI, "--data-dir", data().string(), "run", "--seconds", "30"},
        dir / "first.out", dir / "first.err", dir / "config");
    ASSERT_TRUE(eventually([&] { return InstanceLock::holderPid(data()) == first->pid(); }));
    BackgroundCli second({CHRONOMATE_CLI, "--data-dir", data().string(), "run", "--wait", "--seconds", "30"},
                         dir / "second.out", dir / "second.err", dir / "config");
    ASSERT_TRUE(
        eventually([&] { return readFile(dir / "second.err").find("Waiting until it ends.") != std::string::npos; }));
    EXPECT_EQ(InstanceLock::holderPid(data()), first->pid());

    first->signal(SIGTERM);
    EXPECT_EQ(first->waitForExit(10s), 0);
    ASSERT_TRUE(eventually([&] { return InstanceLock::holderPid(data()) == second.pid(); }, 10s));
    second.signal(SIGTERM);
    EXPECT_EQ(second.waitForExit(10s), 0);
}

}  // namespace
}  // namespace cm::test
