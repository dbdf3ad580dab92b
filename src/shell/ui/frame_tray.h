#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <functional>
#include <string_view>

#include "shell/frame_menus.h"
#include "shell/tray_state.h"
#include "shell/ui/qt_runtime.h"

class QIcon;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace cm {

// The frame's icon in the notification area and the one owner of the tray's state: added when
// the frame iconizes, removed when it is restored, animated while a script runs; every icon and
// tip, the monitor's and the keystroke sender's alike, goes through it. Its popup menu is kept
// current with the script queue, since StatusNotifierItem trays draw the menu themselves.
//
// A trip through the tray keeps the frame as it was: maximized comes back maximized, a normal
// frame at its frame corner.
class FrameTray final : public QObject, public TrayPort {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 300;
    explicit FrameTray(QWidget& frame);
    ~FrameTray() override;

    // False without a tray (the frame then stays an ordinary minimized window).
    static bool available();

    // AddTrayIcon: the tip becomes the frame's title; on success the frame hides.
    bool add();
    // RestoreFromTray: the icon goes, the frame comes back. Nothing when not in the tray.
    void restore();
    // Exit from the tray menu: the icon goes before the frame closes.
    void remove();

    bool inTray() const { return m_state.inTray(); }
    // Whether the frame was maximized when last seen on screen (neither minimized nor hidden).
    // The frame's own state cannot be trusted once iconized: some window managers report the
    // iconic state without the maximized one, or a normal state late after a restore.
    void noteShownState(bool maximized) { m_shownMaximized = maximized; }
    bool shownMaximized() const { return m_shownMaximized; }
    // A restore in the last moments: an iconic state reported now is the window manager's late
    // word on the trip, not the user's.
    bool justRestored() const { return m_restoredAt.isValid() && m_restoredAt.elapsed() < kSettleMs; }
    // Every monitor tick: the animation frame, or the normal icon back after something else
    // (the keystroke sender) had changed it.
    void refresh(bool scriptRunning);

    // TrayPort: the tip, and an icon by the program's name, shown at once.
    void setTrayTip(std::string_view tip) override;
    void setTrayIcon(std::string_view iconName) override;
    void setScriptsQueued(bool queued);
    bool scriptsQueued() const { return m_queued; }
    // Whether a command's tray entry is enabled; asked each time the menu is rebuilt.
    void setEnabledRule(std::function<bool(FrameCommand)> rule) { m_enabled = std::move(rule); }
    void rebuildMenu();

    QMenu* menu() const { return m_menu; }
    QSystemTrayIcon* icon() const { return m_icon; }
    const TrayState& state() const { return m_state; }

signals:
    // A tray menu entry was chosen; restoring first when the entry asks for it is done already.
    void commandChosen(cm::FrameCommand command);
    void restored();

private:
    QWidget& m_frame;
    QSystemTrayIcon* m_icon;
    QMenu* m_menu;
    TrayState m_state;
    bool m_queued = false;
    // The frame as it went into the tray.
    bool m_wasMaximized = false;
    bool m_shownMaximized = false;
    QElapsedTimer m_restoredAt;
    QPoint m_frameCorner;
    std::function<bool(FrameCommand)> m_enabled;
};

}  // namespace cm
