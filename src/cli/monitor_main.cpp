// chronomate-monitor: "chronomate-cli run" in a program of its own, the only part of the
// terminal program that needs Qt and X11. chronomate-cli starts it as
// "chronomate-monitor DATA_FOLDER [run options]", in the same process.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/run_command.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("chronomate-monitor: started by \"chronomate-cli run\"; see chronomate-cli --help\n", stderr);
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    return cm::runMonitorCommand(args, argv[1]);
}
