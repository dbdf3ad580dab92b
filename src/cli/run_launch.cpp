#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "cli/run_command.h"
#include "cli/task_commands.h"
#include "engine/task_actions.h"

namespace fs = std::filesystem;

namespace cm {

namespace {

constexpr const char* kMonitorProgram = "chronomate-monitor";

}  // namespace

int launchMonitor(const std::vector<std::string>& args, const fs::path& dataFolder) {
    for (const fs::path& folder : TaskActions::defaultHelperFolders()) {
        const fs::path program = folder / kMonitorProgram;
        std::error_code ec;
        if (!fs::is_regular_file(program, ec) || access(program.c_str(), X_OK) != 0) continue;
        std::vector<std::string> words = {kMonitorProgram, dataFolder.string()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::fflush(stdout);
        execv(program.c_str(), argv.data());
        return cli::fail("cannot start " + program.string() + ": " + std::strerror(errno));
    }
    return cli::fail(std::string("the monitor program ") + kMonitorProgram +
                     " is not installed beside chronomate-cli or in its helper folder");
}

void printRunUsage(std::FILE* out) {
    std::fprintf(out,
                 "  run [--seconds S] [--yes] [--wait]\n"
                 "                          run the task monitor in the terminal until Ctrl+C, SIGTERM or S\n"
                 "                          seconds; messages are printed and notified, questions take their\n"
                 "                          default answer (Yes with --yes); one monitor per data folder:\n"
                 "                          --wait waits while another one (the desktop program) runs\n");
}

}  // namespace cm
