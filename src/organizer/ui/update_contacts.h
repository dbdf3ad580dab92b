#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "organizer/contact_form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace cm {

class Runtime;

// UpdateContacts: the form of one contact over its controller, window-modal over the list;
// ended() tells the list how it went. A name typed into the category field that is not listed
// is offered to the contact category form.
class UpdateContacts final : public QDialog {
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
    void done(int result) override;

signals:
    void ended(bool written, qint64 recordNumber);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCategories();
    void showTexts();
    void takeTexts();
    QString text(ContactForm::Field field) const;
    void setText(ContactForm::Field field, const QString& text);

    std::unique_ptr<ContactForm> m_form;
    std::filesystem::path m_positionIni;
    QTabWidget* m_tabs = nullptr;
    std::array<QWidget*, ContactForm::kFields> m_fields{};
    QComboBox* m_category = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    bool m_placed = false;
    bool m_ended = false;
};

}  // namespace cm
