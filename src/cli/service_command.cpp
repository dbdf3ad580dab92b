#include "cli/service_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "base/ini_file.h"
#include "base/instance_lock.h"
#include "cli/task_commands.h"
#include "shell/desktop_entries.h"

extern char** environ;

namespace fs = std::filesystem;

namespace cm {
namespace {

// Tests point this at a recording stand-in; a real session has systemctl on PATH.
constexpr const char* kSystemctlVariable = "CHRONOMATE_SYSTEMCTL";
constexpr const char* kSystemctl = "systemctl";

struct Outcome {
    int status = -1;  // the exit status; -1 when the program could not be started or was killed
    std::string output;
};

// Runs "systemctl --user ARGS" without a shell; its standard output is kept when asked for,
// else it goes to ours.
Outcome systemctl(const std::vector<std::string>& args, bool keepOutput = false) {
    const char* program = std::getenv(kSystemctlVariable);
    if (program == nullptr || *program == '\0') program = kSystemctl;
    std::vector<std::string> words = {program, "--user"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput && pipe2(pipeFds, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    if (spawned == 0 && pipeFds[0] >= 0) {
        char buffer[512];
        ssize_t got = 0;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            outcome.output.append(buffer, static_cast<size_t>(got));
    }
    if (pipeFds[0] >= 0) close(pipeFds[0]);
    if (spawned != 0) return outcome;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    while (!outcome.output.empty() && (outcome.output.back() == '\n' || outcome.output.back() == ' '))
        outcome.output.pop_back();
    return outcome;
}

std::string statusText(const Outcome& outcome) {
    return outcome.status < 0 ? std::string("could not be started")
                              : "ended with status " + std::to_string(outcome.status);
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string monitorLine(const fs::path& dataFolder) {
    if (const auto pid = InstanceLock::holderPid(dataFolder))
        return "process " + std::to_string(*pid) + " monitors the data folder";
    return "no monitor runs on the data folder";
}

int installUnit(const fs::path& dataFolder) {
    std::error_code ec;
    const fs::path cli = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return cli::fail("cannot tell where chronomate-cli is installed: " + ec.message());
    const auto text = UserServiceUnit::text(cli, dataFolder);
    if (!text) return cli::fail("the path \"" + dataFolder.string() + "\" cannot be written in a systemd unit");
    const fs::path unit = UserServiceUnit::defaultPath();
    if (const auto old = readFile(unit)) {
        const auto oldFolder = UserServiceUnit::dataFolderOf(*old);
        if (oldFolder && *oldFolder != dataFolder)
            std::printf("replacing the unit that monitored %s\n", oldFolder->c_str());
    }
    if (!replaceFileAtomically(unit, *text))
        return cli::fail("cannot write " + unit.string() + ": " + std::strerror(errno));
    std::printf("wrote %s: chronomate-cli run for %s\n", unit.c_str(), dataFolder.c_str());

    const std::string unitName(UserServiceUnit::kUnitName);
    const Outcome reload = systemctl({"daemon-reload"});
    const Outcome enable = reload.status == 0 ? systemctl({"enable", "--now", unitName}) : reload;
    if (enable.status != 0)
        return cli::fail("systemctl --user " + std::string(reload.status == 0 ? "enable --now" : "daemon-reload") +
                         " " + statusText(enable) +
                         "; the unit is written: start it with \"systemctl --user enable --now " + unitName +
                         "\" once your user's service manager runs");
    std::printf("enabled and started %s; %s\n", unitName.c_str(), monitorLine(dataFolder).c_str());
    if (InstanceLock::holderPid(dataFolder))
        std::printf("while another monitor (the desktop program) runs on the folder, the service waits for it\n");
    return 0;
}

int removeUnit() {
    const fs::path unit = UserServiceUnit::defaultPath();
    std::error_code ec;
    if (!fs::exists(unit, ec)) {
        std::printf("no unit is installed (%s)\n", unit.c_str());
        return 0;
    }
    const std::string unitName(UserServiceUnit::kUnitName);
    // A manager that does not run has nothing to stop; the file goes either way.
    const Outcome disable = systemctl({"disable", "--now", unitName});
    if (disable.status != 0)
        std::fprintf(stderr, "chronomate-cli: systemctl --user disable --now %s %s\n", unitName.c_str(),
                     statusText(disable).c_str());
    if (!fs::remove(unit, ec) && ec) return cli::fail("cannot remove " + unit.string() + ": " + ec.message());
    (void)systemctl({"daemon-reload"});
    std::printf("removed %s\n", unit.c_str());
    return 0;
}

int showStatus(const fs::path& dataFolder) {
    const fs::path unit = UserServiceUnit::defaultPath();
    const auto text = readFile(unit);
    if (!text) {
        std::printf("unit: not installed (%s)\n", unit.c_str());
    } else {
        std::printf("unit: %s\n", unit.c_str());
        const auto folder = UserServiceUnit::dataFolderOf(*text);
        std::printf("serves: %s%s\n", folder ? folder->c_str() : "(no data folder named)",
                    folder && *folder != dataFolder ? " (not this data folder)" : "");
        const Outcome active = systemctl({"is-active", std::string(UserServiceUnit::kUnitName)}, true);
        std::printf("state: %s\n", active.status < 0       ? "unknown (systemctl could not be started)"
                                   : active.output.empty() ? "unknown"
                                                           : active.output.c_str());
    }
    std::printf("%s: %s\n", dataFolder.c_str(), monitorLine(dataFolder).c_str());
    return 0;
}

}  // namespace

int runServiceCommand(const std::vector<std::string>& args, const fs::path& dataFolder) {
    if (args.size() != 1) return cli::fail("usage: service install|remove|status");
    if (args[0] == "install") return installUnit(dataFolder);
    if (args[0] == "remove") return removeUnit();
    if (args[0] == "status") return showStatus(dataFolder);
    return cli::fail("usage: service install|remove|status");
}

void printServiceUsage(std::FILE* out) {
    std::fprintf(out,
                 "  service install|remove|status\n"
                 "                          a systemd user service that runs the monitor for this data folder\n"
                 "                          without a desktop session (\"run --wait\", restarted on failure);\n"
                 "                          the desktop program then shows and edits, and fires nothing\n");
}

}  // namespace cm
