#pragma once

#include <QDialog>
#include <memory>

#include "sync/synchronizer.h"

class QPushButton;

namespace cm {

class Runtime;
class Timers;

// The Synchronize window: what synchronizing does, and "&Receive", "&Send" and "E&xit". Send
// and Receive run the synchronizer with its file dialog and progress window; when either is
// over the window closes itself.
class SynchronizeWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPlacementSection = "Synchronize";
    static constexpr const char* kCaption = "Synchronize";
    static constexpr const char* kTextLines[] = {
        "This option allows to securely synchronize two",
        "Chronomate databases.  You can write to",
        "or read from a file that can be located on a floppy",
        "disk or other removable media.",
    };

    SynchronizeWindow(Runtime& runtime, Timers& timers, QWidget* parent = nullptr);
    ~SynchronizeWindow() override;

    Synchronizer& synchronizer() { return *m_synchronizer; }
    // How the last send or receive ended; nothing before one ran.
    const std::optional<SyncOutcome>& outcome() const { return m_outcome; }

protected:
    void reject() override;

private:
    void runDirection(SyncDirection direction);
    void setBusy(bool busy);

    std::unique_ptr<Synchronizer> m_synchronizer;
    QPushButton* m_receive;
    QPushButton* m_send;
    QPushButton* m_exit;
    std::optional<SyncOutcome> m_outcome;
};

}  // namespace cm
