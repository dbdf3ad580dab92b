#include "shell/desktop_entries.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/ascii.h"
#include "base/ini_file.h"
#include "base/version.h"

namespace fs = std::filesystem;

namespace cm {
namespace {

constexpr std::string_view kEntrySection = "Desktop Entry";
constexpr std::string_view kDataDirOption = "--data-dir";

bool hasControl(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

std::optional<std::string> desktopExecArgument(std::string_view argument) {
    if (hasControl(argument)) return std::nullopt;
    // Characters the launcher would split or expand; an argument with any of them is quoted.
    constexpr std::string_view kReserved = " \t\"'\\><~|&;$*?#()`";
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    std::string exec;
    if (quote) exec += '"';
    for (const char c : argument) {
        if (c == '%') {
            exec += "%%";
            continue;
        }
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
        exec += c;
    }
    if (quote) exec += '"';
    // The key's value is a string of the file, whose own escapes take one more backslash each.
    std::string value;
    for (const char c : exec) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

std::optional<std::string> systemdArgument(std::string_view argument) {
    if (hasControl(argument)) return std::nullopt;
    std::string value = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '\\') value += '\\';
        if (c == '%') value += '%';
        if (c == '$') value += '$';
        value += c;
    }
    value += '"';
    return value;
}

fs::path AutostartEntry::defaultPath(const EnvLookup& env) { return configHome(env) / "autostart" / kFileName; }

AutostartEntry::AutostartEntry(fs::path file) : m_file(std::move(file)) {}

bool AutostartEntry::enabled() const {
    std::error_code ec;
    if (!fs::is_regular_file(m_file, ec)) return false;
    const IniFile file(m_file);
    // The desktops' own switches: the XDG one, and GNOME's, which some other desktops honour.
    if (ascii::equalNoCase(file.read(kEntrySection, "Hidden"), "true")) return false;
    if (ascii::equalNoCase(file.read(kEntrySection, "X-GNOME-Autostart-enabled"), "false")) return false;
    return true;
}

std::optional<std::string> AutostartEntry::text(const fs::path& program, const fs::path& dataFolder) {
    const auto exec = desktopExecArgument(program.string());
    const auto folder = desktopExecArgument(dataFolder.string());
    if (!exec || !folder) return std::nullopt;
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + std::string(Version::kProductName) + "\n";
    text += "Comment=Fires your scheduled tasks from the tray\n";
    text += "Icon=chronomate\n";
    text += "Exec=" + *exec + " " + std::string(kDataDirOption) + " " + *folder + " " + std::string(kTrayOption) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool AutostartEntry::enable(const fs::path& program, const fs::path& dataFolder, std::string& error) {
    const auto content = text(program, dataFolder);
    if (!content) {
        error = "The path \"" + program.string() + "\" or \"" + dataFolder.string() +
                "\" cannot be written in an autostart entry.";
        return false;
    }
    if (replaceFileAtomically(m_file, *content)) return true;
    error = "Cannot write \"" + m_file.string() + "\": " + std::strerror(errno);
    return false;
}

bool AutostartEntry::disable(std::string& error) {
    std::error_code ec;
    if (fs::remove(m_file, ec) || !ec) return true;
    error = "Cannot remove \"" + m_file.string() + "\": " + ec.message();
    return false;
}

fs::path UserServiceUnit::defaultPath(const EnvLookup& env) { return configHome(env) / "systemd" / "user" / kUnitName; }

std::optional<std::string> UserServiceUnit::text(const fs::path& cli, const fs::path& dataFolder) {
    const auto exec = systemdArgument(cli.string());
    const auto folder = systemdArgument(dataFolder.string());
    if (!exec || !folder) return std::nullopt;
    std::string text = "[Unit]\n";
    text += "Description=" + std::string(Version::kProductName) + " task monitor\n";
    text += "Documentation=man:chronomate-cli(1)\n";
    text += "\n[Service]\n";
    text += "Type=simple\n";
    text += "ExecStart=" + *exec + " " + std::string(kDataDirOption) + " " + *folder + " run --wait\n";
    // An unreadable store ends the run with status 2; a pause keeps a persistent fault from
    // restarting it in a tight loop.
    text += "Restart=on-failure\n";
    text += "RestartSec=30\n";
    text += "\n[Install]\n";
    text += "WantedBy=default.target\n";
    return text;
}

std::optional<fs::path> UserServiceUnit::dataFolderOf(std::string_view unitText) {
    const std::string key = std::string(kDataDirOption) + " \"";
    const std::size_t start = unitText.find(key);
    if (start == std::string_view::npos) return std::nullopt;
    std::string folder;
    for (std::size_t i = start + key.size(); i < unitText.size(); ++i) {
        const char c = unitText[i];
        if (c == '\n') break;
        if (c == '"') return fs::path(folder);
        if ((c == '\\' || c == '%' || c == '$') && i + 1 < unitText.size() && (c == '\\' || unitText[i + 1] == c)) ++i;
        folder += unitText[i];
    }
    return std::nullopt;
}

}  // namespace cm
