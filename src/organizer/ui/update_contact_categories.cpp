#include "organizer/ui/update_contact_categories.h"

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
constexpr int kNameCharacters = ContactCategoryForm::kWidth + 2;
}

UpdateContactCategories::UpdateContactCategories(std::unique_ptr<ContactCategoryForm> form,
                                                 std::filesystem::path positionIni, QWidget* parent)
    : QDialog(parent, kBoxWindowFlags), m_form(std::move(form)), m_positionIni(std::move(positionIni)) {
    setObjectName("updateContactCategories");
    setWindowTitle(qs(m_form->caption()));
    setWindowModality(Qt::WindowModal);

    auto* rows = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName("contactCategoryField");
    m_name->setMaxLength(ContactCategoryForm::kWidth);
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * kNameCharacters);
    m_name->installEventFilter(this);
    auto* label = new QLabel(qs(ContactCategoryForm::kNameLabel), this);
    label->setBuddy(m_name);
    rows->addRow(label, m_name);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName("formButtons");
    QPushButton* ok = buttons->addButton(qs(ContactCategoryForm::kOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(qs(ContactCategoryForm::kCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_name->setText(qs(m_form->name()));
}

UpdateContactCategories::~UpdateContactCategories() = default;

void UpdateContactCategories::accept() {
    m_form->setName(m_name->text().toStdString());
    switch (m_form->ok()) {
        case SaveOutcome::Saved:
            done(QDialog::Accepted);
            return;
        case SaveOutcome::StayInForm:
            m_name->setText(qs(m_form->name()));
            m_name->setFocus();
            m_name->selectAll();
            return;
        case SaveOutcome::ClosedWithoutSaving:
        case SaveOutcome::Cancelled:
            done(QDialog::Rejected);
            return;
    }
}

void UpdateContactCategories::reject() {
    if (!m_ended) m_form->cancel();
    done(QDialog::Rejected);
}

void UpdateContactCategories::done(int result) {
    if (!m_ended) {
        m_ended = true;
        if (!m_positionIni.empty()) {
            IniFile file(m_positionIni);
            Placement::save(file, ContactCategoryForm::kProcedure, QtPlacement(*this));
        }
        emit ended(m_form->written(), m_form->recordNumber());
    }
    QDialog::done(result);
}

void UpdateContactCategories::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        if (!m_positionIni.empty()) {
            QtPlacement placement(*this);
            Placement::restore(IniFile(m_positionIni), ContactCategoryForm::kProcedure, placement);
        }
    }
    QDialog::showEvent(event);
}

bool UpdateContactCategories::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl and the key left of 1.
        if (key->key() == Qt::Key_QuoteLeft && (key->modifiers() & Qt::ControlModifier)) {
            m_form->setName(m_name->text().toStdString());
            if (m_form->ditto()) m_name->setText(qs(m_form->name()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace cm
