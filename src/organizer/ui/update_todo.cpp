#include "organizer/ui/update_todo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "shell/placement.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

namespace {

using Field = TodoForm::Field;
// Room for most of an item's text; the short fields keep their width.
constexpr int kTextCharacters = 50;
constexpr int kShortCharacters = 16;
constexpr int kPriorityCharacters = 5;
constexpr int kMemoLines = 8;

}  // namespace

UpdateTodo::UpdateTodo(std::unique_ptr<TodoForm> form, std::filesystem::path positionIni, QWidget* parent)
    : FormWindow(TodoForm::kProcedure, std::move(positionIni), parent), m_form(std::move(form)) {
    setObjectName("updateTodo");
    setWindowTitle(qs(m_form->caption()));
    setWindowModality(Qt::WindowModal);

    const int character = fontMetrics().averageCharWidth();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("formTabs");

    auto* general = new QWidget(m_tabs);
    auto* rows = new QFormLayout(general);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto addRow = [&](std::string_view label, QWidget* widget) {
        auto* text = new QLabel(qs(label), general);
        text->setBuddy(widget);
        rows->addRow(text, widget);
    };
    m_toDo = new QLineEdit(general);
    m_toDo->setObjectName("toDoField");
    m_toDo->setMaxLength(m_form->maxLength(Field::ToDo));
    m_toDo->setMinimumWidth(character * kTextCharacters);
    m_priority = new QLineEdit(general);
    m_priority->setObjectName("priorityField");
    m_priority->setMaxLength(m_form->maxLength(Field::Priority));
    m_priority->setFixedWidth(character * kPriorityCharacters);
    m_category = new QComboBox(general);
    m_category->setObjectName("categoryField");
    m_category->setMinimumContentsLength(TodoForm::kCategoryWidth);
    m_category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const std::string& name : m_form->categories()) m_category->addItem(qs(name));
    m_done = new QCheckBox(qs(TodoForm::kDoneLabel), general);
    m_done->setObjectName("doneField");
    m_date = new QLineEdit(general);
    m_date->setObjectName("completionDateField");
    m_date->setMaxLength(m_form->maxLength(Field::CompletionDate));
    m_date->setFixedWidth(character * kShortCharacters);
    m_time = new QLineEdit(general);
    m_time->setObjectName("completionTimeField");
    m_time->setMaxLength(m_form->maxLength(Field::CompletionTime));
    m_time->setFixedWidth(character * kShortCharacters);
    addRow(TodoForm::kToDoLabel, m_toDo);
    addRow(TodoForm::kPriorityLabel, m_priority);
    addRow(TodoForm::kCategoryLabel, m_category);
    rows->addRow(QString(), m_done);
    addRow(TodoForm::kCompletionDateLabel, m_date);
    addRow(TodoForm::kCompletionTimeLabel, m_time);
    m_tabs->addTab(general, qs(TodoForm::kGeneralTab));

    auto memo = [&](const char* name, std::string_view title) {
        auto* edit = new QPlainTextEdit(m_tabs);
        edit->setObjectName(name);
        edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * kMemoLines);
        m_tabs->addTab(edit, qs(title));
        return edit;
    };
    m_notes = memo("notesField", TodoForm::kNotesTab);
    m_resolution = memo("resolutionField", TodoForm::kResolutionTab);

    for (QWidget* w :
         {static_cast<QWidget*>(m_toDo), static_cast<QWidget*>(m_priority), static_cast<QWidget*>(m_category),
          static_cast<QWidget*>(m_done), static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_time)})
        w->installEventFilter(this);
    connect(m_done, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_showing) return;
        m_form->setDone(checked);
        m_date->setText(qs(m_form->text(Field::CompletionDate)));
        m_time->setText(qs(m_form->text(Field::CompletionTime)));
    });

    QDialogButtonBox* buttons = okCancelButtons(TodoForm::kOk, TodoForm::kCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    // The design size is the least the window may have.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    showTexts();
}

UpdateTodo::~UpdateTodo() = default;

QWidget* UpdateTodo::field(Field field) const {
    switch (field) {
        case Field::ToDo:
            return m_toDo;
        case Field::Priority:
            return m_priority;
        case Field::Category:
            return m_category;
        case Field::Done:
            return m_done;
        case Field::CompletionDate:
            return m_date;
        case Field::CompletionTime:
            return m_time;
    }
    return nullptr;
}

void UpdateTodo::showTexts() {
    m_showing = true;
    m_toDo->setText(qs(m_form->text(Field::ToDo)));
    m_priority->setText(qs(m_form->text(Field::Priority)));
    const QString category = qs(m_form->text(Field::Category));
    int at = category.isEmpty() ? -1 : m_category->findText(category, Qt::MatchFixedString);
    // A name no longer listed still shows, so the user sees what OK refuses.
    if (at < 0 && !category.isEmpty()) {
        m_category->addItem(category);
        at = m_category->count() - 1;
    }
    m_category->setCurrentIndex(at);
    m_done->setChecked(m_form->done());
    m_date->setText(qs(m_form->text(Field::CompletionDate)));
    m_time->setText(qs(m_form->text(Field::CompletionTime)));
    m_notes->setPlainText(qs(m_form->notes()));
    m_resolution->setPlainText(qs(m_form->resolution()));
    m_showing = false;
}

void UpdateTodo::takeTexts() {
    m_form->setText(Field::ToDo, m_toDo->text().toStdString());
    m_form->setText(Field::Priority, m_priority->text().toStdString());
    m_form->setText(Field::Category, m_category->currentText().toStdString());
    m_form->setText(Field::CompletionDate, m_date->text().toStdString());
    m_form->setText(Field::CompletionTime, m_time->text().toStdString());
    m_form->setNotes(m_notes->toPlainText().toStdString());
    m_form->setResolution(m_resolution->toPlainText().toStdString());
}

void UpdateTodo::accept() {
    takeTexts();
    switch (m_form->ok()) {
        case SaveOutcome::Saved:
            done(QDialog::Accepted);
            return;
        case SaveOutcome::StayInForm:
            showTexts();
            if (const auto bad = m_form->badField()) {
                QWidget* widget = field(*bad);
                m_tabs->setCurrentIndex(0);
                widget->setFocus();
                if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
                // A category that is not listed is chosen from the list again.
                if (widget == m_category) m_category->showPopup();
            }
            return;
        case SaveOutcome::ClosedWithoutSaving:
        case SaveOutcome::Cancelled:
            done(QDialog::Rejected);
            return;
    }
}

void UpdateTodo::recall(Field f) {
    takeTexts();
    if (!m_form->ditto(f)) return;
    showTexts();
}

bool UpdateTodo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+' whatever the layout needs Shift for.
        if (key->key() == Qt::Key_Apostrophe && (key->modifiers() & Qt::ControlModifier)) {
            for (int i = 0; i < TodoForm::kFields; ++i) {
                const auto f = static_cast<Field>(i);
                if (watched != field(f)) continue;
                recall(f);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace cm
