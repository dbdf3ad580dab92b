#include "schedule/calendar.h"

#include <algorithm>
#include <charconv>

#include "base/date.h"
#include "base/fixed_text.h"
#include "engine/recurrence.h"
#include "ports/clock.h"
#include "ports/runtime.h"

namespace cm {

namespace {

constexpr int kMonths = 12;

// A field's number: digits with blanks around them; anything else is no number.
std::optional<int> number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

Calendar::Calendar(Runtime& runtime, const Clock& clock, std::int32_t startDate, std::string_view title,
                   std::string_view filter, std::optional<ScheduleRecord> task)
    : m_runtime(runtime),
      m_clock(clock),
      m_startDate(startDate),
      m_caption(FixedText::trimTrailingBlanks(title).empty() ? std::string(kDefaultCaption) : std::string(title)),
      m_filtered(filter != kNoFilter),
      m_task(std::move(task)) {
    const std::int32_t shown = startDate > 0 ? startDate : m_clock.today();
    const YearMonthDay ymd = Date::toYmd(shown);
    m_month = ymd.month;
    // The year field knows 1801 to 2099 only; a date beyond opens on the nearest year.
    m_year = std::clamp(ymd.year, kFirstYear, kLastYear);
    draw();
    m_focusCell = m_firstCell + std::min(ymd.day, Date::daysInMonth(m_year, m_month)) - 1;
}

std::string Calendar::scheduleTypeText() const {
    return m_task ? FixedText::cut(m_task->scheduleType, kScheduleTypeWidth) : std::string();
}

void Calendar::draw() {
    m_cells.fill(Cell{});
    const std::int32_t first = Date::fromYmd(m_year, m_month, 1);
    m_firstCell = Date::weekday(first);
    const int last = Date::daysInMonth(m_year, m_month);
    for (int day = 1; day <= last; ++day) {
        Cell& cell = m_cells[static_cast<std::size_t>(m_firstCell + day - 1)];
        cell.day = day;
        cell.enabled = !m_filtered || !m_task || Recurrence::dateFitsScheduleType(*m_task, first + day - 1);
    }
}

void Calendar::previousMonth() {
    if (--m_month < 1) {
        m_month = kMonths;
        previousYear();
        return;
    }
    draw();
}

void Calendar::nextMonth() {
    if (++m_month > kMonths) {
        m_month = 1;
        nextYear();
        return;
    }
    draw();
}

void Calendar::previousYear() {
    if (--m_year < kFirstYear) m_year = kLastYear;
    draw();
}

void Calendar::nextYear() {
    if (++m_year > kLastYear) m_year = kFirstYear;
    draw();
}

void Calendar::showError(std::string_view text) {
    MessageBoxRequest box;
    box.text = text;
    box.title = kErrorTitle;
    box.owner = Owner::Window;
    m_runtime.messageBox(box);
}

bool Calendar::setMonthText(std::string_view text) {
    const auto value = number(text);
    if (!value || *value < 1 || *value > kMonths) {
        showError(kMonthError);
        return false;
    }
    m_month = *value;
    draw();
    return true;
}

bool Calendar::setYearText(std::string_view text) {
    const auto value = number(text);
    if (!value || *value < kFirstYear || *value > kLastYear) {
        showError(kYearError);
        return false;
    }
    m_year = *value;
    draw();
    return true;
}

std::optional<std::int32_t> Calendar::choose(int cell) {
    if (cell < 0 || cell >= kCells) return std::nullopt;
    const Cell& c = m_cells[static_cast<std::size_t>(cell)];
    if (c.day == 0 || !c.enabled) return std::nullopt;
    const std::int32_t date = Date::fromYmd(m_year, m_month, c.day);
    if (date < m_clock.today()) {
        MessageBoxRequest box;
        box.text = kEarlierQuestion;
        box.title = kConfirmTitle;
        box.icon = MessageIcon::Exclamation;
        box.buttons = kButtonsYesNo;
        box.defaultButton = Button::No;
        box.owner = Owner::Window;
        if (m_runtime.messageBox(box) != Button::Yes) return std::nullopt;
    }
    return date;
}

}  // namespace cm
