#include "schedule/ui/update_schedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "ports/settings.h"
#include "schedule/ui/browse_holidays.h"
#include "schedule/ui/exceptions_window.h"
#include "schedule/ui/update_holidays.h"
#include "shell/ui/list_model.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/category_record.h"
#include "store/tables/holiday_record.h"
#include "store/tables/schedule_record.h"
#include "store/tables/table_catalog.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"
#include "support/recording_ports.h"
#include "support/temp_dir.h"
#include "ui/screenshot.h"

using namespace cm;

class UpdateScheduleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<Table<ScheduleRecord>> tasks;
    std::unique_ptr<Table<CategoryRecord>> categories;
    test::FakeRuntime runtime;
    test::FakeClock clock{2026, 3, 4, 14, 25};
    test::RecordingSound sound;
    Settings settings;

    ScheduleFormServices services() {
        return ScheduleFormServices{
            runtime, clock, &sound, settings, dir->path() / "cm98.INI", dir->path() / "POSITION.INI"};
    }
    template <class W>
    static W* child(QWidget* parent, const char* name) {
        auto* w = parent->findChild<W*>(name);
        if (!w) qFatal("no widget %s", name);
        return w;
    }

private slots:
    void init() {
        dir = std::make_unique<test::TempDir>();
        StoreFiles::setDataFolder(dir->path());
        runtime = test::FakeRuntime();
        settings.dateFormat = "d2";
        tasks =
            std::make_unique<Table<ScheduleRecord>>(scheduleLayout(), std::string(findTable("Schedule")->declaredName));
        categories = std::make_unique<Table<CategoryRecord>>(categoriesLayout(),
                                                             std::string(findTable("Categories")->declaredName));
        QVERIFY(openOrCreateTable(*tasks, runtime));
        QVERIFY(openOrCreateTable(*categories, runtime));
    }
    void cleanup() {
        tasks->close();
        categories->close();
        tasks.reset();
        categories.reset();
        StoreConnection::closeIdle();
        StoreFiles::setDataFolder({});
        dir.reset();
    }

    void theFormBindsItsTabsPanelsAndSave() {
        categories->clear();
        categories->record().category = "Work";
        QCOMPARE(categories->add(), 0);

        QPointer<UpdateSchedule> w = UpdateSchedule::start({FormMode::Insert, 0, 0}, services(), nullptr);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        QCOMPARE(w->windowTitle(), QString("Adding a Schedule Task"));
        QTabWidget* tabs = w->tabs();
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
        QCOMPARE(titles, (QStringList{"&Task", "&Command", "&Message", "&When", "&Advanced"}));
        QCOMPARE(child<QPushButton>(w, "commandBrowseButton")->toolTip(), QString("Select a program to start"));
        QVERIFY(!child<QPushButton>(w, "scriptingButton")->isEnabled());
        QCOMPARE(child<QPushButton>(w, "playButton")->toolTip(), QString("Let's hear it!"));
        QVERIFY(child<QRadioButton>(w, "taskTypeOption2")->isChecked());  // Both
        QCOMPARE(child<QLineEdit>(w, "dateField")->text(), QString("03/04/2026"));
        QCOMPARE(child<QComboBox>(w, "categoryList")->itemText(0), QString("Work"));
        test::saveScreenshot(w, "update_schedule_task");

        tabs->setCurrentIndex(1);
        test::saveScreenshot(w, "update_schedule_command");
        tabs->setCurrentIndex(3);
        child<QRadioButton>(w, "scheduleTypeOption5")->click();  // Custom
        QVERIFY(child<QSpinBox>(w, "everySpin")->isVisible());
        test::saveScreenshot(w, "update_schedule_custom");
        child<QRadioButton>(w, "scheduleTypeOption1")->click();  // Day of Week
        QVERIFY(child<QCheckBox>(w, "mondayBox")->isVisible());
        QVERIFY(!child<QCheckBox>(w, "monthEndBox")->isVisible());
        test::saveScreenshot(w, "update_schedule_when");
        child<QRadioButton>(w, "scheduleTypeOption2")->click();  // Day of Month
        QVERIFY(child<QCheckBox>(w, "monthEndBox")->isVisible());
        child<QCheckBox>(w, "monthEndBox")->click();
        QVERIFY(!child<QCheckBox>(w, "every1stBox")->isEnabled());
        QVERIFY(child<QCheckBox>(w, "everyLastBox")->isChecked());
        QVERIFY(child<QPushButton>(w, "exceptButton")->isVisible());
        test::saveScreenshot(w, "update_schedule_day_of_month");

        tabs->setCurrentIndex(0);
        child<QRadioButton>(w, "taskTypeOption3")->click();  // None
        QVERIFY(!tabs->isTabVisible(1));
        QVERIFY(tabs->isTabVisible(2));
        tabs->setCurrentIndex(3);
        QVERIFY(!child<QLineEdit>(w, "timeField")->isVisible());
        QCOMPARE(w->form().task().time, 8639500);

        tabs->setCurrentIndex(4);
        test::saveScreenshot(w, "update_schedule_advanced");
        QVERIFY(!child<QPushButton>(w, "playButton")->isEnabled());
        child<QCheckBox>(w, "alarmBox")->click();
        QVERIFY(child<QPushButton>(w, "playButton")->isEnabled());
        runtime.answerFileDialog(std::nullopt);
        QTest::mouseClick(child<QPushButton>(w, "playButton"), Qt::LeftButton);
        QCOMPARE(runtime.fileDialogs.back().title, std::string("Select WAV File for Alarm"));

        tabs->setCurrentIndex(0);
        child<QLineEdit>(w, "descriptionField")->setText("");
        QTest::keyClicks(child<QLineEdit>(w, "descriptionField"), "Water the plants");
        QTest::mouseClick(child<QPushButton>(w, "okButton"), Qt::LeftButton);
        QTRY_VERIFY(!w);
        QCOMPARE(tasks->set(keyPlace(ScheduleKey::ID)), 0);
        QCOMPARE(tasks->next(), 0);
        QCOMPARE(tasks->record().description, std::string("Water the plants"));
        QCOMPARE(tasks->record().taskType, std::string("None"));
        QCOMPARE(tasks->record().scheduleType, std::string("Day of Month"));
    }

    void exceptionsAndHolidaysBindTheirRules() {
        ScheduleRecord task;
        ExceptionsWindow w(task, runtime, "d2", dir->path() / "POSITION.INI");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("Exceptions"));
        QVERIFY(!w.actionGroup()->isEnabled());
        QVERIFY(!child<QLineEdit>(&w, "beginField")->isEnabled());
        w.box(ExceptionsForm::Flag::Weekends)->click();
        QVERIFY(!w.box(ExceptionsForm::Flag::Weekdays)->isEnabled());
        QVERIFY(w.actionGroup()->isEnabled());
        child<QRadioButton>(&w, "previousDayRadio")->click();
        QCOMPARE(task.shiftType, std::string("Previous Day"));
        w.box(ExceptionsForm::Flag::TimeRange)->click();
        QVERIFY(child<QLineEdit>(&w, "beginField")->isEnabled());
        test::saveScreenshot(&w, "schedule_exceptions");

        std::unique_ptr<BrowseHolidays> list(BrowseHolidays::create(runtime, "d2", dir->path() / "POSITION.INI"));
        QVERIFY(list);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QCOMPARE(list->windowTitle(), QString("Browse Holidays"));
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QString("Holiday Date"));
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QString("Holiday"));
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(child<QPushButton>(list.get(), "addButton"), Qt::LeftButton);
            UpdateHolidays* form = list->form();
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QString("Adding a Holiday"));
            form->dateField()->setText("12/25/2026");
            form->nameField()->setText(round == 0 ? "Christmas" : "Again");
            if (round == 0) test::saveScreenshot(form, "update_holidays");
            QTest::mouseClick(child<QPushButton>(form, "okButton"), Qt::LeftButton);
            if (round == 1) {
                QCOMPARE(runtime.lastBox().request.text,
                         std::string("Adding this record creates a duplicate entry for the key:HOL:KeyHolidayDate"));
                QVERIFY(form->isVisible());
                QCOMPARE(form->focusWidget(), form->dateField());
                form->reject();
            }
            QTRY_VERIFY(!list->form());
        }
        QCOMPARE(list->model()->index(0, 0).data().toString(), QString("12/25/2026"));
        QCOMPARE(list->model()->index(0, 1).data().toString(), QString("Christmas"));
        test::saveScreenshot(list.get(), "browse_holidays");
    }
};

QTEST_MAIN(UpdateScheduleTest)
#include "update_schedule_test.moc"
