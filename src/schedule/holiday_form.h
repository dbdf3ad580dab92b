#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/picture.h"
#include "store/form_save.h"
#include "store/table_handle.h"
#include "store/tables/holiday_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Runtime;
class TableUse;

// UpdateHolidays without its window: one holiday added, changed or deleted through the form
// protocol, with the ditto of the values last saved.
class HolidayForm {
public:
    static constexpr std::string_view kProcedure = "UpdateHolidays";
    static constexpr std::string_view kWindowTitle = "Update the Holidays File";
    static constexpr std::string_view kInsertCaption = "Adding a Holiday";
    static constexpr std::string_view kChangeCaption = "Changing a Holiday";
    static constexpr std::string_view kDateLabel = "&Holiday Date:";
    static constexpr std::string_view kNameLabel = "&Holiday:";
    static constexpr std::string_view kAnnual = "Repeat Annually";
    static constexpr std::string_view kOk = "&Ok";
    static constexpr std::string_view kCancel = "Cancel";
    static constexpr std::size_t kNameWidth = 20;

    enum class Field { Date, Name, Annual };

    // lastSaved belongs to whoever opens the form, so the ditto still finds it in the next one.
    HolidayForm(FormMode mode, std::int64_t recordNumber, Runtime& runtime, std::string datePicture,
                std::optional<HolidayRecord>& lastSaved);
    ~HolidayForm();
    HolidayForm(const HolidayForm&) = delete;
    HolidayForm& operator=(const HolidayForm&) = delete;

    bool open();

    FormMode mode() const { return m_mode; }
    std::string_view caption() const;
    const std::string& dateText() const { return m_date; }
    const std::string& name() const { return m_name; }
    bool annual() const { return m_annual; }
    void setDateText(std::string text) { m_date = std::move(text); }
    void setName(std::string name) { m_name = std::move(name); }
    void setAnnual(bool on) { m_annual = on; }

    // Ctrl+' in a field: its value from the holiday last saved; false when none was.
    bool ditto(Field field);

    // StayInForm with badField() set puts the focus back on that field.
    SaveOutcome ok();
    SaveOutcome cancel();
    std::optional<Field> badField() const { return m_badField; }
    // The last OK was refused because a holiday on that date exists.
    bool duplicateDate() const { return m_duplicate; }

    std::int64_t recordNumber() const { return m_table.recordNumber(); }
    bool written() const { return m_save && m_save->written(); }

private:
    void load(const HolidayRecord& record);
    void refuse(Field field, const std::string& message);

    FormMode m_mode;
    std::int64_t m_recordNumber;
    Runtime& m_runtime;
    Picture m_datePicture;
    std::optional<HolidayRecord>& m_lastSaved;
    Table<HolidayRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::unique_ptr<FormSave> m_save;
    std::string m_date;
    std::string m_name;
    bool m_annual = false;
    std::optional<Field> m_badField;
    bool m_duplicate = false;
};

}  // namespace cm
