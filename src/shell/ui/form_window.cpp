#include "shell/ui/form_window.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "base/ini_file.h"
#include "shell/placement.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

FormWindow::FormWindow(std::string_view procedure, std::filesystem::path positionIni, QWidget* parent)
    : QDialog(parent, kBoxWindowFlags), m_procedure(procedure), m_positionIni(std::move(positionIni)) {}

void FormWindow::reject() {
    if (!m_ended) cancelForm();
    done(QDialog::Rejected);
}

void FormWindow::ending(int result) { (void)result; }

void FormWindow::done(int result) {
    if (!m_ended) {
        m_ended = true;
        ending(result);
        if (!m_positionIni.empty()) {
            IniFile file(m_positionIni);
            Placement::save(file, m_procedure, QtPlacement(*this));
        }
        emit ended(formWritten(), formRecordNumber());
    }
    QDialog::done(result);
}

QDialogButtonBox* FormWindow::okCancelButtons(std::string_view ok, std::string_view cancel) {
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName("formButtons");
    QPushButton* okButton = buttons->addButton(qs(ok), QDialogButtonBox::AcceptRole);
    okButton->setObjectName("okButton");
    okButton->setDefault(true);
    QPushButton* cancelButton = buttons->addButton(qs(cancel), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

void FormWindow::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        if (!m_positionIni.empty()) {
            QtPlacement placement(*this);
            Placement::restore(IniFile(m_positionIni), m_procedure, placement);
        }
    }
    QDialog::showEvent(event);
}

}  // namespace cm
