#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <string>

#include "schedule/exceptions_form.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cm {

class Runtime;

// The exceptions window over its controller: the exception fields of the task the calling
// form edits. "Define Holidays..." opens the holiday list over it.
class ExceptionsWindow final : public QDialog {
    Q_OBJECT
public:
    ExceptionsWindow(ScheduleRecord& task, Runtime& runtime, std::string datePicture, std::filesystem::path positionIni,
                     QWidget* parent = nullptr);
    ~ExceptionsWindow() override;

    // Shows the window modally over parent; the task holds the choices when it returns.
    static void run(ScheduleRecord& task, Runtime& runtime, std::string datePicture, std::filesystem::path positionIni,
                    QWidget* parent);

    const ExceptionsForm& form() const { return m_form; }
    QCheckBox* box(ExceptionsForm::Flag flag) const { return m_boxes[static_cast<std::size_t>(flag)]; }
    QGroupBox* actionGroup() const { return m_action; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showState();
    bool takeTime(ExceptionsForm::TimeField field, QLineEdit* edit);

    ExceptionsForm m_form;
    Runtime& m_runtime;
    std::string m_datePicture;
    std::filesystem::path m_positionIni;
    std::array<QCheckBox*, 4> m_boxes{};
    QGroupBox* m_action = nullptr;
    QButtonGroup* m_shift = nullptr;
    QLabel* m_beginLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QLineEdit* m_begin = nullptr;
    QLineEdit* m_end = nullptr;
    bool m_placed = false;
    bool m_showing = false;
};

}  // namespace cm
