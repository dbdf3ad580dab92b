#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/data_folder.h"
#include "cli/config_command.h"
#include "cli/category_commands.h"
#include "cli/contact_commands.h"
#include "cli/holiday_commands.h"
#include "cli/run_command.h"
#include "cli/search_command.h"
#include "cli/script_commands.h"
#include "cli/service_command.h"
#include "cli/store_commands.h"
#include "cli/sync_command.h"
#include "cli/task_commands.h"
#include "cli/todo_commands.h"
#include "base/version.h"

namespace {

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: chronomate-cli [--data-dir DIR] COMMAND [ARGUMENTS]\n"
                 "The terminal program over chronomate's data: tasks, scripts, holidays, categories,\n"
                 "settings, and the task monitor without windows. The data folder is DIR, else\n"
                 "$CHRONOMATE_HOME, else $XDG_DATA_HOME/chronomate. Bad input is one line on stderr and\n"
                 "exit status 2.\n"
                 "  -h, --help   print this help and exit\n"
                 "  --version    print the version and exit\n"
                 "commands:\n"
                 "  version      print the program version\n"
                 "  data-dir     print the data folder in use\n");
    cm::printTaskUsage(out);
    cm::printSearchUsage(out);
    cm::printHolidayUsage(out);
    cm::printCategoryUsage(out);
    cm::printTodoUsage(out);
    cm::printContactUsage(out);
    cm::printConfigUsage(out);
    cm::printScriptUsage(out);
    cm::printRunUsage(out);
    cm::printStoreUsage(out);
    cm::printSyncUsage(out);
    cm::printServiceUsage(out);
}

bool isKnownCommand(const std::string& command) {
    static const std::set<std::string> kCommands = {"data-dir", "holiday", "category", "config", "script",
                                                    "run",      "check",   "recover",  "sync",   "service",
                                                    "todo",     "contact", "search"};
    return kCommands.count(command) > 0 || cm::isTaskCommand(command);
}

}  // namespace

int main(int argc, char** argv) {
    const auto dataDirArg = cm::DataFolder::takeDataDirArgument(argc, argv);
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("chronomate-cli %s (%s)\n", cm::Version::kVersion, cm::Version::kFullTitle);
        return 0;
    }
    if (command == "version") {
        std::printf("%s\n", cm::Version::kFullTitle);
        return 0;
    }
    // Options of commands come after the command; before it only the ones above are known.
    if (command.starts_with('-')) {
        std::fprintf(stderr, "chronomate-cli: unknown option \"%s\" (see chronomate-cli --help)\n", command.c_str());
        return 2;
    }
    // An unknown command is refused before the data folder is made.
    if (!isKnownCommand(command)) {
        std::fprintf(stderr, "chronomate-cli: unknown command \"%s\" (see chronomate-cli --help)\n", command.c_str());
        return 2;
    }
    const cm::DataFolderResult folder = cm::DataFolder::resolve(dataDirArg);
    if (!folder.error.empty()) {
        std::fprintf(stderr, "chronomate-cli: %s\n", folder.error.c_str());
        return 2;
    }
    if (command == "data-dir") {
        std::printf("%s\n", folder.path.c_str());
        return 0;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (cm::isTaskCommand(command)) return cm::runTaskCommand(command, args, folder.path);
    if (command == "holiday") return cm::runHolidayCommand(args, folder.path);
    if (command == "category") return cm::runCategoryCommand(args, folder.path);
    if (command == "todo") return cm::runTodoCommand(args, folder.path);
    if (command == "contact") return cm::runContactCommand(args, folder.path);
    if (command == "config") return cm::runConfigCommand(args, folder.path);
    if (command == "script") return cm::runScriptCommand(args, folder.path);
    if (command == "run") return cm::launchMonitor(args, folder.path);
    if (command == "check") return cm::runCheckCommand(args, folder.path);
    if (command == "recover") return cm::runRecoverCommand(args, folder.path);
    if (command == "sync") return cm::runSyncCommand(args, folder.path);
    if (command == "service") return cm::runServiceCommand(args, folder.path);
    if (command == "search") return cm::runSearchCommand(args, folder.path);
    return 2;
}
