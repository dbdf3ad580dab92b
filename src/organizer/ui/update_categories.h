#pragma once

#include <filesystem>
#include <memory>

#include "organizer/category_form.h"
#include "shell/ui/form_window.h"

class QLineEdit;

namespace cm {

// UpdateCategories: the form of one category over its controller, window-modal over the list;
// ended() tells the list how it went.
class UpdateCategories final : public FormWindow {
    Q_OBJECT
public:
    UpdateCategories(std::unique_ptr<CategoryForm> form, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~UpdateCategories() override;

    CategoryForm& form() const { return *m_form; }
    QLineEdit* nameField() const { return m_name; }

    void accept() override;

private:
    bool formWritten() const override { return m_form->written(); }
    std::int64_t formRecordNumber() const override { return m_form->recordNumber(); }
    void cancelForm() override { m_form->cancel(); }
    std::unique_ptr<CategoryForm> m_form;
    QLineEdit* m_name = nullptr;
};

}  // namespace cm
