#include "organizer/ui/update_contacts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "organizer/ui/update_contact_categories.h"
#include "shell/placement.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

namespace {

using Field = ContactForm::Field;
// The name and address on the left, the numbers and addresses to reach the contact on the right.
constexpr int kLeftColumnFields = 6;
constexpr int kMemoLines = 8;
constexpr int kFieldCharacters = 22;
constexpr const char* kFieldNames[] = {
    "lastNameField",   "firstNameField",    "addressLine1Field",     "addressLine2Field", "addressLine3Field",
    "postalCodeField", "workdayPhoneField", "homeEveningPhoneField", "faxField",          "otherPhoneField",
    "emailField",      "webSiteField",      "contactCategoryField",
};
// The hidden tab's list of linked tasks.
constexpr const char* kRelatedColumns[] = {"Date", "Time", "Description"};

}  // namespace

UpdateContacts::UpdateContacts(std::unique_ptr<ContactForm> form, std::filesystem::path positionIni, QWidget* parent)
    : FormWindow(ContactForm::kProcedure, std::move(positionIni), parent), m_form(std::move(form)) {
    setObjectName("updateContacts");
    setWindowTitle(qs(m_form->caption()));
    setWindowModality(Qt::WindowModal);

    const int character = fontMetrics().averageCharWidth();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("formTabs");
    auto* general = new QWidget(m_tabs);
    auto* grid = new QGridLayout(general);
    for (int i = 0; i < ContactForm::kFields; ++i) {
        const auto f = static_cast<Field>(i);
        QWidget* widget = nullptr;
        if (f == Field::ContactCategory) {
            m_category = new QComboBox(general);
            m_category->setEditable(true);
            m_category->setInsertPolicy(QComboBox::NoInsert);
            m_category->lineEdit()->setMaxLength(ContactForm::width(f));
            m_category->setMinimumContentsLength(kFieldCharacters - 4);
            m_category->lineEdit()->installEventFilter(this);
            widget = m_category;
        } else {
            auto* edit = new QLineEdit(general);
            edit->setMaxLength(ContactForm::width(f));
            // Room for a typical entry: the form must fit a small screen at 200 %.
            edit->setMinimumWidth(character * kFieldCharacters);
            edit->installEventFilter(this);
            widget = edit;
        }
        widget->setObjectName(kFieldNames[i]);
        auto* label = new QLabel(qs(ContactForm::label(f)), general);
        label->setBuddy(widget);
        const int row = i < kLeftColumnFields ? i : i - kLeftColumnFields;
        const int column = i < kLeftColumnFields ? 0 : 2;
        grid->addWidget(label, row, column);
        grid->addWidget(widget, row, column + 1);
        m_fields[static_cast<std::size_t>(i)] = widget;
    }
    grid->setColumnMinimumWidth(2, character * 2);
    grid->setRowStretch(ContactForm::kFields - kLeftColumnFields, 1);
    m_tabs->addTab(general, qs(ContactForm::kGeneralTab));

    m_notes = new QPlainTextEdit(m_tabs);
    m_notes->setObjectName("notesField");
    m_notes->setMinimumHeight(m_notes->fontMetrics().lineSpacing() * kMemoLines);
    m_tabs->addTab(m_notes, qs(ContactForm::kNotesTab));

    // The tab exists with its list of linked tasks but is hidden whenever the form opens.
    auto* related = new QTableView(m_tabs);
    related->setObjectName("relatedTasksList");
    auto* relatedModel = new QStandardItemModel(0, static_cast<int>(std::size(kRelatedColumns)), related);
    QStringList headers;
    for (const char* c : kRelatedColumns) headers << c;
    relatedModel->setHorizontalHeaderLabels(headers);
    related->setModel(relatedModel);
    const int relatedTab = m_tabs->addTab(related, qs(ContactForm::kRelatedTasksTab));
    m_tabs->setTabVisible(relatedTab, false);

    QDialogButtonBox* buttons = okCancelButtons(ContactForm::kOk, ContactForm::kCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // The category form runs over this one and the drop list follows what it added.
    m_form->setAddCategory([this](const std::string& name) {
        std::optional<std::string> lastSaved;
        auto categoryForm = std::make_unique<ContactCategoryForm>(FormMode::Insert, 0, m_form->runtime(), lastSaved);
        if (!categoryForm->open(name)) return false;
        UpdateContactCategories dialog(std::move(categoryForm), FormWindow::positionIni(), this);
        const bool added = dialog.exec() == QDialog::Accepted && dialog.form().written();
        if (added) fillCategories();
        return added;
    });

    fillCategories();
    showTexts();
}

UpdateContacts::~UpdateContacts() = default;

void UpdateContacts::fillCategories() {
    const QString current = m_category->currentText();
    m_category->clear();
    for (const std::string& name : m_form->categories()) m_category->addItem(qs(name));
    m_category->setCurrentText(current);
}

QString UpdateContacts::text(Field f) const {
    if (f == Field::ContactCategory) return m_category->currentText();
    return static_cast<QLineEdit*>(field(f))->text();
}

void UpdateContacts::setText(Field f, const QString& value) {
    if (f == Field::ContactCategory) {
        const int at = value.isEmpty() ? -1 : m_category->findText(value, Qt::MatchFixedString);
        m_category->setCurrentIndex(at);
        if (at < 0) m_category->setCurrentText(value);
        return;
    }
    static_cast<QLineEdit*>(field(f))->setText(value);
}

void UpdateContacts::showTexts() {
    for (int i = 0; i < ContactForm::kFields; ++i) {
        const auto f = static_cast<Field>(i);
        setText(f, qs(m_form->text(f)));
    }
    m_notes->setPlainText(qs(m_form->notes()));
}

void UpdateContacts::takeTexts() {
    for (int i = 0; i < ContactForm::kFields; ++i) {
        const auto f = static_cast<Field>(i);
        m_form->setText(f, text(f).toStdString());
    }
    m_form->setNotes(m_notes->toPlainText().toStdString());
}

void UpdateContacts::accept() {
    takeTexts();
    switch (m_form->ok()) {
        case SaveOutcome::Saved:
            done(QDialog::Accepted);
            return;
        case SaveOutcome::StayInForm:
            showTexts();
            if (const auto bad = m_form->badField()) {
                m_tabs->setCurrentIndex(0);
                field(*bad)->setFocus();
            }
            return;
        case SaveOutcome::ClosedWithoutSaving:
        case SaveOutcome::Cancelled:
            done(QDialog::Rejected);
            return;
    }
}

void UpdateContacts::reject() { done(QDialog::Rejected); }

// A new contact was stored as the form opened; anything but a save takes it away again.
void UpdateContacts::ending(int result) {
    if (result != QDialog::Accepted) m_form->cancel();
}

bool UpdateContacts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl and the key left of 1.
        if (key->key() == Qt::Key_QuoteLeft && (key->modifiers() & Qt::ControlModifier)) {
            for (int i = 0; i < ContactForm::kFields; ++i) {
                const auto f = static_cast<Field>(i);
                const bool inField =
                    watched == field(f) || (f == Field::ContactCategory && watched == m_category->lineEdit());
                if (!inField) continue;
                if (m_form->ditto(f)) setText(f, qs(m_form->text(f)));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace cm
