#include "schedule/ui/exceptions_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "schedule/ui/browse_holidays.h"
#include "shell/placement.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

namespace {
using Flag = ExceptionsForm::Flag;
using TimeField = ExceptionsForm::TimeField;
constexpr int kTimeCharacters = 10;
}  // namespace

ExceptionsWindow::ExceptionsWindow(ScheduleRecord& task, Runtime& runtime, std::string datePicture,
                                   std::filesystem::path positionIni, QWidget* parent)
    : QDialog(parent, kBoxWindowFlags),
      m_form(task, runtime),
      m_runtime(runtime),
      m_datePicture(std::move(datePicture)),
      m_positionIni(std::move(positionIni)) {
    setObjectName("scheduleExceptions");
    setWindowTitle(qs(ExceptionsForm::kCaption));
    setWindowModality(Qt::WindowModal);

    const struct {
        Flag flag;
        std::string_view text;
        const char* name;
    } boxes[] = {
        {Flag::Weekends, ExceptionsForm::kWeekends, "exceptWeekendsBox"},
        {Flag::Weekdays, ExceptionsForm::kWeekdays, "exceptWeekdaysBox"},
        {Flag::Holidays, ExceptionsForm::kHolidays, "exceptHolidaysBox"},
        {Flag::TimeRange, ExceptionsForm::kTimeRange, "exceptTimeBox"},
    };
    for (const auto& b : boxes) {
        auto* box = new QCheckBox(qs(b.text), this);
        box->setObjectName(b.name);
        m_boxes[static_cast<std::size_t>(b.flag)] = box;
        connect(box, &QCheckBox::toggled, this, [this, flag = b.flag](bool on) {
            if (m_showing) return;
            m_form.setFlag(flag, on);
            showState();
        });
    }
    auto* holidays = new QPushButton(qs(ExceptionsForm::kDefineHolidays), this);
    holidays->setObjectName("defineHolidaysButton");
    connect(holidays, &QPushButton::clicked, this,
            [this] { BrowseHolidays::run(m_runtime, m_datePicture, m_positionIni, this); });

    m_begin = new QLineEdit(this);
    m_begin->setObjectName("beginField");
    m_end = new QLineEdit(this);
    m_end->setObjectName("endField");
    for (QLineEdit* e : {m_begin, m_end}) e->setFixedWidth(e->fontMetrics().averageCharWidth() * kTimeCharacters);
    m_beginLabel = new QLabel(qs(ExceptionsForm::kBegin), this);
    m_beginLabel->setBuddy(m_begin);
    m_endLabel = new QLabel(qs(ExceptionsForm::kEnd), this);
    m_endLabel->setBuddy(m_end);
    connect(m_begin, &QLineEdit::editingFinished, this, [this] { takeTime(TimeField::Begin, m_begin); });
    connect(m_end, &QLineEdit::editingFinished, this, [this] { takeTime(TimeField::End, m_end); });

    m_action = new QGroupBox(qs(ExceptionsForm::kAction), this);
    m_action->setObjectName("exceptionActionGroup");
    m_shift = new QButtonGroup(this);
    auto* actionLayout = new QVBoxLayout(m_action);
    const char* radioNames[] = {"skipRadio", "previousDayRadio", "nextDayRadio"};
    for (std::size_t i = 0; i < ExceptionsForm::kShiftTypes.size(); ++i) {
        auto* radio = new QRadioButton(qs(ExceptionsForm::kShiftTypes[i]), m_action);
        radio->setObjectName(radioNames[i]);
        m_shift->addButton(radio, static_cast<int>(i));
        actionLayout->addWidget(radio);
    }
    connect(m_shift, &QButtonGroup::idClicked, this, [this](int id) { m_form.chooseShift(id); });

    auto* days = new QVBoxLayout;
    days->addWidget(box(Flag::Weekends));
    days->addWidget(box(Flag::Weekdays));
    auto* holidayRow = new QHBoxLayout;
    holidayRow->addWidget(box(Flag::Holidays));
    holidayRow->addWidget(holidays);
    holidayRow->addStretch(1);
    days->addLayout(holidayRow);

    auto* range = new QGridLayout;
    range->addWidget(box(Flag::TimeRange), 0, 0, 1, 4);
    range->addWidget(m_beginLabel, 1, 0);
    range->addWidget(m_begin, 1, 1);
    range->addWidget(m_endLabel, 1, 2);
    range->addWidget(m_end, 1, 3);
    range->setColumnStretch(4, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName("formButtons");
    QPushButton* close = buttons->addButton(qs(ExceptionsForm::kClose), QDialogButtonBox::AcceptRole);
    close->setObjectName("closeButton");
    connect(close, &QPushButton::clicked, this, [this] {
        if (takeTime(TimeField::Begin, m_begin) && takeTime(TimeField::End, m_end)) accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(days);
    layout->addWidget(m_action);
    layout->addLayout(range);
    layout->addStretch(1);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    showState();
}

ExceptionsWindow::~ExceptionsWindow() = default;

void ExceptionsWindow::run(ScheduleRecord& task, Runtime& runtime, std::string datePicture,
                           std::filesystem::path positionIni, QWidget* parent) {
    ExceptionsWindow window(task, runtime, std::move(datePicture), std::move(positionIni), parent);
    window.exec();
}

bool ExceptionsWindow::takeTime(TimeField field, QLineEdit* edit) {
    if (m_showing || edit->text().toStdString() == m_form.timeText(field)) return true;
    if (!m_form.acceptTime(field, edit->text().toStdString())) {
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    edit->setText(qs(m_form.timeText(field)));
    return true;
}

void ExceptionsWindow::showState() {
    m_showing = true;
    const ExceptionsForm::Enabling e = m_form.enabling();
    for (Flag f : {Flag::Weekends, Flag::Weekdays, Flag::Holidays, Flag::TimeRange}) box(f)->setChecked(m_form.flag(f));
    box(Flag::Weekends)->setEnabled(e.weekends);
    box(Flag::Weekdays)->setEnabled(e.weekdays);
    m_action->setEnabled(e.action);
    const auto choice = m_form.shiftChoice();
    m_shift->setExclusive(false);
    for (QAbstractButton* b : m_shift->buttons()) b->setChecked(choice && m_shift->id(b) == *choice);
    m_shift->setExclusive(true);
    for (QWidget* w : {static_cast<QWidget*>(m_beginLabel), static_cast<QWidget*>(m_begin),
                       static_cast<QWidget*>(m_endLabel), static_cast<QWidget*>(m_end)})
        w->setEnabled(e.timeRange);
    if (!m_begin->hasFocus()) m_begin->setText(qs(m_form.timeText(TimeField::Begin)));
    if (!m_end->hasFocus()) m_end->setText(qs(m_form.timeText(TimeField::End)));
    m_showing = false;
}

void ExceptionsWindow::done(int result) {
    if (!m_positionIni.empty()) {
        IniFile file(m_positionIni);
        Placement::save(file, ExceptionsForm::kProcedure, QtPlacement(*this));
    }
    QDialog::done(result);
}

void ExceptionsWindow::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        if (!m_positionIni.empty()) {
            QtPlacement placement(*this);
            Placement::restore(IniFile(m_positionIni), ExceptionsForm::kProcedure, placement);
        }
    }
    QDialog::showEvent(event);
}

}  // namespace cm
