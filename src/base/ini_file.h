#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_folder.h"

namespace cm {

// One key to set in a batch write.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

// The text of an INI file with the places of its sections and keys, found in one pass.
// Only section and key lines are kept (not every line), so a file of blank lines costs its
// bytes and nothing more; the rest of the text is carried along untouched for write-back.
class IniText {
public:
    explicit IniText(std::string content = {});

    const std::string& content() const { return m_content; }
    // The value of the key, or nothing when the section or key is missing.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
    // Sets one key in place, or adds it (and its section); the names must be valid.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key's line; false when there was none.
    bool remove(std::string_view section, std::string_view key);

    static bool validSection(std::string_view section);
    static bool validKey(std::string_view key);
    static bool validValue(std::string_view value);

private:
    struct Entry {
        bool section = false;
        std::size_t offset = 0;        // of the line in the text
        std::size_t length = 0;        // without its line ending
        std::size_t endingLength = 0;  // 0, 1 or 2
        std::size_t nameOffset = 0, nameLength = 0;
        std::size_t valueOffset = 0, valueLength = 0;  // where a replacement value goes
    };
    struct Location {
        std::optional<std::size_t> key;
        std::optional<std::size_t> insertAfter;  // set when the section exists
    };

    void parse();
    Location locate(std::string_view section, std::string_view key) const;
    std::string_view name(const Entry& e) const {
        return std::string_view(m_content).substr(e.nameOffset, e.nameLength);
    }
    std::string_view value(const Entry& e) const {
        return std::string_view(m_content).substr(e.valueOffset, e.valueLength);
    }

    std::string m_content;
    std::vector<Entry> m_entries;
};

// How a reading of an INI file went.
enum class IniRead { Ok, Missing, Unreadable, TooLarge };

// One reading of an INI file, for several look-ups without going back to the disk.
class IniSnapshot {
public:
    IniSnapshot() = default;
    IniSnapshot(IniRead status, IniText text) : m_status(status), m_text(std::move(text)) {}
    IniRead status() const { return m_status; }
    const IniText& text() const { return m_text; }
    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;

private:
    IniRead m_status = IniRead::Missing;
    IniText m_text;
};

// An INI file read and written with the classic private-profile rules:
// - sections and keys match without regard to ASCII case (other bytes, UTF-8 included,
//   must match exactly); blanks around names and values are trimmed;
// - the first '=' splits a line, so a value may hold '='; a key is any text without '='
//   that starts with neither '[' nor a comment mark, so "SRCF?Browse:1" is a plain key;
// - values come back as written: unlike the classic reader, surrounding quotes are kept,
//   so a stored command line or column layout returns unchanged;
// - the first occurrence of a key wins, also across repeated sections of one name;
// - a missing file, section or key gives the default; an empty value is a value.
// Writing changes the one line concerned (or adds one) and keeps every other byte,
// comments and blank lines included. Every call reads the file afresh, since other
// windows and processes edit it too. Writes replace the file atomically and keep its mode.
// A file larger than kMaxSize is neither read nor written: it reads as empty (the defaults),
// and load() tells so, for the caller to name the file to the user.
// Replaces the file's content so that a reader, or a crash, sees either the old file or the
// new one; a new file's mode follows the umask, an existing one keeps its mode. False on failure,
// the old file untouched.
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view content);

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path configHome(const EnvLookup& env = processEnvironment);

class IniFile {
public:
    static constexpr std::size_t kMaxSize = 1024 * 1024;

    explicit IniFile(std::filesystem::path path);

    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    IniSnapshot load() const;

    // False when the file could not be read or written, or the names or value cannot be
    // stored on one line. A new key goes after the last key of the section's first
    // occurrence; a new section goes to the end of the file.
    bool write(std::string_view section, std::string_view key, std::string_view value);

    // The entries in order, as if written one call at a time, but with one read and one
    // replacement of the file. One entry that cannot be stored refuses the whole batch, the
    // file left as it was; a batch that changes nothing succeeds without rewriting it.
    bool write(const std::vector<IniEntry>& entries);

    // True when the key is gone afterwards, whether or not it was there.
    bool removeKey(std::string_view section, std::string_view key);

    const std::filesystem::path& path() const;

    // $XDG_CONFIG_HOME/chronomate/system.ini, else ~/.config/chronomate/system.ini.
    static std::filesystem::path systemIniPath(const EnvLookup& env = processEnvironment);

private:
    std::filesystem::path m_path;
};

// The runtime's INI calls. An empty file name means the system INI file. A relative
// name resolves against dataFolder (the current folder, made the data folder at
// start-up, when dataFolder is empty) and matches an existing file without regard to case.
std::filesystem::path resolveIniPath(const std::filesystem::path& file, const std::filesystem::path& dataFolder = {});

std::string readIni(std::string_view section, std::string_view key, std::string_view def,
                    const std::filesystem::path& file, const std::filesystem::path& dataFolder = {});

bool writeIni(std::string_view section, std::string_view key, std::string_view value, const std::filesystem::path& file,
              const std::filesystem::path& dataFolder = {});

}  // namespace cm
