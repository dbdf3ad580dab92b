#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class QDialogButtonBox;

namespace cm {

// What the window of every record form shares: an OK and Cancel row, its placement remembered
// under the form's procedure name, and ended() said exactly once however the window closes
// (OK, Cancel, Escape or its frame), so the list that opened it can refresh.
class FormWindow : public QDialog {
    Q_OBJECT
public:
    // Cancel, Escape and the frame's close: the controller cancels, unless the form has ended.
    void reject() override;
    void done(int result) override;

signals:
    void ended(bool written, qint64 recordNumber);

protected:
    FormWindow(std::string_view procedure, std::filesystem::path positionIni, QWidget* parent);

    // The controller behind the window.
    virtual bool formWritten() const = 0;
    virtual std::int64_t formRecordNumber() const = 0;
    virtual void cancelForm() = 0;
    // Once, as the window ends with this result, before its placement is saved and ended().
    virtual void ending(int result);

    // The OK and Cancel row with the form's own texts, wired to accept() and reject().
    QDialogButtonBox* okCancelButtons(std::string_view ok, std::string_view cancel);
    bool hasEnded() const { return m_ended; }
    const std::filesystem::path& positionIni() const { return m_positionIni; }

    void showEvent(QShowEvent* event) override;

private:
    std::string m_procedure;
    std::filesystem::path m_positionIni;
    bool m_placed = false;
    bool m_ended = false;
};

}  // namespace cm
