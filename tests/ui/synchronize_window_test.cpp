#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "support/fake_runtime.h"
#include "support/fake_timers.h"
#include "support/temp_dir.h"
#include "sync/ui/synchronize_window.h"
#include "ui/screenshot.h"

class SynchronizeWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsItsTextsAndClosesAfterASend() {
        cm::test::TempDir dir;
        cm::StoreFiles::setDataFolder(dir.path());
        cm::UpgradeManager::instance().reset();
        cm::registerTables();
        cm::test::FakeRuntime runtime;
        cm::test::FakeTimers timers;

        cm::SynchronizeWindow window(runtime, timers);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QString("Synchronize"));
        QCOMPARE(window.findChild<QLabel*>("textLine1")->text(),
                 QString("This option allows to securely synchronize two"));
        QCOMPARE(window.findChild<QLabel*>("textLine2")->text(), QString("Chronomate databases.  You can write to"));
        QCOMPARE(window.findChild<QLabel*>("textLine3")->text(),
                 QString("or read from a file that can be located on a floppy"));
        QCOMPARE(window.findChild<QLabel*>("textLine4")->text(), QString("disk or other removable media."));
        QCOMPARE(window.findChild<QPushButton*>("receiveButton")->text(), QString("&Receive"));
        QCOMPARE(window.findChild<QPushButton*>("sendButton")->text(), QString("&Send"));
        QCOMPARE(window.findChild<QPushButton*>("exitButton")->text(), QString("E&xit"));
        cm::test::saveScreenshot(&window, "synchronize");

        // An empty store sends at once, with no progress window; the window then closes.
        runtime.answerFileDialog((dir / "out.SYN").string());
        QTest::mouseClick(window.findChild<QPushButton*>("sendButton"), Qt::LeftButton);
        QCOMPARE(runtime.fileDialogs.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(runtime.fileDialogs[0].title), QString("File to Send to..."));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(window.outcome() && window.outcome()->ran);
        QVERIFY(std::filesystem::exists(dir / "out.SYN"));
        cm::StoreConnection::closeIdle();
    }

    void exitClosesWithoutAsking() {
        cm::test::FakeRuntime runtime;
        cm::test::FakeTimers timers;
        cm::SynchronizeWindow window(runtime, timers);
        window.show();
        QTest::mouseClick(window.findChild<QPushButton*>("exitButton"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(runtime.fileDialogs.empty());
    }
};

QTEST_MAIN(SynchronizeWindowTest)
#include "synchronize_window_test.moc"
