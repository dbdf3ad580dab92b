#include "platform/qt/dbus_notifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace cm {
namespace {

constexpr uint kNotificationId = 7;

// A notification server on its own connection and thread that records each Notify call.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<QStringList> calls() {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    Q_SCRIPTABLE uint Notify(const QString& application, uint replaces, const QString& icon, const QString& summary,
                             const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        (void)replaces;
        (void)hints;
        (void)timeout;
        QMutexLocker lock(&m_mutex);
        m_calls.append(QStringList{application, icon, summary, body} + actions);
        return kNotificationId;
    }

private:
    QMutex m_mutex;
    QList<QStringList> m_calls;
};

// Waits with the test thread's event loop turning, since the notifier's replies arrive there.
template <typename Condition>
bool processUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class DbusNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no session bus";
        m_serverBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("chronomate-test-notes"));
        ASSERT_TRUE(m_serverBus.isConnected());
        m_thread.start();
        m_server.moveToThread(&m_thread);
        ASSERT_TRUE(m_serverBus.registerObject(QString::fromLatin1(DbusNotifier::kPath), &m_server,
                                               QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(m_serverBus.registerService(QString::fromLatin1(DbusNotifier::kService)));
    }
    void TearDown() override {
        if (!m_thread.isRunning()) return;
        m_serverBus.unregisterService(QString::fromLatin1(DbusNotifier::kService));
        m_serverBus.unregisterObject(QString::fromLatin1(DbusNotifier::kPath));
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("chronomate-test-notes"));
    }
    void emitSignal(const char* name, const QVariantList& arguments) {
        QDBusMessage signal =
            QDBusMessage::createSignal(QString::fromLatin1(DbusNotifier::kPath),
                                       QString::fromLatin1(DbusNotifier::kInterface), QString::fromLatin1(name));
        signal.setArguments(arguments);
        ASSERT_TRUE(m_serverBus.send(signal));
    }

    QDBusConnection m_serverBus{QString()};
    QThread m_thread;
    FakeNotificationServer m_server;
};

TEST_F(DbusNotifierTest, ActionsReachTheServerAndTheChosenOneComesBackUntilClosed) {
    DbusNotifier notifier(QStringLiteral("Chronomate 98"));
    std::vector<std::string> chosen;
    ASSERT_TRUE(notifier.notifyWithActions("Dentist", "At ten", {{"snooze", "Snooze"}, {"todo", "Add to To Do List"}},
                                           [&](const std::string& key) { chosen.push_back(key); }));
    ASSERT_TRUE(processUntil([&] { return !m_server.calls().isEmpty(); }));
    EXPECT_EQ(m_server.calls().front(), (QStringList{"Chronomate 98", "chronomate", "Dentist", "At ten", "snooze",
                                                     "Snooze", "todo", "Add to To Do List"}));

    // The id is known once the reply is in; an action for another notification is not ours.
    processUntil([] { return false; }, std::chrono::milliseconds(300));
    emitSignal("ActionInvoked", {kNotificationId + 1, QStringLiteral("todo")});
    emitSignal("ActionInvoked", {kNotificationId, QStringLiteral("snooze")});
    ASSERT_TRUE(processUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, std::vector<std::string>{"snooze"});

    emitSignal("NotificationClosed", {kNotificationId, 2u});
    processUntil([] { return false; }, std::chrono::milliseconds(300));
    emitSignal("ActionInvoked", {kNotificationId, QStringLiteral("todo")});
    processUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(chosen, std::vector<std::string>{"snooze"}) << "a closed notification has no actions";
}

}  // namespace
}  // namespace cm

#include "dbus_notifier_test.moc"
