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
    : FormWindow(ContactCategoryForm::kProcedure, std::move(positionIni), parent), m_form(std::move(form)) {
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

    QDialogButtonBox* buttons = okCancelButtons(ContactCategoryForm::kOk, ContactCategoryForm::kCancel);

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
