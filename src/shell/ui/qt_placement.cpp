#include "shell/ui/qt_placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "base/ini_file.h"

namespace cm {

bool QtPlacement::isMaximized() const { return m_widget.windowState().testFlag(Qt::WindowMaximized); }

void QtPlacement::setMaximized(bool maximized) {
    if (isMaximized() == maximized) return;
    // Setting the state keeps the normal geometry Qt restores to, shown or not.
    Qt::WindowStates state = m_widget.windowState();
    state.setFlag(Qt::WindowMaximized, maximized);
    m_widget.setWindowState(state);
}

bool QtPlacement::isIconized() const { return m_widget.isMinimized(); }

bool QtPlacement::canResize() const { return m_widget.minimumSize() != m_widget.maximumSize(); }

WindowRect QtPlacement::geometry() const {
    if (!m_widget.isWindow()) {
        // An MDI subwindow draws its own frame, so its geometry is the frame; Qt keeps no
        // normal geometry for child widgets, so a maximized one is read from a moment's
        // normal state (synchronous inside the MDI area).
        QWidget& widget = m_widget;
        const Qt::WindowStates state = widget.windowState();
        if (state & (Qt::WindowMaximized | Qt::WindowMinimized)) widget.setWindowState(Qt::WindowNoState);
        const QRect r = widget.geometry();
        if (widget.windowState() != state) widget.setWindowState(state);
        return {r.x(), r.y(), r.width(), r.height()};
    }
    // The decoration's offset from the client area is the same in every state.
    const QPoint decoration = m_widget.geometry().topLeft() - m_widget.frameGeometry().topLeft();
    if (m_widget.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        const QRect normal = m_widget.normalGeometry();
        if (normal.isValid()) {
            const QPoint corner = normal.topLeft() - decoration;
            return {corner.x(), corner.y(), normal.width(), normal.height()};
        }
    }
    const QPoint corner = m_widget.frameGeometry().topLeft();
    return {corner.x(), corner.y(), m_widget.width(), m_widget.height()};
}

// A shown window is placed by its frame's corner through QWindow: QWidget::move would take the
// decoration it knows of at that moment, which is none until the window manager has framed
// the window, and the frame would creep up by its title bar on every start. resize sizes the
// client area: just what is stored.
void QtPlacement::move(int x, int y) {
    if (m_widget.isWindow() && m_widget.isVisible() && m_widget.windowHandle()) {
        m_widget.windowHandle()->setFramePosition(QPoint(x, y));
        return;
    }
    m_widget.move(x, y);
}

void QtPlacement::resize(int width, int height) { m_widget.resize(width, height); }

void QtPlacement::fitToScreen() {
    if (isMaximized() || isIconized()) return;
    if (!m_widget.isWindow()) {
        // A child window (its geometry is its frame) fits within the area it lives in.
        const QWidget* area = m_widget.parentWidget();
        if (!area || area->size().isEmpty()) return;
        const QRect inside = area->rect();
        const QRect r = m_widget.geometry();
        const QSize fitted = r.size().boundedTo(inside.size()).expandedTo(m_widget.minimumSize());
        if (fitted != r.size()) m_widget.resize(fitted);
        const int x = std::clamp(r.x(), 0, std::max(0, inside.width() - fitted.width()));
        const int y = std::clamp(r.y(), 0, std::max(0, inside.height() - fitted.height()));
        if (QPoint(x, y) != r.topLeft()) m_widget.move(x, y);
        return;
    }
    // The decoration is known once the window manager has framed the window; before that a
    // title bar and thin borders are assumed.
    QSize decoration = m_widget.frameGeometry().size() - m_widget.size();
    if (decoration.isEmpty()) {
        const int border = 4;
        decoration = QSize(2 * border, m_widget.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    }
    const WindowRect r = geometry();
    QRect frame(r.x, r.y, r.width + decoration.width(), r.height + decoration.height());
    // A window is on a screen while the middle of its title bar is.
    QScreen* screen = QGuiApplication::screenAt(QPoint(frame.center().x(), frame.top() + decoration.height() / 2));
    const bool offScreen = screen == nullptr;
    if (offScreen) screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize fitted = frame.size().boundedTo(area.size());
    if (!offScreen && fitted == frame.size()) return;
    if (fitted != frame.size()) {
        resize(std::max(1, fitted.width() - decoration.width()), std::max(1, fitted.height() - decoration.height()));
        frame.setSize(m_widget.size() + decoration);
    }
    // Moved only as far as it takes to lie within the screen.
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    move(x, y);
}

namespace {

class PlacementMemory final : public QObject {
public:
    PlacementMemory(QWidget& window, std::filesystem::path ini, std::string section)
        : QObject(&window), m_window(window), m_ini(std::move(ini)), m_section(std::move(section)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window) return false;
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            restore();
            // A dialog places itself over its parent as it is shown, after this event: the
            // saved place is given once more when the showing is done.
            QMetaObject::invokeMethod(this, &PlacementMemory::restore, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && m_restored && !m_window.isMinimized()) {
            IniFile file(m_ini);
            Placement::save(file, m_section, QtPlacement(m_window));
        }
        return false;
    }

private:
    void restore() {
        QtPlacement placement(m_window);
        Placement::restore(IniFile(m_ini), m_section, placement);
    }

    QWidget& m_window;
    std::filesystem::path m_ini;
    std::string m_section;
    bool m_restored = false;
};

}  // namespace

void rememberPlacement(QWidget& window, std::filesystem::path positionIni, std::string section) {
    if (positionIni.empty()) return;
    new PlacementMemory(window, std::move(positionIni), std::move(section));
}

}  // namespace cm
