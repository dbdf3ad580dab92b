#include "shell/ui/frame_tray.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "shell/start_up.h"
#include "shell/ui/icons.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

FrameTray::FrameTray(QWidget& frame)
    : QObject(&frame), m_frame(frame), m_icon(new QSystemTrayIcon(this)), m_menu(new QMenu(&frame)) {
    m_icon->setObjectName("trayIcon");
    m_menu->setObjectName("trayMenu");
    m_icon->setIcon(programIcon(m_state.currentIcon()));
    m_icon->setToolTip(qs(StartUp::kInitialTrayTip));
    m_icon->setContextMenu(m_menu);
    // A single left click restores too, although the tip speaks of a double click.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) restore();
    });
    rebuildMenu();
}

FrameTray::~FrameTray() = default;

bool FrameTray::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool FrameTray::add() {
    if (m_state.inTray()) return true;
    if (!available()) return false;
    m_icon->setToolTip(m_frame.windowTitle());
    m_icon->show();
    if (!m_icon->isVisible()) return false;
    m_state.setInTray(true);
    m_wasMaximized = m_frame.isMaximized() || (m_frame.isMinimized() && m_shownMaximized);
    m_frameCorner = m_frame.frameGeometry().topLeft();
    m_frame.hide();
    return true;
}

void FrameTray::restore() {
    if (!m_state.inTray()) return;
    m_state.setCurrentIcon(m_state.normalIcon());
    m_icon->setIcon(programIcon(m_state.normalIcon()));
    m_icon->setToolTip(m_frame.windowTitle());
    m_icon->hide();
    m_state.setInTray(false);
    m_restoredAt.start();
    // A window manager still busy with the trip may report, after the map, the iconic state of
    // before or a normal one: once things have settled the frame is put back as restored.
    QTimer::singleShot(kSettleMs, this, [this] {
        if (m_state.inTray()) return;
        if (m_frame.isMinimized()) m_frame.setWindowState(m_frame.windowState() & ~Qt::WindowMinimized);
        if (m_frame.isHidden()) m_frame.show();
        if (m_wasMaximized && !m_frame.isMaximized()) m_frame.showMaximized();
    });
    if (m_wasMaximized) {
        m_frame.showMaximized();
    } else {
        m_frame.showNormal();
        // Shown again, the frame would be placed by its client corner, a title bar lower.
        QtPlacement(m_frame).move(m_frameCorner.x(), m_frameCorner.y());
    }
    m_frame.raise();
    m_frame.activateWindow();
    emit restored();
}

void FrameTray::remove() {
    if (!m_state.inTray()) return;
    m_icon->hide();
    m_state.setInTray(false);
}

void FrameTray::refresh(bool scriptRunning) {
    if (const auto next = m_state.refresh(scriptRunning)) m_icon->setIcon(programIcon(*next));
}

void FrameTray::setTrayTip(std::string_view tip) { m_icon->setToolTip(qs(tip)); }

void FrameTray::setTrayIcon(std::string_view iconName) {
    if (iconName == m_state.currentIcon()) return;
    m_state.setCurrentIcon(iconName);
    m_icon->setIcon(programIcon(iconName));
}

void FrameTray::setScriptsQueued(bool queued) {
    if (queued == m_queued) return;
    m_queued = queued;
    rebuildMenu();
}

void FrameTray::rebuildMenu() {
    m_menu->clear();
    for (const TrayEntry& entry : FrameMenus::trayEntries(m_queued)) {
        if (entry.separatorBefore) m_menu->addSeparator();
        QAction* action = m_menu->addAction(qs(entry.text));
        action->setObjectName(qs(entry.objectName));
        action->setEnabled(!m_enabled || m_enabled(entry.command));
        const FrameCommand command = entry.command;
        const bool restoresFirst = entry.restoresFirst;
        connect(action, &QAction::triggered, this, [this, command, restoresFirst] {
            if (restoresFirst) restore();
            emit commandChosen(command);
        });
    }
}

}  // namespace cm
