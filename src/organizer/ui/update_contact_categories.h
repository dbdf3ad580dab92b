#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "organizer/contact_category_form.h"

class QLineEdit;

namespace cm {

// UpdateContactCategories: the form of one contact category, window-modal over whoever opened
// it (the contact category list or the contact form); ended() tells how it went.
class UpdateContactCategories final : public QDialog {
    Q_OBJECT
public:
    UpdateContactCategories(std::unique_ptr<ContactCategoryForm> form, std::filesystem::path positionIni,
                            QWidget* parent = nullptr);
    ~UpdateContactCategories() override;

    ContactCategoryForm& form() const { return *m_form; }
    QLineEdit* nameField() const { return m_name; }

    void accept() override;
    void reject() override;
    void done(int result) override;

signals:
    void ended(bool written, qint64 recordNumber);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ContactCategoryForm> m_form;
    std::filesystem::path m_positionIni;
    QLineEdit* m_name = nullptr;
    bool m_placed = false;
    bool m_ended = false;
};

}  // namespace cm
