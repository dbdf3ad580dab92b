#include "base/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/ascii.h"

namespace fs = std::filesystem;

namespace cm {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr int kMaxSymlinkHops = 16;

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The file's text; Missing gives "", and a file above the size limit is not read at all.
IniRead load(const fs::path& path, std::string& content) {
    content.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? IniRead::Missing : IniRead::Unreadable;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > IniFile::kMaxSize) {
        close(fd);
        return IniRead::TooLarge;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return IniRead::Unreadable;
        }
        if (got == 0) break;
        // A file that grows while it is read (or a device) is held to the same limit.
        if (content.size() + static_cast<size_t>(got) > IniFile::kMaxSize) {
            close(fd);
            content.clear();
            return IniRead::TooLarge;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return IniRead::Ok;
}

// Renaming over a symbolic link would replace the link, so write to the file it names.
fs::path followSymlinks(fs::path path) {
    std::error_code ec;
    for (int hop = 0; hop < kMaxSymlinkHops && fs::is_symlink(path, ec); ++hop) {
        fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

std::string_view newlineOf(std::string_view content) {
    const size_t newline = content.find('\n');
    return newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

// A reader, or a crash, sees either the old file or the new one, never half of one.
bool replaceFileAtomically(const fs::path& path, std::string_view content) {
    static std::atomic<unsigned> counter{0};
    const fs::path target = followSymlinks(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();

    std::error_code ec;
    fs::create_directories(folder, ec);

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;

    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                         std::to_string(counter++));
        // 0666 lets the umask decide a new file's mode, as for any file the user creates.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = (!exists || fchmod(fd, existing.st_mode & 07777) == 0) && writeAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename is only durable once the folder is synced; a failure here loses nothing.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

IniText::IniText(std::string content) : m_content(std::move(content)) { parse(); }

bool IniText::validSection(std::string_view section) {
    return !section.empty() && section.find(']') == std::string_view::npos && !hasLineBreak(section);
}

bool IniText::validKey(std::string_view key) {
    return !key.empty() && key.find('=') == std::string_view::npos && !hasLineBreak(key) && key.front() != '[' &&
           key.front() != ';' && key.front() != '#';
}

bool IniText::validValue(std::string_view value) { return !hasLineBreak(value); }

// One pass over the lines, without recursion or a record per line: only section and key lines
// become entries. Byte-order marks at the start of the file are passed over (however many) and
// stay in the text.
void IniText::parse() {
    m_entries.clear();
    const std::string_view all(m_content);
    size_t offset = 0;
    while (offset < all.size()) {
        const size_t newline = all.find('\n', offset);
        const size_t end = newline == std::string_view::npos ? all.size() : newline;
        const bool crlf = newline != std::string_view::npos && end > offset && all[end - 1] == '\r';
        Entry e;
        e.offset = offset;
        e.length = end - offset - (crlf ? 1 : 0);
        e.endingLength = newline == std::string_view::npos ? 0 : (crlf ? 2 : 1);
        offset = newline == std::string_view::npos ? all.size() : newline + 1;

        size_t skip = 0;
        if (e.offset == 0)
            while (all.substr(skip, kUtf8Bom.size()) == kUtf8Bom && skip + kUtf8Bom.size() <= e.length)
                skip += kUtf8Bom.size();
        const size_t start = e.offset + skip;
        const std::string_view text = all.substr(start, e.length - skip);
        const std::string_view body = ascii::trim(text);
        if (body.empty() || body.front() == ';' || body.front() == '#') continue;
        if (body.front() == '[') {
            const size_t closing = body.find(']');
            const std::string_view name =
                ascii::trim(closing == std::string_view::npos ? body.substr(1) : body.substr(1, closing - 1));
            e.section = true;
            e.nameOffset = static_cast<size_t>(name.data() - all.data());
            e.nameLength = name.size();
            m_entries.push_back(e);
            continue;
        }
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = ascii::trim(text.substr(0, equals));
        if (name.empty()) continue;
        const std::string_view value = ascii::trim(text.substr(equals + 1));
        e.nameOffset = static_cast<size_t>(name.data() - all.data());
        e.nameLength = name.size();
        e.valueOffset = value.empty() ? start + equals + 1 : static_cast<size_t>(value.data() - all.data());
        e.valueLength = value.size();
        m_entries.push_back(e);
    }
}

IniText::Location IniText::locate(std::string_view section, std::string_view key) const {
    Location where;
    bool inSection = false;
    bool inFirstSection = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (e.section) {
            inSection = ascii::equalNoCase(name(e), section);
            inFirstSection = inSection && !where.insertAfter;
            if (inFirstSection) where.insertAfter = i;
        } else if (inSection) {
            if (inFirstSection) where.insertAfter = i;
            if (ascii::equalNoCase(name(e), key)) {
                where.key = i;
                return where;
            }
        }
    }
    return where;
}

std::optional<std::string_view> IniText::find(std::string_view section, std::string_view key) const {
    const Location where = locate(ascii::trim(section), ascii::trim(key));
    if (!where.key) return std::nullopt;
    return value(m_entries[*where.key]);
}

void IniText::set(std::string_view section, std::string_view key, std::string_view newValue) {
    const Location where = locate(section, key);
    const std::string newline(newlineOf(m_content));
    if (where.key) {
        const Entry& e = m_entries[*where.key];
        if (value(e) == newValue) return;
        m_content.replace(e.valueOffset, e.offset + e.length - e.valueOffset, newValue);
    } else if (where.insertAfter) {
        const Entry& e = m_entries[*where.insertAfter];
        std::string added = e.endingLength == 0 ? newline : std::string();
        added.append(key).append("=").append(newValue).append(newline);
        m_content.insert(e.offset + e.length + e.endingLength, added);
    } else {
        // The last line of the file, without its ending: a new section is set off by a blank line.
        std::string_view last(m_content);
        if (!last.empty() && last.back() == '\n') last.remove_suffix(1);
        if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
        const size_t lineStart = last.rfind('\n');
        if (lineStart != std::string_view::npos) last.remove_prefix(lineStart + 1);
        const bool blankBefore = !m_content.empty() && !ascii::trim(last).empty();
        if (!m_content.empty() && m_content.back() != '\n') m_content += newline;
        if (blankBefore) m_content += newline;
        m_content.append("[").append(section).append("]").append(newline);
        m_content.append(key).append("=").append(newValue).append(newline);
    }
    parse();
}

bool IniText::remove(std::string_view section, std::string_view key) {
    const Location where = locate(ascii::trim(section), ascii::trim(key));
    if (!where.key) return false;
    const Entry& e = m_entries[*where.key];
    m_content.erase(e.offset, e.length + e.endingLength);
    parse();
    return true;
}

std::string IniSnapshot::read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const std::optional<std::string_view> value = m_text.find(section, key);
    return std::string(value ? *value : defaultValue);
}

IniFile::IniFile(fs::path path) : m_path(std::move(path)) {}

const fs::path& IniFile::path() const { return m_path; }

IniSnapshot IniFile::load() const {
    std::string content;
    const IniRead status = cm::load(m_path, content);
    return IniSnapshot(status, IniText(std::move(content)));
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    return load().read(section, key, defaultValue);
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    return write(std::vector<IniEntry>{{std::string(section), std::string(key), std::string(value)}});
}

bool IniFile::write(const std::vector<IniEntry>& entries) {
    struct Change {
        std::string_view section, key, value;
    };
    std::vector<Change> changes;
    changes.reserve(entries.size());
    for (const IniEntry& entry : entries) {
        const Change change{ascii::trim(entry.section), ascii::trim(entry.key), ascii::trim(entry.value)};
        if (!IniText::validSection(change.section) || !IniText::validKey(change.key) ||
            !IniText::validValue(change.value))
            return false;
        changes.push_back(change);
    }
    if (changes.empty()) return true;

    // An unreadable or oversized file is left alone rather than replaced by one holding only
    // these keys.
    std::string content;
    const IniRead status = cm::load(m_path, content);
    if (status != IniRead::Ok && status != IniRead::Missing) return false;
    // Each key is set on the text as the one before left it, so a batch places every line
    // exactly where the same writes, made one call at a time, would.
    IniText text(content);
    for (const Change& change : changes) text.set(change.section, change.key, change.value);
    // Judged on the outcome, so a key set and set back does not rewrite the file either.
    return text.content() == content || replaceFileAtomically(m_path, text.content());
}

bool IniFile::removeKey(std::string_view section, std::string_view key) {
    std::string content;
    const IniRead status = cm::load(m_path, content);
    if (status == IniRead::Missing) return true;
    if (status != IniRead::Ok) return false;
    IniText text(std::move(content));
    return !text.remove(section, key) || replaceFileAtomically(m_path, text.content());
}

fs::path configHome(const EnvLookup& env) {
    if (auto config = env("XDG_CONFIG_HOME"); config && fs::path(*config).is_absolute()) return fs::path(*config);
    const std::optional<fs::path> home = DataFolder::homeFolder(env);
    return (home ? *home : fs::path(".")) / ".config";
}

fs::path IniFile::systemIniPath(const EnvLookup& env) {
    return configHome(env) / DataFolder::kFolderName / "system.ini";
}

fs::path resolveIniPath(const fs::path& file, const fs::path& dataFolder) {
    if (file.empty()) return IniFile::systemIniPath();
    if (file.is_absolute()) return file;
    return DataFolder::findFileIgnoringCase(dataFolder.empty() ? fs::path(".") : dataFolder, file.string());
}

std::string readIni(std::string_view section, std::string_view key, std::string_view def, const fs::path& file,
                    const fs::path& dataFolder) {
    return IniFile(resolveIniPath(file, dataFolder)).read(section, key, def);
}

bool writeIni(std::string_view section, std::string_view key, std::string_view value, const fs::path& file,
              const fs::path& dataFolder) {
    return IniFile(resolveIniPath(file, dataFolder)).write(section, key, value);
}

}  // namespace cm
