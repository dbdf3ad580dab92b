#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/data_folder.h"

namespace cm {

// One argument of a desktop entry's Exec key, as the file holds it: quoted when the launcher
// would otherwise split or expand it, "%" doubled, and the string escapes of the file applied.
// Nullopt for an argument with a line break or another control character, which no Exec
// key can carry.
std::optional<std::string> desktopExecArgument(std::string_view argument);

// One argument of a systemd unit's ExecStart: quoted, with "%" and "$" kept from being expanded.
// Nullopt for a control character.
std::optional<std::string> systemdArgument(std::string_view argument);

// "Start Chronomate when I log in": the user's XDG autostart entry. Its state is the file itself,
// so removing it by hand (or through the desktop's own settings) is seen by the options window.
class AutostartEntry {
public:
    static constexpr std::string_view kFileName = "chronomate.desktop";
    // The option the entry starts the program with: its frame goes straight to the tray.
    static constexpr std::string_view kTrayOption = "--tray";

    // $XDG_CONFIG_HOME/autostart/chronomate.desktop.
    static std::filesystem::path defaultPath(const EnvLookup& env = processEnvironment);

    explicit AutostartEntry(std::filesystem::path file = defaultPath());

    // The file is there and not switched off (Hidden=true, or a desktop's own enabled key).
    bool enabled() const;
    // The entry's text for the program and data folder; nullopt when a path cannot be written in it.
    static std::optional<std::string> text(const std::filesystem::path& program,
                                           const std::filesystem::path& dataFolder);
    // Writes or removes the file; false with a message in error when that failed.
    bool enable(const std::filesystem::path& program, const std::filesystem::path& dataFolder, std::string& error);
    bool disable(std::string& error);

    const std::filesystem::path& path() const { return m_file; }

private:
    std::filesystem::path m_file;
};

// The systemd user unit that runs the terminal monitor for one data folder, so tasks fire
// without a desktop session. "run --wait" waits while the desktop program monitors the folder.
class UserServiceUnit {
public:
    static constexpr std::string_view kUnitName = "chronomate.service";

    // $XDG_CONFIG_HOME/systemd/user/chronomate.service.
    static std::filesystem::path defaultPath(const EnvLookup& env = processEnvironment);
    // Nullopt when a path cannot be written in a unit.
    static std::optional<std::string> text(const std::filesystem::path& cli, const std::filesystem::path& dataFolder);
    // The data folder a unit's text names, as text() wrote it.
    static std::optional<std::filesystem::path> dataFolderOf(std::string_view unitText);
};

}  // namespace cm
