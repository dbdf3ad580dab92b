#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "schedule/ui/update_holidays.h"
#include "shell/ui/list_window.h"
#include "store/table_handle.h"
#include "store/tables/holiday_record.h"
#include "store/warning_reporter.h"

namespace cm {

class TableUse;

// BrowseHolidays: the holidays by date, with the form to add, change and delete them. It reads
// through a Holidays handle of its own.
class BrowseHolidays final : public ListWindow {
    Q_OBJECT
public:
    // Nothing when Holidays cannot be opened: the standard warning has been shown.
    static BrowseHolidays* create(Runtime& runtime, std::string datePicture, std::filesystem::path positionIni,
                                  QWidget* parent = nullptr);
    ~BrowseHolidays() override;

    // Shows the list as a window-modal dialog over parent and returns when it closes.
    static void run(Runtime& runtime, std::string datePicture, std::filesystem::path positionIni, QWidget* parent);

    UpdateHolidays* form() const { return m_form; }

protected:
    void openForm(FormMode mode, std::int64_t recordNumber) override;
    void otherButton(int id) override;

private:
    BrowseHolidays(Runtime& runtime, std::string datePicture, std::filesystem::path positionIni, QWidget* parent);

    Runtime& m_runtime;
    std::string m_datePicture;
    Table<HolidayRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    // The holiday last saved with the form, for its ditto: it outlives each form.
    std::optional<HolidayRecord> m_lastSaved;
    QPointer<UpdateHolidays> m_form;
};

}  // namespace cm
