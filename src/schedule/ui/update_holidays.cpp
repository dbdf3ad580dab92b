#include "schedule/ui/update_holidays.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "shell/placement.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

namespace {
// Room for the longest date picture and the longest name, plus the caret.
constexpr int kDateCharacters = 20;
constexpr int kNameCharacters = static_cast<int>(HolidayForm::kNameWidth) + 2;
}  // namespace

UpdateHolidays::UpdateHolidays(std::unique_ptr<HolidayForm> form, std::filesystem::path positionIni, QWidget* parent)
    : FormWindow(HolidayForm::kProcedure, std::move(positionIni), parent), m_form(std::move(form)) {
    setObjectName("updateHolidays");
    setWindowTitle(qs(m_form->caption()));
    setWindowModality(Qt::WindowModal);

    auto* rows = new QFormLayout;
    m_date = new QLineEdit(this);
    m_date->setObjectName("holidayDateField");
    m_date->setFixedWidth(m_date->fontMetrics().averageCharWidth() * kDateCharacters);
    m_name = new QLineEdit(this);
    m_name->setObjectName("holidayField");
    m_name->setMaxLength(static_cast<int>(HolidayForm::kNameWidth));
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * kNameCharacters);
    m_annual = new QCheckBox(qs(HolidayForm::kAnnual), this);
    m_annual->setObjectName("annualBox");
    auto* dateLabel = new QLabel(qs(HolidayForm::kDateLabel), this);
    dateLabel->setBuddy(m_date);
    auto* nameLabel = new QLabel(qs(HolidayForm::kNameLabel), this);
    nameLabel->setBuddy(m_name);
    rows->addRow(dateLabel, m_date);
    rows->addRow(nameLabel, m_name);
    rows->addRow(QString(), m_annual);
    for (QWidget* w : {static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_annual)})
        w->installEventFilter(this);

    QDialogButtonBox* buttons = okCancelButtons(HolidayForm::kOk, HolidayForm::kCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addStretch(1);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    showValues();
}

UpdateHolidays::~UpdateHolidays() = default;

void UpdateHolidays::showValues() {
    m_date->setText(qs(m_form->dateText()));
    m_name->setText(qs(m_form->name()));
    m_annual->setChecked(m_form->annual());
}

void UpdateHolidays::takeValues() {
    m_form->setDateText(m_date->text().toStdString());
    m_form->setName(m_name->text().toStdString());
    m_form->setAnnual(m_annual->isChecked());
}

void UpdateHolidays::accept() {
    takeValues();
    switch (m_form->ok()) {
        case SaveOutcome::Saved:
            done(QDialog::Accepted);
            return;
        case SaveOutcome::StayInForm:
            if (!m_form->badField()) showValues();
            if (m_form->badField() == HolidayForm::Field::Date) {
                m_date->setFocus();
                m_date->selectAll();
            }
            return;
        case SaveOutcome::ClosedWithoutSaving:
        case SaveOutcome::Cancelled:
            done(QDialog::Rejected);
            return;
    }
}

bool UpdateHolidays::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+' whatever the layout needs Shift for.
        if (key->key() == Qt::Key_Apostrophe && (key->modifiers() & Qt::ControlModifier)) {
            takeValues();
            const HolidayForm::Field field = watched == m_date   ? HolidayForm::Field::Date
                                             : watched == m_name ? HolidayForm::Field::Name
                                                                 : HolidayForm::Field::Annual;
            if (m_form->ditto(field)) showValues();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace cm
