#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "organizer/contact_form.h"
#include "shell/ui/form_window.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace cm {

class Runtime;

// UpdateContacts: the form of one contact over its controller, window-modal over the list;
// ended() tells the list how it went. A name typed into the category field that is not listed
// is offered to the contact category form.
class UpdateContacts final : public FormWindow {
    Q_OBJECT
public:
    UpdateContacts(std::unique_ptr<ContactForm> form, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~UpdateContacts() override;

    ContactForm& form() const { return *m_form; }
    QWidget* field(ContactForm::Field field) const { return m_fields[static_cast<std::size_t>(field)]; }
    QComboBox* categoryField() const { return m_category; }
    QTabWidget* tabs() const { return m_tabs; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool formWritten() const override { return m_form->written(); }
    std::int64_t formRecordNumber() const override { return m_form->recordNumber(); }
    void cancelForm() override { m_form->cancel(); }
    void ending(int result) override;
    void fillCategories();
    void showTexts();
    void takeTexts();
    QString text(ContactForm::Field field) const;
    void setText(ContactForm::Field field, const QString& text);

    std::unique_ptr<ContactForm> m_form;
    QTabWidget* m_tabs = nullptr;
    std::array<QWidget*, ContactForm::kFields> m_fields{};
    QComboBox* m_category = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

}  // namespace cm
