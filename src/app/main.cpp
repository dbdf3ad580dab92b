#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/data_folder.h"
#include "base/instance_lock.h"
#include "app/desktop_program.h"
#include "app/single_instance.h"
#include "shell/start_up.h"
#include "platform/qt/quit_on_signals.h"
#include "base/version.h"

namespace {

constexpr const char* kUsage =
    "Usage: chronomate [--data-dir DIR]\n"
    "The desktop scheduler: opens its frame, fires due tasks and lives in the tray when minimized.\n"
    "\n"
    "  --data-dir DIR  keep the store, settings, placements and event log in DIR (default:\n"
    "                  $CHRONOMATE_HOME, else $XDG_DATA_HOME/chronomate)\n"
    "  --tray          start in the tray, as the login start does\n"
    "  -h, --help      print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "\n"
    "When another monitor already fires the folder's tasks (the chronomate-cli user service),\n"
    "the program shows and edits them and takes over firing when that monitor ends.\n"
    "chronomate-cli is the terminal program over the same data (chronomate-cli --help).\n";

// Takes "--tray" out of the arguments; true when it was there.
bool takeTrayArgument(int& argc, char** argv) {
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--tray")
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return found;
}

// --help, --version and anything the program does not know are answered before Qt or the data
// folder are touched, so they work without a display and leave no folder behind. The exit
// status when the program should end here.
std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("chronomate %s (%s)\n", cm::Version::kVersion, cm::Version::kFullTitle);
            return 0;
        }
    }
    if (argc > 1) {
        const std::string_view arg = argv[1];
        std::fprintf(stderr, "chronomate: %s \"%s\" (see chronomate --help)\n",
                     arg.starts_with('-') ? "unknown option" : "unexpected argument", argv[1]);
        return 2;
    }
    return std::nullopt;
}

// Qt aborts without a display; say so in one line instead.
bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Scripts reach X11 windows only (XTest, the X window list), so in a Wayland session our own
// windows run on XWayland too. True when the switch was made.
bool preferXcbOnWayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!wayland || !*wayland || !display || !*display || (platform && *platform)) return false;
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dataDirArg = cm::DataFolder::takeDataDirArgument(argc, argv);
    const bool startInTray = takeTrayArgument(argc, argv);
    if (const auto status = answerCommandLine(argc, argv)) return *status;
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "chronomate: no display to open (DISPLAY is not set); chronomate-cli run runs the "
                     "monitor in a terminal\n");
        return 1;
    }
    const bool switchedFromWayland = preferXcbOnWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName("chronomate");
    // Ties our windows to chronomate.desktop: its StartupWMClass is this name, the X11 window
    // class Qt derives from the application name, and Wayland takes the app id from here.
    QGuiApplication::setDesktopFileName("chronomate");
    // The frame hides in the tray: closing the last visible window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // No application display name: Qt would append it to every window title, and scripts find
    // our windows by their exact captions.

    const cm::DataFolderResult folder = cm::DataFolder::resolve(dataDirArg);
    if (!folder.error.empty()) {
        QMessageBox::critical(nullptr, QString::fromUtf8(cm::Version::kProductName),
                              QString::fromStdString(folder.error));
        return 1;
    }
    cm::DataFolder::makeCurrent(folder.path);

    std::string lockError;
    auto lock = cm::InstanceLock::tryAcquire(folder.path, &lockError);
    if (!lock) {
        // Another chronomate runs the monitor on this folder: bring it to the front instead.
        if (cm::SingleInstance::askToRaise(folder.path)) return 0;
        // A monitor without windows (the user service, a terminal run) holds the folder: this
        // program opens in standby, and takes over when that one ends.
        if (!cm::InstanceLock::holderPid(folder.path)) {
            std::fprintf(stderr, "chronomate: %s\n", lockError.c_str());
            return 1;
        }
    }

    cm::StartUp::startStoreCheck(folder.path);
    cm::DesktopProgram program(folder.path, std::move(lock), startInTray);
    cm::QuitOnSignals::install();
    cm::QuitOnSignals::connect(app, [&program] { program.quit(); });
    return program.run(switchedFromWayland);
}
