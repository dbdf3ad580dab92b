#include "engine/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/data_folder.h"
#include "base/date.h"
#include "base/fixed_text.h"
#include "base/picture.h"
#include "ports/clock.h"
#include "ports/settings.h"

namespace cm {
namespace {

constexpr int kLastDatePicture = 18;

// Where the last `count` characters of a UTF-8 text begin; npos when it has fewer.
std::size_t startOfLast(std::string_view text, std::size_t count) {
    std::size_t pos = text.size();
    while (count > 0) {
        if (pos == 0) return std::string_view::npos;
        --pos;
        // Continuation bytes belong to the character that starts before them.
        while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
        --count;
    }
    return pos;
}

std::string trimmed(std::string_view text) { return std::string(FixedText::trimTrailingBlanks(text)); }

}  // namespace

// "DateFormat" names its picture by the number in its second and third characters ("d17" is
// picture 17); anything else, "n4b" (Year Only) among them, falls back to d3.
std::string EventLog::datePicture(std::string_view dateFormat) {
    std::string_view digits = dateFormat.size() > 1 ? dateFormat.substr(1, 2) : std::string_view{};
    digits = FixedText::trimTrailingBlanks(digits);
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::string(EventLog::kFallbackDatePicture);
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > kLastDatePicture) return std::string(EventLog::kFallbackDatePicture);
    return "d" + std::to_string(number);
}

// Every day of a leap year shows every month and weekday name with two-digit days, which is as
// long as any date of a four-digit year gets in a picture.
std::size_t EventLog::dateWidth(std::string_view datePicture) {
    const std::int32_t first = Date::fromYmd(2024, 1, 1);
    std::size_t longest = 0;
    for (std::int32_t day = first; day < first + 366; ++day)
        longest = std::max(longest, FixedText::characterCount(formatDate(day, datePicture)));
    return longest + 1;
}

std::optional<EventLog::Fields> EventLog::fields(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tail = startOfLast(line, kTailWidth);
    if (tail == std::string_view::npos) return std::nullopt;
    const std::string_view rest = line.substr(tail);
    const std::size_t label = startOfLast(rest, kLabelWidth + kDataWidth);
    const std::size_t data = startOfLast(rest, kDataWidth);
    return Fields{trimmed(line.substr(0, tail)), trimmed(rest.substr(0, label)),
                  trimmed(rest.substr(label, data - label)), trimmed(rest.substr(data))};
}

namespace {

// A field cut and blank-filled to its width in characters. Control characters become blanks so
// that a multi-line message title cannot split one event over several lines.
void appendField(std::string& line, std::string_view text, std::size_t width) {
    std::string field = FixedText::cut(text, width);
    for (char& c : field)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    const std::size_t count = FixedText::characterCount(field);
    line += field;
    line.append(width - count, ' ');
}

}  // namespace

EventLog::EventLog(std::filesystem::path dataFolder, const Clock& clock, const Settings& settings)
    : m_folder(std::move(dataFolder)), m_clock(clock), m_settings(settings) {}

EventLog::~EventLog() { close(); }

std::filesystem::path EventLog::path() const {
    if (isOpen()) return m_openPath;
    return DataFolder::findFileIgnoringCase(m_folder, kFileName);
}

void EventLog::logEvent(std::string_view label, std::string_view data) {
    if (!m_settings.logEvents) return;
    // A log that cannot be opened loses the event; the next one tries again.
    if (!isOpen() && !open()) return;
    ++m_openCount;

    std::string line = record(label, data);
    line += '\n';
    // One write(2) per line: it reaches the OS at once, so a crash loses nothing written.
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(m_fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a full disk or a failing file loses the event silently
        rest.remove_prefix(static_cast<std::size_t>(n));
    }

    if (m_openCount >= kEventsPerOpen) close();
}

void EventLog::close() {
    if (m_fd >= 0) ::close(m_fd);  // a failing close is ignored: each line already went out on its own
    m_fd = -1;
    m_openCount = 0;
    m_openPath.clear();
}

bool EventLog::open() {
    const std::filesystem::path file = DataFolder::findFileIgnoringCase(m_folder, kFileName);
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    m_fd = fd;
    m_openPath = file;
    return true;
}

std::string EventLog::record(std::string_view label, std::string_view data) const {
    const Moment now = m_clock.current();
    const std::string picture = datePicture(m_settings.dateFormat);
    if (picture != m_widthPicture) {
        m_widthPicture = picture;
        m_dateWidth = dateWidth(picture);
    }

    std::string line;
    line.reserve(m_dateWidth + kTailWidth + 16);
    appendField(line, formatDate(now.date, picture), m_dateWidth);
    appendField(line, formatTime(now.time, kTimePicture), kTimeWidth);
    appendField(line, label, kLabelWidth);
    appendField(line, data, kDataWidth);
    return line;
}

}  // namespace cm
