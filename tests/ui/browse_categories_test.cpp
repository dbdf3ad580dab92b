#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "organizer/category_list.h"
#include "organizer/ui/browse_categories.h"
#include "organizer/ui/update_categories.h"
#include "shell/ui/list_model.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/schedule_record.h"
#include "store/tables/table_catalog.h"
#include "support/fake_runtime.h"
#include "support/temp_dir.h"
#include "ui/screenshot.h"

using namespace cm;

class BrowseCategoriesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<Table<CategoryRecord>> seed;
    std::unique_ptr<Table<ScheduleRecord>> tasks;
    test::FakeRuntime runtime;

    void add(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            seed->clear();
            seed->record().category = name;
            QCOMPARE(seed->add(), 0);
        }
    }
    std::filesystem::path ini() const { return dir->path() / "POSITION.INI"; }

    static QPushButton* button(QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(name);
        if (!b) qFatal("no button %s", name);
        return b;
    }

    static QStringList buttons(const ListWindow& w) {
        QStringList out;
        for (int i = 0; w.button(i); ++i) out << w.button(i)->text();
        return out;
    }

private slots:
    void init() {
        dir = std::make_unique<test::TempDir>();
        StoreFiles::setDataFolder(dir->path());
        runtime = test::FakeRuntime();
        seed = std::make_unique<Table<CategoryRecord>>(categoriesLayout(),
                                                       std::string(findTable("Categories")->declaredName));
        tasks =
            std::make_unique<Table<ScheduleRecord>>(scheduleLayout(), std::string(findTable("Schedule")->declaredName));
        QVERIFY(openOrCreateTable(*seed, runtime));
        QVERIFY(openOrCreateTable(*tasks, runtime));
    }
    void cleanup() {
        seed->close();
        tasks->close();
        seed.reset();
        tasks.reset();
        StoreConnection::closeIdle();
        StoreFiles::setDataFolder({});
        dir.reset();
    }

    void browseAddsAndRefusesARenameInUse() {
        add({"Work", "Home", "Errands"});
        tasks->clear();
        tasks->record().id = 1;
        tasks->record().description = "Report";
        tasks->record().category = "Work";
        QCOMPARE(tasks->add(), 0);

        std::unique_ptr<BrowseCategories> w(BrowseCategories::create(runtime, ini()));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->windowTitle(), QString("Categories"));
        QCOMPARE(w->model()->headerData(0, Qt::Horizontal).toString(), QString("Category"));
        QCOMPARE(w->model()->columnCount(), 1);
        QCOMPARE(buttons(*w), (QStringList{"&Add", "&Edit", "&Delete", " &Schedule", "Cl&ose"}));
        QVERIFY(!w->button(CategoryList::kSchedule)->isEnabled());
        QCOMPARE(w->model()->index(0, 0).data().toString(), QString("Errands"));
        test::saveScreenshot(w.get(), "browse_categories");

        QTest::mouseClick(button(w.get(), "addButton"), Qt::LeftButton);
        UpdateCategories* form = w->form();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Adding a Categories Record"));
        QCOMPARE(form->findChild<QTabWidget*>("formTabs")->tabText(0), QString("General"));
        QCOMPARE(button(form, "okButton")->text(), QString("&OK"));
        test::saveScreenshot(form, "update_categories");
        form->nameField()->setText("home");
        QTest::mouseClick(button(form, "okButton"), Qt::LeftButton);
        QCOMPARE(runtime.lastBox().request.text,
                 std::string("Adding this record creates a duplicate entry for the key:Category"));
        QVERIFY(form->isVisible());
        form->nameField()->setText("Garden");
        QTest::mouseClick(button(form, "okButton"), Qt::LeftButton);
        QTRY_VERIFY(!w->form());
        const int row = w->controller().highlighted();
        QCOMPARE(w->model()->index(row, 0).data().toString(), QString("Garden"));

        // Renaming the category a task carries: refused, and the old name comes back.
        w->controller().highlight(3);
        QCOMPARE(w->model()->index(3, 0).data().toString(), QString("Work"));
        QTest::mouseClick(button(w.get(), "editButton"), Qt::LeftButton);
        form = w->form();
        QVERIFY(form);
        QCOMPARE(form->nameField()->text(), QString("Work"));
        form->nameField()->setText("Office");
        runtime.answerNext(Button::Ok);
        runtime.answerNext(Button::Cancel);
        QTest::mouseClick(button(form, "okButton"), Qt::LeftButton);
        QCOMPARE(runtime.boxes()[runtime.boxes().size() - 2].request.title,
                 std::string("Referential Integrity Update Error"));
        QCOMPARE(form->nameField()->text(), QString("Work"));
        QVERIFY(form->isVisible());
        form->reject();
        QTRY_VERIFY(!w->form());
    }

    void selectHandsBackTheDoubleClickedCategory() {
        add({"Work", "Home"});
        std::unique_ptr<SelectCategories> w(SelectCategories::create(runtime, ini(), true));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->windowTitle(), QString("Select a Category"));
        QCOMPARE(buttons(*w), (QStringList{"&Select", "Cl&ose"}));
        test::saveScreenshot(w.get(), "select_categories");
        const QRect row = w->view()->visualRect(w->model()->index(1, 0));
        QTest::mouseClick(w->view()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(w->view()->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(w->picked());
        QCOMPARE(w->picked()->category, std::string("Work"));
        QVERIFY(!w->isVisible());

        // Not opened for selecting: nothing to pick, the menu entry greyed.
        std::unique_ptr<SelectCategories> browse(SelectCategories::create(runtime, ini(), false));
        QVERIFY(browse);
        browse->show();
        QVERIFY(!browse->button(CategoryList::kSelect)->isEnabled());
        runtime.answerPopup(0);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, {5, 5}, browse->view()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(browse->view()->viewport(), &menu);
        QCOMPARE(runtime.popupMenus.back(), std::string("~&Select"));
        QTest::mouseClick(button(browse.get(), "closeButton"), Qt::LeftButton);
        QVERIFY(!browse->picked());
    }
};

QTEST_MAIN(BrowseCategoriesTest)
#include "browse_categories_test.moc"
