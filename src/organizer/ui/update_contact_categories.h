#pragma once

#include <filesystem>
#include <memory>

#include "organizer/contact_category_form.h"
#include "shell/ui/form_window.h"

class QLineEdit;

namespace cm {

// UpdateContactCategories: the form of one contact category, window-modal over whoever opened
// it (the contact category list or the contact form); ended() tells how it went.
class UpdateContactCategories final : public FormWindow {
    Q_OBJECT
public:
    UpdateContactCategories(std::unique_ptr<ContactCategoryForm> form, std::filesystem::path positionIni,
                            QWidget* parent = nullptr);
    ~UpdateContactCategories() override;

    ContactCategoryForm& form() const { return *m_form; }
    QLineEdit* nameField() const { return m_name; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool formWritten() const override { return m_form->written(); }
    std::int64_t formRecordNumber() const override { return m_form->recordNumber(); }
    void cancelForm() override { m_form->cancel(); }
    std::unique_ptr<ContactCategoryForm> m_form;
    QLineEdit* m_name = nullptr;
};

}  // namespace cm
