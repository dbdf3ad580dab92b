#pragma once

#include <array>
#include <filesystem>
#include <memory>

#include "organizer/todo_form.h"
#include "shell/ui/form_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace cm {

// UpdateTodo: the form of one to-do item over its controller, window-modal over the list;
// ended() tells the list how it went.
class UpdateTodo final : public FormWindow {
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool formWritten() const override { return m_form->written(); }
    std::int64_t formRecordNumber() const override { return m_form->recordNumber(); }
    void cancelForm() override { m_form->cancel(); }
    void showTexts();
    void takeTexts();
    void recall(TodoForm::Field field);

    std::unique_ptr<TodoForm> m_form;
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
};

}  // namespace cm
