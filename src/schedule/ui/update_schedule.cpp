#include "schedule/ui/update_schedule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/fixed_text.h"
#include "base/ini_file.h"
#include "ports/settings.h"
#include "schedule/calendar.h"
#include "schedule/ui/calendar_window.h"
#include "schedule/ui/exceptions_window.h"
#include "shell/placement.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

namespace {

using DateField = ScheduleForm::DateField;
using TimeField = ScheduleForm::TimeField;

constexpr std::string_view kTabs[] = {"&Task", "&Command", "&Message", "&When", "&Advanced"};
constexpr std::string_view kOrdinals[] = {"1st", "2nd", "3rd", "4th", "Last"};
constexpr std::string_view kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kOrdinalNames[] = {"every1stBox", "every2ndBox", "every3rdBox", "every4thBox", "everyLastBox"};
constexpr const char* kWeekdayNames[] = {"sundayBox",   "mondayBox", "tuesdayBox", "wednesdayBox",
                                         "thursdayBox", "fridayBox", "saturdayBox"};
constexpr std::uint8_t ScheduleRecord::*kOrdinalFields[] = {&ScheduleRecord::every1st, &ScheduleRecord::every2nd,
                                                            &ScheduleRecord::every3rd, &ScheduleRecord::every4th,
                                                            &ScheduleRecord::everyLast};
constexpr std::uint8_t ScheduleRecord::*kWeekdayFields[] = {
    &ScheduleRecord::sunday,   &ScheduleRecord::monday, &ScheduleRecord::tuesday, &ScheduleRecord::wednesday,
    &ScheduleRecord::thursday, &ScheduleRecord::friday, &ScheduleRecord::saturday};

constexpr std::string_view kTaskTypeTitle = "Task Type";
constexpr std::string_view kCategoryLabel = "&Category:";
constexpr std::string_view kDescriptionLabel = "&Description:";
constexpr std::string_view kCommandLabel = "Comma&nd:";
constexpr std::string_view kBrowse = "&Browse";
constexpr std::string_view kBrowseTip = "Select a program to start";
constexpr std::string_view kStartInLabel = "Start &in:";
constexpr std::string_view kScripting = "&Scripting";
constexpr std::string_view kScriptingTip = "Send keystrokes, DDE commands, etc.";
constexpr std::string_view kScriptingHint =
    "TIP:  If you just want to use scripting, enter \"N/A\" as the command above.";
constexpr std::string_view kMessageTip = "Enter your customized message here...";
constexpr std::string_view kScheduleTypeTitle = "Schedule &Type";
constexpr std::string_view kEveryGroup = "&Every...";
constexpr std::string_view kMonthEnd = "Month End";
constexpr std::string_view kEveryLabel = "Every:";
constexpr std::string_view kEveryTypeTitle = "Every Type";
constexpr std::string_view kExcept = "E&xcept";
constexpr std::string_view kNextDateLabel = "&Next Date to Perform Task:";
constexpr std::string_view kPick = "...";
constexpr std::string_view kTimeLabel = "&Time:";
constexpr std::string_view kLastRunLabel = "Date Last Performed:";
constexpr std::string_view kPlainTimeLabel = "Time:";
constexpr std::string_view kSkipNext = "&Skip Next Time";
constexpr std::string_view kWarnDateLabel = "&Advance Warning Date:";
constexpr std::string_view kAlarm = "Alarm";
constexpr std::string_view kAlarmTip = "Play a WAV file as an alarm";
constexpr std::string_view kWavLabel = "WAV File to Play:";
constexpr std::string_view kPlay = "&Play";
constexpr std::string_view kPlayTip = "Let's hear it!";
constexpr std::string_view kWarn = "&Warn if not run on specified date";
constexpr std::string_view kSkipIfMissed = "&Skip if not run at specified time (+/- 10 minutes)";
constexpr std::string_view kUserSkip = "&Before performing task, give option to skip";
constexpr std::string_view kDisable = "&Disable";
constexpr std::string_view kNoHistory = "No &History";
constexpr std::string_view kOk = "&OK";
constexpr std::string_view kCancel = "Cancel";
// The category drop list's one column, 80 dialog units wide.
constexpr int kCategoryUnits = 80;
constexpr int kDateCharacters = 18;
constexpr int kTimeCharacters = 10;
constexpr int kDescriptionCharacters = 42;
constexpr int kPathCharacters = 50;
constexpr int kEveryMaximum = 999999;

QString text(const std::string& stored) { return qs(FixedText::trimTrailingBlanks(stored)); }

QPushButton* button(std::string_view label, const char* name, QWidget* parent, std::string_view tip = {}) {
    auto* b = new QPushButton(qs(label), parent);
    b->setObjectName(name);
    if (!tip.empty()) b->setToolTip(qs(tip));
    b->setAutoDefault(false);
    return b;
}

QCheckBox* checkBox(std::string_view label, const char* name, QWidget* parent) {
    auto* b = new QCheckBox(qs(label), parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* lineEdit(const char* name, QWidget* parent, int characters, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * characters);
    return e;
}

// An option's radio buttons in a titled group; the button ids are the choices' places.
template <std::size_t N>
QGroupBox* optionGroup(std::string_view title, const char* name, const std::array<std::string_view, N>& choices,
                       QButtonGroup*& group, QWidget* parent, Qt::Orientation orientation) {
    auto* box = new QGroupBox(qs(title), parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    for (std::size_t i = 0; i < N; ++i) {
        auto* radio = new QRadioButton(qs(choices[i]), box);
        radio->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(radio, static_cast<int>(i));
        layout->addWidget(radio);
    }
    if (orientation == Qt::Horizontal) layout->addStretch(1);
    return box;
}

template <std::size_t N>
void check(QButtonGroup* group, const std::array<std::string_view, N>& choices, const std::string& value) {
    group->setExclusive(false);
    for (std::size_t i = 0; i < N; ++i)
        group->button(static_cast<int>(i))->setChecked(FixedText::equalNoCase(value, choices[i]));
    group->setExclusive(true);
}

}  // namespace

UpdateSchedule::UpdateSchedule(std::unique_ptr<ScheduleForm> form, const ScheduleFormServices& services,
                               QWidget* parent)
    : FormWindow(ScheduleForm::kProcedure, services.positionIni, parent),
      m_form(std::move(form)),
      m_services(services) {
    setObjectName("updateSchedule");
    setWindowTitle(qs(m_form->caption()));
    setWindowModality(Qt::WindowModal);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("formTabs");
    m_tabs->addTab(buildTaskTab(), qs(kTabs[kTaskTab]));
    m_tabs->addTab(buildCommandTab(), qs(kTabs[kCommandTab]));
    m_tabs->addTab(buildMessageTab(), qs(kTabs[kMessageTab]));
    m_tabs->addTab(buildWhenTab(), qs(kTabs[kWhenTab]));
    m_tabs->addTab(buildAdvancedTab(), qs(kTabs[kAdvancedTab]));

    QDialogButtonBox* buttons = okCancelButtons(kOk, kCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    showTask();
}

UpdateSchedule::~UpdateSchedule() = default;

UpdateSchedule* UpdateSchedule::start(ScheduleForm::Request request, const ScheduleFormServices& services,
                                      QWidget* parent, bool* written) {
    auto form = std::make_unique<ScheduleForm>(request, services.runtime, services.clock, services.sound,
                                               services.settings, services.programIni);
    if (written) *written = false;
    if (!form->open()) return nullptr;
    if (request.mode == FormMode::Delete) {
        form->ok();
        if (written) *written = form->written();
        return nullptr;
    }
    auto* window = new UpdateSchedule(std::move(form), services, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
    return window;
}

QWidget* UpdateSchedule::buildTaskTab() {
    auto* page = new QWidget(m_tabs);
    auto* typeBox =
        optionGroup(kTaskTypeTitle, "taskTypeOption", ScheduleForm::kTaskTypes, m_taskType, page, Qt::Horizontal);
    connect(m_taskType, &QButtonGroup::idClicked, this, [this](int id) {
        m_form->setTaskType(ScheduleForm::kTaskTypes[static_cast<std::size_t>(id)]);
        showTask();
    });
    m_category = new QComboBox(page);
    m_category->setObjectName("categoryList");
    m_category->setMinimumWidth(m_category->fontMetrics().averageCharWidth() * kCategoryUnits / 4 +
                                m_category->iconSize().width() * 2);
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        m_form->task().category =
            FixedText::stored(m_category->itemText(index).toStdString(), ScheduleForm::kTextWidth);
    });
    m_description = lineEdit("descriptionField", page, kDescriptionCharacters, ScheduleForm::kDescriptionWidth);
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form->task().description = FixedText::stored(t.toStdString(), ScheduleForm::kDescriptionWidth);
    });

    auto* rows = new QFormLayout;
    auto* categoryLabel = new QLabel(qs(kCategoryLabel), page);
    categoryLabel->setBuddy(m_category);
    auto* descriptionLabel = new QLabel(qs(kDescriptionLabel), page);
    descriptionLabel->setBuddy(m_description);
    rows->addRow(categoryLabel, m_category);
    rows->addRow(descriptionLabel, m_description);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(typeBox);
    layout->addLayout(rows);
    layout->addStretch(1);
    return page;
}

QWidget* UpdateSchedule::buildCommandTab() {
    auto* page = new QWidget(m_tabs);
    m_command = lineEdit("commandField", page, kPathCharacters, ScheduleForm::kPathWidth);
    m_path = lineEdit("startInField", page, kPathCharacters, ScheduleForm::kPathWidth);
    connect(m_command, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form->task().command = FixedText::stored(t.toStdString(), ScheduleForm::kPathWidth);
    });
    connect(m_path, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form->task().path = FixedText::stored(t.toStdString(), ScheduleForm::kPathWidth);
    });
    QPushButton* browse = button(kBrowse, "commandBrowseButton", page, kBrowseTip);
    connect(browse, &QPushButton::clicked, this, [this] {
        if (m_form->browseCommand()) showTask();
    });
    // The script list of a task is not there yet: the button stays until it is.
    QPushButton* scripting = button(kScripting, "scriptingButton", page, kScriptingTip);
    scripting->setEnabled(false);
    auto* hint = new QLabel(qs(kScriptingHint), page);
    hint->setObjectName("scriptingHint");
    hint->setWordWrap(true);

    auto* commandLabel = new QLabel(qs(kCommandLabel), page);
    commandLabel->setBuddy(m_command);
    auto* pathLabel = new QLabel(qs(kStartInLabel), page);
    pathLabel->setBuddy(m_path);
    auto* grid = new QGridLayout(page);
    grid->addWidget(commandLabel, 0, 0);
    grid->addWidget(m_command, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(pathLabel, 1, 0);
    grid->addWidget(m_path, 1, 1);
    grid->addWidget(scripting, 2, 0);
    grid->addWidget(hint, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* UpdateSchedule::buildMessageTab() {
    auto* page = new QWidget(m_tabs);
    m_message = new QPlainTextEdit(page);
    m_message->setObjectName("messageField");
    m_message->setToolTip(qs(kMessageTip));
    m_message->installEventFilter(this);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing) return;
        m_form->task().message = FixedText::cut(m_message->toPlainText().toStdString(), ScheduleForm::kMessageWidth);
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_message);
    return page;
}

QWidget* UpdateSchedule::buildWhenTab() {
    auto* page = new QWidget(m_tabs);
    auto* typeBox = optionGroup(kScheduleTypeTitle, "scheduleTypeOption", ScheduleForm::kScheduleTypes, m_scheduleType,
                                page, Qt::Vertical);
    connect(m_scheduleType, &QButtonGroup::idClicked, this, [this](int id) {
        m_form->setScheduleType(ScheduleForm::kScheduleTypes[static_cast<std::size_t>(id)]);
        showPanels();
    });

    auto* every = new QGroupBox(qs(kEveryGroup), page);
    every->setObjectName("everyGroup");
    auto* everyGrid = new QGridLayout(every);
    for (std::size_t i = 0; i < m_ordinals.size(); ++i) {
        m_ordinals[i] = checkBox(kOrdinals[i], kOrdinalNames[i], every);
        everyGrid->addWidget(m_ordinals[i], 0, static_cast<int>(i));
        m_flags.emplace_back(m_ordinals[i], kOrdinalFields[i]);
    }
    m_monthEnd = checkBox(kMonthEnd, "monthEndBox", every);
    everyGrid->addWidget(m_monthEnd, 0, 5, 1, 2);
    connect(m_monthEnd, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing) return;
        m_form->setMonthEnd(on);
        showPanels();
    });
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        m_weekdays[i] = checkBox(kWeekdays[i], kWeekdayNames[i], every);
        everyGrid->addWidget(m_weekdays[i], 1 + static_cast<int>(i) / 4, static_cast<int>(i) % 4 * 2, 1, 2);
        m_flags.emplace_back(m_weekdays[i], kWeekdayFields[i]);
    }
    m_everyLabel = new QLabel(qs(kEveryLabel), every);
    m_every = new QSpinBox(every);
    m_every->setObjectName("everySpin");
    m_every->setRange(0, kEveryMaximum);
    m_everyLabel->setBuddy(m_every);
    connect(m_every, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_showing) m_form->task().every = value;
    });
    m_everyType =
        optionGroup(kEveryTypeTitle, "everyTypeOption", ScheduleForm::kEveryTypes, m_everyTypes, every, Qt::Horizontal);
    connect(m_everyTypes, &QButtonGroup::idClicked, this, [this](int id) {
        m_form->task().everyType = std::string(ScheduleForm::kEveryTypes[static_cast<std::size_t>(id)]);
    });
    m_except = button(kExcept, "exceptButton", every);
    connect(m_except, &QPushButton::clicked, this, &UpdateSchedule::openExceptions);
    auto* everyRow = new QHBoxLayout;
    everyRow->addWidget(m_everyLabel);
    everyRow->addWidget(m_every);
    everyRow->addStretch(1);
    everyRow->addWidget(m_except);
    everyGrid->addLayout(everyRow, 3, 0, 1, 8);
    everyGrid->addWidget(m_everyType, 4, 0, 1, 8);

    m_date = lineEdit("dateField", page, kDateCharacters);
    m_time = lineEdit("timeField", page, kTimeCharacters);
    m_lastRunDate = lineEdit("lastRunDateField", page, kDateCharacters);
    m_lastRunTime = lineEdit("lastRunTimeField", page, kTimeCharacters);
    m_lastRunDate->setReadOnly(true);
    m_lastRunTime->setReadOnly(true);
    m_warnDate = lineEdit("advanceWarnDateField", page, kDateCharacters);
    m_warnTime = lineEdit("advanceWarnTimeField", page, kTimeCharacters);
    connect(m_date, &QLineEdit::editingFinished, this, [this] { takeDate(DateField::Date, m_date); });
    connect(m_warnDate, &QLineEdit::editingFinished, this,
            [this] { takeDate(DateField::AdvanceWarnDate, m_warnDate); });
    connect(m_time, &QLineEdit::editingFinished, this, [this] { takeTime(TimeField::Time, m_time); });
    connect(m_warnTime, &QLineEdit::editingFinished, this,
            [this] { takeTime(TimeField::AdvanceWarnTime, m_warnTime); });
    QPushButton* pickDate = button(kPick, "datePickButton", page);
    connect(pickDate, &QPushButton::clicked, this, [this] { this->pickDate(DateField::Date); });
    QPushButton* pickWarn = button(kPick, "advanceWarnPickButton", page);
    connect(pickWarn, &QPushButton::clicked, this, [this] { this->pickDate(DateField::AdvanceWarnDate); });
    for (QPushButton* b : {pickDate, pickWarn}) b->setMaximumWidth(b->fontMetrics().averageCharWidth() * 6);
    m_skipNext = checkBox(kSkipNext, "skipNextTimeBox", page);
    m_flags.emplace_back(m_skipNext, &ScheduleRecord::skipNextTime);

    auto* dates = new QGridLayout;
    auto label = [page](std::string_view text, QWidget* buddy) {
        auto* l = new QLabel(qs(text), page);
        l->setBuddy(buddy);
        return l;
    };
    dates->addWidget(label(kNextDateLabel, m_date), 0, 0);
    dates->addWidget(m_date, 0, 1);
    dates->addWidget(pickDate, 0, 2);
    m_timeLabel = label(kTimeLabel, m_time);
    dates->addWidget(m_timeLabel, 0, 3);
    dates->addWidget(m_time, 0, 4);
    dates->addWidget(label(kLastRunLabel, m_lastRunDate), 1, 0);
    dates->addWidget(m_lastRunDate, 1, 1);
    dates->addWidget(label(kPlainTimeLabel, m_lastRunTime), 1, 3);
    dates->addWidget(m_lastRunTime, 1, 4);
    dates->addWidget(m_skipNext, 2, 1, 1, 4);
    dates->addWidget(label(kWarnDateLabel, m_warnDate), 3, 0);
    dates->addWidget(m_warnDate, 3, 1);
    dates->addWidget(pickWarn, 3, 2);
    dates->addWidget(label(kPlainTimeLabel, m_warnTime), 3, 3);
    dates->addWidget(m_warnTime, 3, 4);
    dates->setColumnStretch(5, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(typeBox);
    top->addWidget(every, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(dates);
    layout->addStretch(1);
    return page;
}

QWidget* UpdateSchedule::buildAdvancedTab() {
    auto* page = new QWidget(m_tabs);
    m_alarm = checkBox(kAlarm, "alarmBox", page);
    m_alarm->setToolTip(qs(kAlarmTip));
    connect(m_alarm, &QCheckBox::toggled, this, [this](bool on) {
        if (m_showing) return;
        m_form->setAlarm(on);
        showTask();
    });
    m_wav = lineEdit("alarmFileField", page, kPathCharacters, ScheduleForm::kAlarmFileWidth);
    m_wav->installEventFilter(this);
    connect(m_wav, &QLineEdit::editingFinished, this, [this] {
        m_form->acceptAlarmFile(m_wav->text().toStdString());
        m_wav->setText(text(m_form->task().alarmFile));
    });
    m_wavLabel = new QLabel(qs(kWavLabel), page);
    m_wavLabel->setBuddy(m_wav);
    m_wavBrowse = button(kBrowse, "alarmBrowseButton", page);
    connect(m_wavBrowse, &QPushButton::clicked, this, [this] {
        if (m_form->browseAlarmFile()) showTask();
    });
    m_play = button(kPlay, "playButton", page, kPlayTip);
    connect(m_play, &QPushButton::clicked, this, &UpdateSchedule::play);

    const struct {
        std::string_view text;
        const char* name;
        std::uint8_t ScheduleRecord::*field;
    } flags[] = {
        {kWarn, "warnBox", &ScheduleRecord::warn},
        {kSkipIfMissed, "skipIfMissedBox", &ScheduleRecord::skipIfMissed},
        {kUserSkip, "userSkipBox", &ScheduleRecord::userSkip},
        {kDisable, "disableBox", &ScheduleRecord::disabled},
        {kNoHistory, "noHistoryBox", &ScheduleRecord::noHistory},
    };

    auto* wavRow = new QHBoxLayout;
    wavRow->addWidget(m_wavLabel);
    wavRow->addWidget(m_wav, 1);
    wavRow->addWidget(m_wavBrowse);
    wavRow->addWidget(m_play);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_alarm);
    layout->addLayout(wavRow);
    for (const auto& f : flags) {
        QCheckBox* box = checkBox(f.text, f.name, page);
        m_flags.emplace_back(box, f.field);
        layout->addWidget(box);
    }
    layout->addStretch(1);

    for (auto& [box, field] : m_flags)
        connect(box, &QCheckBox::toggled, this, [this, field = field](bool on) {
            if (!m_showing) m_form->task().*field = on ? 1 : 0;
        });
    return page;
}

void UpdateSchedule::showTask() {
    m_showing = true;
    const ScheduleRecord& t = m_form->task();
    check(m_taskType, ScheduleForm::kTaskTypes, t.taskType);
    m_category->clear();
    for (const std::string& name : m_form->categories()) m_category->addItem(qs(name));
    int current = -1;
    for (int i = 0; i < m_category->count(); ++i)
        if (FixedText::equalNoCase(m_category->itemText(i).toStdString(), t.category)) current = i;
    m_category->setCurrentIndex(current);
    m_description->setText(text(t.description));
    m_command->setText(text(t.command));
    m_path->setText(text(t.path));
    if (m_message->toPlainText().toStdString() != t.message) m_message->setPlainText(qs(t.message));
    check(m_scheduleType, ScheduleForm::kScheduleTypes, t.scheduleType);
    for (auto& [box, field] : m_flags) box->setChecked(t.*field != 0);
    m_monthEnd->setChecked(t.lastDayOfMonth != 0);
    m_every->setValue(t.every);
    check(m_everyTypes, ScheduleForm::kEveryTypes, t.everyType);
    m_date->setText(qs(m_form->dateText(DateField::Date)));
    m_time->setText(qs(m_form->timeText(TimeField::Time)));
    m_lastRunDate->setText(qs(m_form->dateText(DateField::LastRunDate)));
    m_lastRunTime->setText(qs(m_form->timeText(TimeField::LastRunTime)));
    m_warnDate->setText(qs(m_form->dateText(DateField::AdvanceWarnDate)));
    m_warnTime->setText(qs(m_form->timeText(TimeField::AdvanceWarnTime)));
    m_alarm->setChecked(t.alarm != 0);
    m_wav->setText(text(t.alarmFile));
    m_showing = false;
    showPanels();
}

void UpdateSchedule::showPanels() {
    const ScheduleForm::Panels p = m_form->panels();
    m_timeLabel->setVisible(p.time);
    m_time->setVisible(p.time);
    m_tabs->setTabVisible(kCommandTab, p.command);
    m_tabs->setTabVisible(kMessageTab, p.message);
    for (QCheckBox* b : m_ordinals) {
        b->setVisible(p.ordinals);
        b->setEnabled(p.ordinalsEnabled);
    }
    m_monthEnd->setVisible(p.monthEnd);
    for (QCheckBox* b : m_weekdays) {
        b->setVisible(p.weekdays);
        b->setEnabled(p.ordinalsEnabled);
    }
    m_everyLabel->setVisible(p.every);
    m_every->setVisible(p.every);
    m_everyType->setVisible(p.every);
    m_except->setVisible(p.except);
    for (QWidget* w : {static_cast<QWidget*>(m_wavLabel), static_cast<QWidget*>(m_wav),
                       static_cast<QWidget*>(m_wavBrowse), static_cast<QWidget*>(m_play)})
        w->setEnabled(p.alarmFile);
}

bool UpdateSchedule::takeDate(DateField field, QLineEdit* edit) {
    if (m_showing || edit->text().toStdString() == m_form->dateText(field)) return true;
    if (!m_form->acceptDate(field, edit->text().toStdString())) {
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    showTask();
    return true;
}

bool UpdateSchedule::takeTime(TimeField field, QLineEdit* edit) {
    if (m_showing || edit->text().toStdString() == m_form->timeText(field)) return true;
    if (!m_form->acceptTime(field, edit->text().toStdString())) {
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    edit->setText(qs(m_form->timeText(field)));
    return true;
}

bool UpdateSchedule::takeAll() {
    if (m_form->panels().time && !takeTime(TimeField::Time, m_time)) return false;
    return takeDate(DateField::Date, m_date) && takeTime(TimeField::AdvanceWarnTime, m_warnTime) &&
           takeDate(DateField::AdvanceWarnDate, m_warnDate);
}

void UpdateSchedule::pickDate(DateField field) {
    if (!takeAll()) return;
    const bool next = field == DateField::Date;
    const ScheduleRecord& t = m_form->task();
    // The next date's calendar offers only the days the schedule type allows.
    const std::int32_t picked = CalendarWindow::pickDate(
        m_services.runtime, m_services.clock, next ? t.date : t.advanceWarnDate, ScheduleForm::kCalendarTitle,
        next ? std::string_view() : Calendar::kNoFilter, t, m_services.positionIni, this);
    m_form->pickDate(field, picked);
    showTask();
}

void UpdateSchedule::openExceptions() {
    ExceptionsWindow::run(m_form->task(), m_services.runtime, m_services.settings.dateFormat, m_services.positionIni,
                          this);
}

void UpdateSchedule::play() {
    m_form->acceptAlarmFile(m_wav->text().toStdString());
    const ScheduleForm::PlayOutcome outcome = m_form->play();
    m_wav->setText(text(m_form->task().alarmFile));
    if (outcome == ScheduleForm::PlayOutcome::FocusBrowse) m_wavBrowse->setFocus();
}

void UpdateSchedule::accept() {
    if (!takeAll()) return;
    switch (m_form->ok()) {
        case SaveOutcome::Saved:
            done(QDialog::Accepted);
            return;
        case SaveOutcome::StayInForm:
            showTask();
            return;
        case SaveOutcome::ClosedWithoutSaving:
        case SaveOutcome::Cancelled:
            done(QDialog::Rejected);
            return;
    }
}

bool UpdateSchedule::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_message) {
            m_form->messageEntered();
            if (m_message->toPlainText().toStdString() != m_form->task().message) {
                m_showing = true;
                m_message->setPlainText(qs(m_form->task().message));
                m_showing = false;
            }
        } else if (watched == m_wav) {
            m_form->alarmFileEntered();
            m_wav->setText(text(m_form->task().alarmFile));
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace cm
