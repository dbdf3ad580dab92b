#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "schedule/calendar.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace cm {

class Clock;
class Runtime;

// The calendar date picker's window over its controller: the month as 42 day buttons, the
// month and year fields with their buttons, "Cl&ose". Its placement is remembered under
// "Calendar".
class CalendarWindow final : public QDialog {
    Q_OBJECT
public:
    CalendarWindow(Runtime& runtime, const Clock& clock, std::int32_t startDate, std::string_view title,
                   std::string_view filter, std::optional<ScheduleRecord> task, std::filesystem::path positionIni,
                   QWidget* parent = nullptr);
    ~CalendarWindow() override;

    // Shows the calendar modally and gives the date picked, or the starting date when it was
    // closed without a choice.
    static std::int32_t pickDate(Runtime& runtime, const Clock& clock, std::int32_t startDate, std::string_view title,
                                 std::string_view filter, std::optional<ScheduleRecord> task,
                                 std::filesystem::path positionIni, QWidget* parent = nullptr);

    const Calendar& calendar() const { return m_calendar; }
    // The date the window ends with: the day chosen, else the date passed in.
    std::int32_t result() const { return m_result; }
    QPushButton* dayButton(int cell) const { return m_days[static_cast<std::size_t>(cell)]; }
    QLineEdit* monthField() const { return m_month; }
    QLineEdit* yearField() const { return m_year; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMonth();
    void chooseDay(int cell);
    void takeMonth();
    void takeYear();

    Calendar m_calendar;
    std::int32_t m_result;
    std::array<QPushButton*, Calendar::kCells> m_days{};
    QLineEdit* m_scheduleType = nullptr;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_year = nullptr;
    bool m_checking = false;
    bool m_focused = false;
};

}  // namespace cm
