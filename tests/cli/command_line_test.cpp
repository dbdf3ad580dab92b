#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace cm::test {
namespace {

namespace fs = std::filesystem;

// Both programs answer --help, --version and a mistaken option before they touch a data
// folder or a display: run without DISPLAY and with a home of their own that must stay empty.
class CommandLineTest : public ::testing::Test {
protected:
    CliRun run(const char* program, const std::vector<std::string>& args) {
        const fs::path out = dir / "stdout";
        const fs::path err = dir / "stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "CHRONOMATE_HOME"})
                unsetenv(name);
            setenv("HOME", home().c_str(), 1);
            setenv("XDG_DATA_HOME", (home() / "data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home() / "config").c_str(), 1);
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) _exit(127);
            std::vector<std::string> all{program};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        CliRun result;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
        result.out = readFile(out);
        result.err = readFile(err);
        return result;
    }
    fs::path home() const { return dir / "home"; }

    TempDir dir;
};

TEST_F(CommandLineTest, HelpVersionAndUnknownOptionsTouchNothing) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int status;
        const char* out;  // found in stdout; stderr is empty
        const char* err;  // one line on stderr; stdout is empty
    };
    const std::vector<Case> cases = {
        {CHRONOMATE_APP, {"--help"}, 0, "Usage: chronomate [--data-dir DIR]", nullptr},
        {CHRONOMATE_APP, {"-h"}, 0, "Usage: chronomate", nullptr},
        {CHRONOMATE_APP, {"--data-dir", "somewhere", "--help"}, 0, "Usage: chronomate", nullptr},
        {CHRONOMATE_APP, {"--version"}, 0, "chronomate 1.6a (Chronomate 98 1.6a)\n", nullptr},
        {CHRONOMATE_APP, {"--frobnicate"}, 2, nullptr, "chronomate: unknown option \"--frobnicate\""},
        {CHRONOMATE_APP, {"notes.txt"}, 2, nullptr, "chronomate: unexpected argument \"notes.txt\""},
        {CHRONOMATE_APP, {}, 1, nullptr, "chronomate: no display"},
        {CHRONOMATE_CLI, {"--help"}, 0, "Usage: chronomate-cli [--data-dir DIR] COMMAND", nullptr},
        {CHRONOMATE_CLI, {"-h"}, 0, "  config list", nullptr},
        {CHRONOMATE_CLI, {"--version"}, 0, "chronomate-cli 1.6a (Chronomate 98 1.6a)\n", nullptr},
        {CHRONOMATE_CLI, {"--frobnicate"}, 2, nullptr, "chronomate-cli: unknown option \"--frobnicate\""},
    };
    for (const Case& c : cases) {
        const std::string name = fs::path(c.program).filename().string() + (c.args.empty() ? "" : " " + c.args.back());
        const CliRun r = run(c.program, c.args);
        EXPECT_EQ(r.status, c.status) << name << ": " << r.err;
        if (c.out) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << name << ": " << r.out;
            EXPECT_EQ(r.err, "") << name;
        } else {
            EXPECT_EQ(r.out, "") << name;
            EXPECT_EQ(lines(r.err).size(), 1u) << name << ": " << r.err;
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << name << ": " << r.err;
        }
        EXPECT_FALSE(fs::exists(home())) << name << " made a folder in its home";
        EXPECT_FALSE(fs::exists("somewhere")) << name;
        fs::remove_all(home());
    }
}

}  // namespace
}  // namespace cm::test
