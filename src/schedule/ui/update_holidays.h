#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "schedule/holiday_form.h"

class QCheckBox;
class QLineEdit;

namespace cm {

// UpdateHolidays ("Update the Holidays File"): the form of one holiday over its controller,
// window-modal over the list; ended() tells the list how it went.
class UpdateHolidays final : public QDialog {
    Q_OBJECT
public:
    UpdateHolidays(std::unique_ptr<HolidayForm> form, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~UpdateHolidays() override;

    HolidayForm& form() const { return *m_form; }
    QLineEdit* dateField() const { return m_date; }
    QLineEdit* nameField() const { return m_name; }
    QCheckBox* annualBox() const { return m_annual; }

    void accept() override;
    void reject() override;
    void done(int result) override;

signals:
    void ended(bool written, qint64 recordNumber);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValues();
    void takeValues();

    std::unique_ptr<HolidayForm> m_form;
    std::filesystem::path m_positionIni;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_annual = nullptr;
    bool m_placed = false;
    bool m_ended = false;
};

}  // namespace cm
