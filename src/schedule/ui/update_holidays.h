#pragma once

#include <filesystem>
#include <memory>

#include "schedule/holiday_form.h"
#include "shell/ui/form_window.h"

class QCheckBox;
class QLineEdit;

namespace cm {

// UpdateHolidays ("Update the Holidays File"): the form of one holiday over its controller,
// window-modal over the list; ended() tells the list how it went.
class UpdateHolidays final : public FormWindow {
    Q_OBJECT
public:
    UpdateHolidays(std::unique_ptr<HolidayForm> form, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~UpdateHolidays() override;

    HolidayForm& form() const { return *m_form; }
    QLineEdit* dateField() const { return m_date; }
    QLineEdit* nameField() const { return m_name; }
    QCheckBox* annualBox() const { return m_annual; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool formWritten() const override { return m_form->written(); }
    std::int64_t formRecordNumber() const override { return m_form->recordNumber(); }
    void cancelForm() override { m_form->cancel(); }
    void showValues();
    void takeValues();

    std::unique_ptr<HolidayForm> m_form;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_annual = nullptr;
};

}  // namespace cm
