#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "base/date.h"
#include "schedule/ui/calendar_window.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"
#include "support/temp_dir.h"
#include "ui/screenshot.h"

using namespace cm;

class CalendarWindowTest : public QObject {
    Q_OBJECT

    test::FakeRuntime runtime;
    test::FakeClock clock{2026, 3, 10, 9, 0};
    std::unique_ptr<test::TempDir> dir;

    std::unique_ptr<CalendarWindow> open(std::int32_t start, const char* filter, std::optional<ScheduleRecord> task) {
        auto w = std::make_unique<CalendarWindow>(runtime, clock, start, "", filter, std::move(task),
                                                  dir->path() / "POSITION.INI");
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) qWarning("not exposed");
        return w;
    }

private slots:
    void init() {
        runtime = test::FakeRuntime();
        dir = std::make_unique<test::TempDir>();
    }
    void cleanup() { dir.reset(); }

    void showsTheMonthWithOnlyTheTasksDaysEnabled() {
        ScheduleRecord task;
        task.scheduleType = "Day of Week";
        task.monday = 1;
        auto w = open(Date::fromYmd(2026, 8, 17), "", task);
        QCOMPARE(w->windowTitle(), QString("Select Date"));
        QCOMPARE(w->findChild<QLineEdit*>("scheduleTypeField")->text(), QString("Day of Week"));
        QCOMPARE(w->findChild<QLabel*>("weekday0")->text(), QString("Sun"));
        QCOMPARE(w->findChild<QLabel*>("weekday6")->text(), QString("Sat"));
        QCOMPARE(w->monthField()->text(), QString("8"));
        QCOMPARE(w->yearField()->text(), QString("2026"));
        // August 2026 starts on a Saturday and needs the sixth row.
        QVERIFY(!w->dayButton(5)->isVisible());
        QCOMPARE(w->dayButton(6)->text(), QString("1"));
        QCOMPARE(w->dayButton(36)->text(), QString("31"));
        QVERIFY(!w->dayButton(37)->isVisible());
        QVERIFY(w->dayButton(22)->isEnabled());   // Monday the 17th
        QVERIFY(!w->dayButton(23)->isEnabled());  // Tuesday the 18th
        QCOMPARE(QApplication::focusWidget(), w->dayButton(22));
        test::saveScreenshot(w.get(), "calendar");

        QTest::mouseClick(w->findChild<QPushButton*>("nextMonthButton"), Qt::LeftButton);
        QCOMPARE(w->monthField()->text(), QString("9"));
        w->monthField()->setText("13");
        emit w->monthField()->editingFinished();
        QCOMPARE(runtime.lastBox().request.text, std::string("Month should be between 1 to 12"));
        QCOMPARE(w->calendar().month(), 9);
        w->yearField()->setText("2027");
        emit w->yearField()->editingFinished();
        QCOMPARE(w->calendar().year(), 2027);

        const int cell = w->calendar().firstCell() + 5;  // Monday 6 September 2027
        QTest::mouseClick(w->dayButton(cell), Qt::LeftButton);
        QCOMPARE(w->result(), Date::fromYmd(2027, 9, 6));
        QVERIFY(!w->isVisible());
        QFile position(QString::fromStdString((dir->path() / "POSITION.INI").string()));
        QVERIFY(position.open(QIODevice::ReadOnly));
        QVERIFY(position.readAll().contains("[Calendar]"));
    }

    void closeGivesBackTheDateAndNoKeepsItOpen() {
        auto w = open(0, "None", std::nullopt);
        QVERIFY(w->dayButton(w->calendar().firstCell() + 2)->isEnabled());
        runtime.answerNext(Button::No);
        QTest::mouseClick(w->dayButton(w->calendar().firstCell() + 8), Qt::LeftButton);  // the 9th, yesterday
        QCOMPARE(runtime.lastBox().request.title, std::string("Confirm"));
        QVERIFY(w->isVisible());
        QTest::mouseClick(w->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), 0);
    }
};

QTEST_MAIN(CalendarWindowTest)
#include "calendar_window_test.moc"
