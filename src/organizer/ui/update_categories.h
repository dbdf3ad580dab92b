#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "organizer/category_form.h"

class QLineEdit;

namespace cm {

// UpdateCategories: the form of one category over its controller, window-modal over the list;
// ended() tells the list how it went.
class UpdateCategories final : public QDialog {
    Q_OBJECT
public:
    UpdateCategories(std::unique_ptr<CategoryForm> form, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~UpdateCategories() override;

    CategoryForm& form() const { return *m_form; }
    QLineEdit* nameField() const { return m_name; }

    void accept() override;
    void reject() override;
    void done(int result) override;

signals:
    void ended(bool written, qint64 recordNumber);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<CategoryForm> m_form;
    std::filesystem::path m_positionIni;
    QLineEdit* m_name = nullptr;
    bool m_placed = false;
    bool m_ended = false;
};

}  // namespace cm
