#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>

#include "organizer/todo_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace cm {

// UpdateTodo: the form of one to-do item over its controller, window-modal over the list;
// ended() tells the list how it went.
class UpdateTodo final : public QDialog {
    Q_OBJECT
public:
    UpdateTodo(std::unique_ptr<TodoForm> form, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~UpdateTodo() override;

    TodoForm& form() const { return *m_form; }
    QWidget* field(TodoForm::Field field) const;
    QLineEdit* toDoField() const { return m_toDo; }
    QLineEdit* priorityField() const { return m_priority; }
    QComboBox* categoryField() const { return m_category; }
    QCheckBox* doneField() const { return m_done; }
    QLineEdit* completionDateField() const { return m_date; }
    QLineEdit* completionTimeField() const { return m_time; }

    void accept() override;
    void reject() override;
    void done(int result) override;

signals:
    void ended(bool written, qint64 recordNumber);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTexts();
    void takeTexts();
    void recall(TodoForm::Field field);

    std::unique_ptr<TodoForm> m_form;
    std::filesystem::path m_positionIni;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_toDo = nullptr;
    QLineEdit* m_priority = nullptr;
    QComboBox* m_category = nullptr;
    QCheckBox* m_done = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_time = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPlainTextEdit* m_resolution = nullptr;
    bool m_showing = false;
    bool m_placed = false;
    bool m_ended = false;
};

}  // namespace cm
