#include "platform/qt/dbus_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

namespace cm {

DbusNotifier::DbusNotifier(QString applicationName, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_applicationName(std::move(applicationName)), m_bus(std::move(bus)) {
    if (!m_bus.isConnected()) return;
    const QString service = QString::fromLatin1(kService);
    m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { m_owned = !newOwner.isEmpty(); });
    // Any sender: the server answers from its own unique name.
    m_bus.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    m_bus.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
    askBus(QStringLiteral("NameHasOwner"), m_owned);
    askBus(QStringLiteral("ListActivatableNames"), m_activatable);
}

void DbusNotifier::askBus(const QString& method, std::optional<bool>& answer) {
    QDBusMessage query =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), method);
    const bool ownerQuery = method == QLatin1String("NameHasOwner");
    if (ownerQuery) query << QString::fromLatin1(kService);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(query), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, ownerQuery, &answer] {
        pending->deleteLater();
        const QDBusMessage reply = pending->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            if (!answer) answer = false;
            return;
        }
        const QVariant value = reply.arguments().constFirst();
        // An owner change seen by the watcher meanwhile is newer than this answer.
        if (ownerQuery) {
            if (!answer) answer = value.toBool();
        } else {
            answer = value.toStringList().contains(QString::fromLatin1(kService));
        }
    });
}

std::optional<bool> DbusNotifier::serverAvailable() const {
    if (!m_bus.isConnected()) return false;
    if (m_owned.value_or(false) || m_activatable.value_or(false)) return true;
    if (!m_owned || !m_activatable) return std::nullopt;
    return false;
}

QDBusMessage DbusNotifier::notifyCall(const std::string& title, const std::string& body,
                                      const QStringList& actions) const {
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                          QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    message << m_applicationName << 0u << QString::fromLatin1(kIcon) << QString::fromStdString(title)
            << QString::fromStdString(body) << actions << QVariantMap() << kDefaultExpiry;
    return message;
}

bool DbusNotifier::notify(const std::string& title, const std::string& body) {
    if (serverAvailable() == false) return false;
    return m_bus.send(notifyCall(title, body, {}));
}

bool DbusNotifier::notifyWithActions(const std::string& title, const std::string& body,
                                     const std::vector<NotificationAction>& actions,
                                     NotificationActionHandler onAction) {
    if (serverAvailable() == false) return false;
    QStringList pairs;
    for (const NotificationAction& action : actions)
        pairs << QString::fromStdString(action.key) << QString::fromStdString(action.label);
    // The id the server gives is only known from its reply, which nothing waits for.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(notifyCall(title, body, pairs)), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, onAction = std::move(onAction)] {
        pending->deleteLater();
        const QDBusPendingReply<uint> reply = *pending;
        if (reply.isValid() && onAction) m_handlers.insert(reply.value(), onAction);
    });
    return true;
}

void DbusNotifier::actionInvoked(uint id, const QString& key) {
    const auto found = m_handlers.constFind(id);
    if (found == m_handlers.constEnd()) return;
    // Copied first: the handler may show a box, in whose loop the notification closes.
    const NotificationActionHandler handler = found.value();
    handler(key.toStdString());
}

void DbusNotifier::notificationClosed(uint id, uint reason) {
    (void)reason;
    m_handlers.remove(id);
}

}  // namespace cm
