#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "base/date.h"
#include "base/time_of_day.h"
#include "ports/settings.h"
#include "schedule/ui/search_schedule_window.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"
#include "support/fake_timers.h"
#include "support/recording_ports.h"
#include "support/temp_dir.h"
#include "ui/screenshot.h"

using namespace cm;

namespace {

class FindPrompts final : public SearchPrompts {
public:
    SearchMode chooseSearchMode(std::int16_t, std::int64_t) override { return SearchMode::Find; }
    int chooseOperator(SearchKind, std::int16_t) override { return -1; }
    bool askRange(std::string_view, std::string&, std::string&) override { return false; }
};

}  // namespace

class SearchScheduleWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<Table<ScheduleRecord>> seed;
    test::FakeRuntime runtime;
    test::FakeClock clock{2026, 3, 4, 14, 25};
    test::FakeTimers timers;
    test::RecordingSound sound;
    Settings settings;
    FindPrompts findPrompts;

    ScheduleFormServices services() {
        return ScheduleFormServices{
            runtime, clock, &sound, settings, dir->path() / "cm98.INI", dir->path() / "POSITION.INI"};
    }

    void add(std::int32_t id, std::string description) {
        seed->clear();
        seed->record().id = id;
        seed->record().taskType = "Run Program";
        seed->record().scheduleType = "Once";
        seed->record().description = std::move(description);
        seed->record().date = Date::fromYmd(2026, 3, 4);
        seed->record().time = Time::fromHms(9, 0);
        QCOMPARE(seed->add(), 0);
    }

    template <class W>
    static W* child(QWidget* parent, const char* name) {
        auto* w = parent->findChild<W*>(name);
        if (!w) qFatal("no widget %s", name);
        return w;
    }

    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }

private slots:
    void init() {
        dir = std::make_unique<test::TempDir>();
        StoreFiles::setDataFolder(dir->path());
        runtime = test::FakeRuntime();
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

    void queryFormShowsOperatorsAsTheyAreChosen() {
        QPointer<SearchScheduleWindow> w = SearchScheduleWindow::start(services(), timers, nullptr);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        QCOMPARE(w->windowTitle(), QString("Enter Search Criteria"));
        auto* tabs = child<QTabWidget>(w, "searchTabs");
        QCOMPARE(tabs->tabText(0) + tabs->tabText(1) + tabs->tabText(2), QString("&Task&When&Advanced"));
        QCOMPARE(child<QPushButton>(w, "searchTypeButton")->toolTip(), QString("Comparison Operator (Query Help)"));
        QCOMPARE(child<QPushButton>(w, "beginSearchButton")->toolTip(), QString("Begin Search"));
        QVERIFY(child<QPushButton>(w, "okButton")->isHidden());
        for (int i = 0; i < 31; ++i) QVERIFY2(w->field(i) && !w->field(i)->objectName().isEmpty(), "a named field");

        QTest::mouseClick(child<QPushButton>(w, "searchTypeButton"), Qt::LeftButton);
        QCOMPARE(runtime.lastBox().request.text, std::string("You must select a data field first!"));

        type(child<QLineEdit>(w, "descriptionField"), "bank");
        QCOMPARE(w->indicator(2)->text(), QString::fromUtf8("\u220B"));
        QCOMPARE(w->indicator(2)->property("indicatorFont").toString(), QString("Symbol"));
        QCOMPARE(w->indicator(2)->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        // A right click chooses the operator of the field clicked: "Begins with" for a text.
        runtime.answerPopup(11);
        auto* description = child<QLineEdit>(w, "descriptionField");
        QContextMenuEvent menu(QContextMenuEvent::Mouse, {3, 3}, description->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(description, &menu);
        QVERIFY(runtime.popupMenus.back().find("Begins with") != std::string::npos);
        QCOMPARE(w->search().op(2), SearchOperator::kBeginsWith);
        QCOMPARE(w->indicator(2)->property("indicatorFont").toString(), QString("System"));
        test::saveScreenshot(w, "search_schedule");
        tabs->setCurrentIndex(1);
        test::saveScreenshot(w, "search_schedule_when");
        w->reject();
        QTRY_VERIFY(!w);
    }

    void findModeShowsTheMatchAndEditsIt() {
        add(1, "Call the bank");
        add(2, "Walk");
        QPointer<SearchScheduleWindow> w = SearchScheduleWindow::start(services(), timers, nullptr, &findPrompts);
        QVERIFY(w);
        QSignalSpy ended(w.data(), &SearchScheduleWindow::ended);
        type(child<QLineEdit>(w, "descriptionField"), "bank");
        QTest::mouseClick(child<QPushButton>(w, "beginSearchButton"), Qt::LeftButton);
        while (timers.fireNext()) {
        }
        QCOMPARE(w->windowTitle(), QString("Search the Schedule"));
        QCOMPARE(child<QPushButton>(w, "searchTypeButton")->text(), QString("&Edit This"));
        QCOMPARE(child<QPushButton>(w, "beginSearchButton")->text(), QString("&Find Next"));
        QCOMPARE(child<QLineEdit>(w, "descriptionField")->text(), QString("Call the bank"));
        QVERIFY(!child<QLineEdit>(w, "descriptionField")->isEnabled());

        QTest::mouseClick(child<QPushButton>(w, "searchTypeButton"), Qt::LeftButton);
        UpdateSchedule* form = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<UpdateSchedule*>(top); f && f->isVisible()) form = f;
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Changing a Schedule Task"));
        auto* description = child<QLineEdit>(form, "descriptionField");
        description->setText("Call the bank today");
        emit description->textEdited(description->text());
        QTest::mouseClick(child<QPushButton>(form, "okButton"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(seed->getByNumber(ended.at(0).at(1).toLongLong()), 0);
        QCOMPARE(seed->record().description, std::string("Call the bank today"));
    }
};

QTEST_MAIN(SearchScheduleWindowTest)
#include "search_schedule_window_test.moc"
