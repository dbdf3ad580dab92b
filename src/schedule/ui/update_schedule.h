#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "schedule/schedule_form.h"
#include "shell/ui/form_window.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace cm {

class Clock;
class Runtime;
class Sound;
struct Settings;

// What the task form needs of the program around it.
struct ScheduleFormServices {
    Runtime& runtime;
    const Clock& clock;
    Sound* sound = nullptr;
    const Settings& settings;
    std::filesystem::path programIni;   // cm98.INI
    std::filesystem::path positionIni;  // POSITION.INI
};

// UpdateSchedule: the task form's five tabs over its controller, window-modal over whatever
// opened it; ended() tells the opener how it went.
class UpdateSchedule final : public FormWindow {
    Q_OBJECT
public:
    UpdateSchedule(std::unique_ptr<ScheduleForm> form, const ScheduleFormServices& services, QWidget* parent = nullptr);
    ~UpdateSchedule() override;

    // Opens the form on a request: a new task (record 0, or the record of a task to copy, with
    // the date the list selected), or the record to change or delete. A delete asks, deletes
    // and returns nothing, as does a form that cannot open; written tells whether the store
    // changed.
    static UpdateSchedule* start(ScheduleForm::Request request, const ScheduleFormServices& services, QWidget* parent,
                                 bool* written = nullptr);

    ScheduleForm& form() const { return *m_form; }
    QTabWidget* tabs() const { return m_tabs; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool formWritten() const override { return m_form->written(); }
    std::int64_t formRecordNumber() const override { return m_form->recordNumber(); }
    void cancelForm() override { m_form->cancel(); }
    enum Tab { kTaskTab, kCommandTab, kMessageTab, kWhenTab, kAdvancedTab };

    QWidget* buildTaskTab();
    QWidget* buildCommandTab();
    QWidget* buildMessageTab();
    QWidget* buildWhenTab();
    QWidget* buildAdvancedTab();
    void showTask();
    void showPanels();
    bool takeDate(ScheduleForm::DateField field, QLineEdit* edit);
    bool takeTime(ScheduleForm::TimeField field, QLineEdit* edit);
    bool takeAll();
    void pickDate(ScheduleForm::DateField field);
    void openExceptions();
    void play();

    std::unique_ptr<ScheduleForm> m_form;
    ScheduleFormServices m_services;
    QTabWidget* m_tabs = nullptr;
    // &Task
    QButtonGroup* m_taskType = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_description = nullptr;
    // &Command
    QLineEdit* m_command = nullptr;
    QLineEdit* m_path = nullptr;
    // &Message
    QPlainTextEdit* m_message = nullptr;
    // &When
    QButtonGroup* m_scheduleType = nullptr;
    std::array<QCheckBox*, 5> m_ordinals{};
    QCheckBox* m_monthEnd = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QLabel* m_everyLabel = nullptr;
    QSpinBox* m_every = nullptr;
    QGroupBox* m_everyType = nullptr;
    QButtonGroup* m_everyTypes = nullptr;
    QPushButton* m_except = nullptr;
    QLineEdit* m_date = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLineEdit* m_time = nullptr;
    QLineEdit* m_lastRunDate = nullptr;
    QLineEdit* m_lastRunTime = nullptr;
    QCheckBox* m_skipNext = nullptr;
    QLineEdit* m_warnDate = nullptr;
    QLineEdit* m_warnTime = nullptr;
    // &Advanced
    QCheckBox* m_alarm = nullptr;
    QLabel* m_wavLabel = nullptr;
    QLineEdit* m_wav = nullptr;
    QPushButton* m_wavBrowse = nullptr;
    QPushButton* m_play = nullptr;
    std::vector<std::pair<QCheckBox*, std::uint8_t ScheduleRecord::*>> m_flags;

    bool m_showing = false;
};

}  // namespace cm
