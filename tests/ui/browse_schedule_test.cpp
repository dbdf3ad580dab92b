#include <QColor>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "base/date.h"
#include "base/time_of_day.h"
#include "engine/monitor.h"
#include "ports/settings.h"
#include "schedule/schedule_list.h"
#include "schedule/ui/browse_schedule.h"
#include "shell/ui/list_model.h"
#include "shell/ui/qt_runtime.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/category_record.h"
#include "store/tables/table_catalog.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"
#include "support/fake_timers.h"
#include "support/recording_ports.h"
#include "support/temp_dir.h"
#include "ui/screenshot.h"

using namespace cm;

class BrowseScheduleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<Table<ScheduleRecord>> seed;
    test::FakeRuntime runtime;
    test::FakeClock clock{2026, 3, 4, 14, 25};
    test::RecordingSound sound;
    test::FakeTimers timers;
    Settings settings;
    const std::int32_t today = Date::fromYmd(2026, 3, 4);

    BrowseScheduleServices services() {
        return BrowseScheduleServices{ScheduleFormServices{runtime, clock, &sound, settings, dir->path() / "cm98.INI",
                                                           dir->path() / "POSITION.INI"},
                                      nullptr, nullptr, &timers};
    }

    void add(std::int32_t id, std::int32_t date, int hour, std::string category = {}, std::uint8_t skip = 0) {
        seed->clear();
        ScheduleRecord& t = seed->record();
        t.id = id;
        t.taskType = id % 2 ? "Run Program" : "Display Message";
        t.scheduleType = "Day of Week";
        t.description = "Task " + std::to_string(id);
        t.category = std::move(category);
        t.date = date;
        t.time = Time::fromHms(hour, 0);
        t.skipNextTime = skip;
        t.userSkip = 1;
        QCOMPARE(seed->add(), 0);
    }

    std::unique_ptr<BrowseSchedule> open() {
        std::unique_ptr<BrowseSchedule> w(BrowseSchedule::create(services()));
        if (!w) qFatal("the list did not open");
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) qWarning("not exposed");
        return w;
    }

    static QStringList cells(const ListWindow& w, int column) {
        QStringList out;
        for (int r = 0; r < w.model()->rowCount(); ++r) out << w.model()->index(r, column).data().toString();
        return out;
    }

    static QPushButton* button(QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(name);
        if (!b) qFatal("no button %s", name);
        return b;
    }

private slots:
    void init() {
        dir = std::make_unique<test::TempDir>();
        StoreFiles::setDataFolder(dir->path());
        runtime = test::FakeRuntime();
        settings = Settings{};
        settings.dateFormat = "d6";
        seed =
            std::make_unique<Table<ScheduleRecord>>(scheduleLayout(), std::string(findTable("Schedule")->declaredName));
        QVERIFY(openOrCreateTable(*seed, runtime));
    }
    void cleanup() {
        seed->close();
        seed.reset();
        StoreConnection::closeIdle();
        StoreFiles::setDataFolder({});
        dir.reset();
    }

    void showsTheDayWithItsTabsButtonsAndColours() {
        settings.multiUser = true;
        settings.userId = "ann";
        add(1, today, 9, {}, 1);
        add(2, today, 10);
        add(3, today + 1, 9);
        auto w = open();
        QCOMPARE(w->windowTitle(), QString("View Schedule - ann"));
        QStringList headers, tabs, buttons;
        for (int c = 0; c < w->model()->columnCount(); ++c)
            headers << w->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"", "Date", "Time", "Category", "Description", "Task Type", "Schedule Type"}));
        for (int i = 0; i < w->tabBar()->count(); ++i) tabs << w->tabBar()->tabText(i);
        QCOMPARE(tabs, (QStringList{"04/03/2026", "All by Date", "All by Category", "Selected"}));
        for (int i = 0; w->button(i); ++i)
            if (!w->button(i)->isHidden()) buttons << w->button(i)->text();
        QCOMPARE(buttons, (QStringList{"&Add", "&Edit", "&Delete", "Cop&y", "Reschedule", "Run Now", "&Pick Day",
                                       "&Pick Category", "Search", "Cl&ose"}));
        QVERIFY(!button(w.get(), "rescheduleButton")->isEnabled());

        QCOMPARE(cells(*w, ScheduleList::kDescriptionColumn), (QStringList{"Task 1", "Task 2"}));
        QVERIFY(!w->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(w->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
        QVERIFY(!w->model()->index(1, 1).data(Qt::ForegroundRole).isValid());

        // The monitor's schedule-changed event refills the list.
        add(4, today, 11);
        QCoreApplication::postEvent(w.get(), new ProgramEvent(Monitor::kScheduleChangedEvent));
        QTRY_COMPARE(cells(*w, ScheduleList::kDescriptionColumn), (QStringList{"Task 1", "Task 2", "Task 4"}));

        // After midnight the day view moves on by itself.
        clock.set(2026, 3, 5, 0, 0, 10);
        w->dayTick();
        QCOMPARE(w->tabBar()->tabText(0), QString("05/03/2026"));
        QCOMPARE(cells(*w, ScheduleList::kDescriptionColumn), (QStringList{"Task 3"}));

        runtime.answerPopup(0);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, {5, 30}, w->view()->viewport()->mapToGlobal(QPoint(5, 30)));
        QApplication::sendEvent(w->view()->viewport(), &menu);
        QCOMPARE(runtime.popupMenus.back(),
                 std::string("&Add|&Edit|&Delete|-|Cop&y|-|~Reschedule|Run Now|Quick Start|-|~&Scripting"));
    }

    void addOpensTheFormOnTheDayAndRunNowAsks() {
        settings.fullSchedule = true;
        add(1, today + 2, 9);
        auto w = open();
        QCOMPARE(w->tabBar()->currentIndex(), 1);
        w->browser().pickDay(today + 7);
        QCOMPARE(w->tabBar()->currentIndex(), 1);  // the browser alone does not change the tab

        QTest::mouseClick(button(w.get(), "addButton"), Qt::LeftButton);
        QPointer<UpdateSchedule> form = w->form();
        QVERIFY(form);
        QCOMPARE(form->findChild<QLineEdit*>("dateField")->text(), QString("11/03/2026"));
        form->reject();
        QTRY_VERIFY(!w->form());

        runtime.answerNext(Button::No);
        QTest::mouseClick(button(w.get(), "runNowButton"), Qt::LeftButton);
        QCOMPARE(runtime.lastBox().request.title, std::string("Confirm Task"));

        QTest::mouseClick(button(w.get(), "searchButton"), Qt::LeftButton);
        QPointer<SearchScheduleWindow> search = w->searchWindow();
        QVERIFY(search);
        QCOMPARE(search->windowTitle(), QString("Enter Search Criteria"));
        search->reject();
        QTRY_VERIFY(!search);
        QCOMPARE(w->controller().rows().size(), std::size_t(1));
    }

    void categoryListShowsOneCategory() {
        add(1, today, 9, "WORK");
        add(2, today, 10, "work");
        add(3, today, 11, "Home");
        Table<CategoryRecord> categories(categoriesLayout(), std::string(findTable("Categories")->declaredName));
        QVERIFY(openOrCreateTable(categories, runtime));
        categories.record().category = "Work";
        QCOMPARE(categories.add(), 0);
        categories.close();
        std::unique_ptr<BrowseScheduleByCategory> w(BrowseScheduleByCategory::create(services().form, "Work"));
        QVERIFY(w);
        w->show();
        QCOMPARE(w->windowTitle(), QString("Browse Schedule by Category"));
        QStringList headers;
        for (int c = 0; c < w->model()->columnCount(); ++c)
            headers << w->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Description", "Date", "Time", "Task Type", "Schedule Type"}));
        QCOMPARE(cells(*w, 0), (QStringList{"Task 1", "Task 2"}));
        QTest::mouseClick(button(w.get(), "addButton"), Qt::LeftButton);
        QVERIFY(w->form());
        QCOMPARE(w->form()->form().task().category, std::string("Work"));
        w->form()->reject();
    }

    void screenshots() {
        const char* categories[] = {"Work", "Home", "Errands"};
        for (int i = 0; i < 24; ++i)
            add(i + 1, today + i % 3 - (i % 5 == 0 ? 0 : 1), 7 + i % 12, categories[i % 3], i % 7 == 0);
        settings.fullSchedule = true;
        auto w = open();
        w->controller().highlight(2);
        test::saveScreenshot(w.get(), "browse_schedule");
        std::unique_ptr<BrowseScheduleByCategory> c(BrowseScheduleByCategory::create(services().form, "Work"));
        QVERIFY(c);
        test::saveScreenshot(c.get(), "browse_schedule_by_category");
    }
};

QTEST_MAIN(BrowseScheduleTest)
#include "browse_schedule_test.moc"
