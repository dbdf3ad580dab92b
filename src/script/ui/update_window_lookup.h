#pragma once

#include <array>
#include <filesystem>
#include <memory>

#include "script/window_lookup_form.h"
#include "shell/ui/form_window.h"

class QLineEdit;

namespace cm {

// UpdateWindowLookup: the form of one window title, over its controller. It is window-modal
// over the list and opened with open(); ended() tells the list how it went.
class UpdateWindowLookup final : public FormWindow {
    Q_OBJECT
public:
    UpdateWindowLookup(std::unique_ptr<WindowLookupForm> form, std::filesystem::path positionIni,
                       QWidget* parent = nullptr);
    ~UpdateWindowLookup() override;

    WindowLookupForm& form() const { return *m_form; }
    QLineEdit* field(WindowLookupForm::Field field) const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool formWritten() const override { return m_form->written(); }
    std::int64_t formRecordNumber() const override { return m_form->recordNumber(); }
    void cancelForm() override { m_form->cancel(); }
    void showTexts();
    void takeTexts();

    std::unique_ptr<WindowLookupForm> m_form;
    std::array<QLineEdit*, WindowLookupForm::kFields> m_fields{};
};

}  // namespace cm
