#include "schedule/exceptions_form.h"

#include "base/fixed_text.h"
#include "ports/runtime.h"

namespace cm {

ExceptionsForm::ExceptionsForm(ScheduleRecord& task, Runtime& runtime)
    : m_task(task), m_runtime(runtime), m_timePicture(Picture::compile(kTimePicture)) {}

std::uint8_t& ExceptionsForm::field(Flag flag) const {
    switch (flag) {
        case Flag::Weekends:
            return m_task.exceptWeekends;
        case Flag::Weekdays:
            return m_task.exceptWeekdays;
        case Flag::Holidays:
            return m_task.exceptHolidays;
        case Flag::TimeRange:
            break;
    }
    return m_task.exceptTime;
}

bool ExceptionsForm::flag(Flag flag) const { return field(flag) != 0; }

void ExceptionsForm::setFlag(Flag flag, bool on) {
    // Weekends and weekdays together would except every day: each locks the other out.
    const Enabling now = enabling();
    if ((flag == Flag::Weekends && !now.weekends) || (flag == Flag::Weekdays && !now.weekdays)) return;
    field(flag) = on ? 1 : 0;
}

ExceptionsForm::Enabling ExceptionsForm::enabling() const {
    Enabling e;
    e.weekends = m_task.exceptWeekdays == 0;
    e.weekdays = m_task.exceptWeekends == 0;
    e.action = m_task.exceptWeekends != 0 || m_task.exceptWeekdays != 0 || m_task.exceptHolidays != 0;
    e.timeRange = m_task.exceptTime != 0;
    return e;
}

std::optional<int> ExceptionsForm::shiftChoice() const {
    for (std::size_t i = 0; i < kShiftTypes.size(); ++i)
        if (FixedText::equal(m_task.shiftType, FixedText::cut(kShiftTypes[i], kShiftWidth))) return static_cast<int>(i);
    return std::nullopt;
}

void ExceptionsForm::chooseShift(int choice) {
    if (choice < 0 || choice >= static_cast<int>(kShiftTypes.size())) return;
    m_task.shiftType = FixedText::stored(kShiftTypes[static_cast<std::size_t>(choice)], kShiftWidth);
}

std::string ExceptionsForm::timeText(TimeField field) const {
    return m_timePicture.formatTime(field == TimeField::Begin ? m_task.exceptTimeBegin : m_task.exceptTimeEnd);
}

bool ExceptionsForm::acceptTime(TimeField field, std::string_view text) {
    const auto time = m_timePicture.parseTime(text);
    if (!time) {
        m_runtime.beep();
        return false;
    }
    (field == TimeField::Begin ? m_task.exceptTimeBegin : m_task.exceptTimeEnd) = *time;
    return true;
}

}  // namespace cm
