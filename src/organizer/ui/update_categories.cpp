#include "organizer/ui/update_categories.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "shell/placement.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

namespace {
// The field is as wide as the longest name the store keeps, plus room for the caret.
constexpr int kNameCharacters = CategoryForm::kWidth + 2;
}  // namespace

UpdateCategories::UpdateCategories(std::unique_ptr<CategoryForm> form, std::filesystem::path positionIni,
                                   QWidget* parent)
    : FormWindow(CategoryForm::kProcedure, std::move(positionIni), parent), m_form(std::move(form)) {
    setObjectName("updateCategories");
    setWindowTitle(qs(m_form->caption()));
    setWindowModality(Qt::WindowModal);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("formTabs");
    auto* general = new QWidget(tabs);
    auto* rows = new QFormLayout(general);
    m_name = new QLineEdit(general);
    m_name->setObjectName("categoryField");
    m_name->setMaxLength(CategoryForm::kWidth);
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * kNameCharacters);
    auto* label = new QLabel(qs(CategoryForm::kCategoryLabel), general);
    label->setBuddy(m_name);
    rows->addRow(label, m_name);
    tabs->addTab(general, qs(CategoryForm::kTab));

    QDialogButtonBox* buttons = okCancelButtons(CategoryForm::kOk, CategoryForm::kCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_name->setText(qs(m_form->name()));
}

UpdateCategories::~UpdateCategories() = default;

void UpdateCategories::accept() {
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

}  // namespace cm
