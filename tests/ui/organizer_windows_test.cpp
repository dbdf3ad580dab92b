#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "organizer/contact_category_list.h"
#include "organizer/contact_list.h"
#include "organizer/todo_list.h"
#include "organizer/ui/browse_contact_categories.h"
#include "organizer/ui/browse_contacts.h"
#include "organizer/ui/update_contact_categories.h"
#include "organizer/ui/update_contacts.h"
#include "organizer/ui/update_todo.h"
#include "organizer/ui/view_todo.h"
#include "ports/settings.h"
#include "shell/ui/list_model.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/category_record.h"
#include "store/tables/contact_record.h"
#include "store/tables/table_catalog.h"
#include "store/tables/todo_record.h"
#include "support/fake_clock.h"
#include "support/fake_runtime.h"
#include "support/temp_dir.h"
#include "ui/screenshot.h"

using namespace cm;

class OrganizerWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    test::FakeRuntime runtime;
    test::FakeClock clock{2026, 3, 5, 9, 15};
    Settings settings;

    std::filesystem::path ini() const { return dir->path() / "POSITION.INI"; }

    template <class R>
    void seed(const Layout& layout, const std::vector<R>& records) {
        Table<R> table(layout, std::string(findTable(layout.table)->declaredName));
        QVERIFY(openOrCreateTable(table, runtime));
        for (const R& r : records) {
            table.record() = r;
            QCOMPARE(table.add(), 0);
        }
        table.close();
    }
    template <class R>
    std::vector<R> stored(const Layout& layout) {
        Table<R> table(layout, std::string(findTable(layout.table)->declaredName));
        std::vector<R> out;
        if (table.open() != 0) return out;
        if (table.set(0) == 0)
            while (table.next() == 0) out.push_back(table.record());
        table.close();
        return out;
    }

    static QPushButton* button(QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(name);
        if (!b) qFatal("no button %s", name);
        return b;
    }
    static QStringList headers(const ListWindow& w) {
        QStringList out;
        for (int c = 0; c < w.model()->columnCount(); ++c) out << w.model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    static QStringList tabs(const ListWindow& w) {
        QStringList out;
        for (int i = 0; i < w.tabBar()->count(); ++i) out << w.tabBar()->tabText(i);
        return out;
    }
    static QString cell(const ListWindow& w, int row, int column) {
        return w.model()->index(row, column).data().toString();
    }

    static TodoRecord item(const char* text, int priority, const char* category) {
        TodoRecord r;
        r.toDo = text;
        r.priority = static_cast<std::uint8_t>(priority);
        r.category = category;
        return r;
    }

private slots:
    void init() {
        dir = std::make_unique<test::TempDir>();
        StoreFiles::setDataFolder(dir->path());
        runtime = test::FakeRuntime();
        settings = Settings();
        settings.dateFormat = "d10";
    }
    void cleanup() {
        StoreConnection::closeIdle();
        StoreFiles::setDataFolder({});
        dir.reset();
    }

    void toDoListShowsTabsButtonsAndTheFormBindsItsRules() {
        seed(categoriesLayout(), std::vector<CategoryRecord>{{"General"}, {"Home"}});
        seed(todoLayout(),
             std::vector<TodoRecord>{item("Paint the fence", 3, "Home"), item("File taxes", 1, "General")});
        settings.multiUser = true;
        settings.userId = "alice";

        std::unique_ptr<ViewTodo> w(ViewTodo::create(runtime, clock, settings, ini()));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->windowTitle(), QString("To Do List - alice"));
        QCOMPARE(headers(*w), (QStringList{"", "Priority", "To Do", "Category", "Completion Date", "Completion Time"}));
        QCOMPARE(tabs(*w), (QStringList{"Do&ne", "&Priority", "To Do", "Cate&gory"}));
        QVERIFY(w->minimumSizeHint().width() >= w->dialogUnitsToPixels(TodoList::kMinWidth));
        QVERIFY(button(w.get(), "toggleDoneStatusButton")->isVisible());
        QVERIFY(!button(w.get(), "pickButton")->isVisible());
        QCOMPARE(cell(*w, 0, 2), QString("File taxes"));
        QVERIFY(!w->model()->index(0, 0).data(Qt::DecorationRole).isNull());
        test::saveScreenshot(w.get(), "view_todo");

        // Add: a priority out of range keeps the form open; 4 is saved in the category picked.
        w->setPicker([] { return std::optional<CategoryRecord>(CategoryRecord{"Home"}); });
        w->tabBar()->setCurrentIndex(TodoList::kCategoryTab);
        QVERIFY(button(w.get(), "pickButton")->isVisible());
        QVERIFY(!button(w.get(), "toggleDoneStatusButton")->isVisible());
        QTest::mouseClick(button(w.get(), "pickButton"), Qt::LeftButton);
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(cell(*w, 0, 2), QString("Paint the fence"));

        QTest::mouseClick(button(w.get(), "addButton"), Qt::LeftButton);
        UpdateTodo* form = w->form();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Adding a To Do Item"));
        QCOMPARE(form->priorityField()->text(), QString("5"));
        QCOMPARE(form->categoryField()->currentText(), QString("Home"));
        auto* formTabs = form->findChild<QTabWidget*>("formTabs");
        QCOMPARE(formTabs->tabText(0), QString("General"));
        QCOMPARE(formTabs->tabText(1), QString("Notes"));
        QCOMPARE(formTabs->tabText(2), QString("Resolution"));
        test::saveScreenshot(form, "update_todo");
        form->toDoField()->setText("Buy paint");
        form->priorityField()->setText("11");
        QTest::mouseClick(button(form, "okButton"), Qt::LeftButton);
        QCOMPARE(runtime.lastBox().request.text, std::string("The value of TDO:Priority must be between 1 and 10."));
        QVERIFY(form->isVisible());
        form->priorityField()->setText("4");
        form->doneField()->setChecked(true);
        QCOMPARE(form->completionDateField()->text(), QString("2026/03/05"));
        QTest::mouseClick(button(form, "okButton"), Qt::LeftButton);
        QTRY_VERIFY(!w->form());
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(cell(*w, w->controller().highlighted(), 2), QString("Buy paint"));

        // Toggle and delete: no question asked.
        const std::size_t boxes = runtime.boxes().size();
        w->controller().highlight(0);
        QTest::mouseClick(button(w.get(), "toggleButton"), Qt::LeftButton);
        QCOMPARE(cell(*w, w->controller().highlighted(), 4), QString("2026/03/05"));
        QTest::mouseClick(button(w.get(), "deleteButton"), Qt::LeftButton);
        QCOMPARE(runtime.boxes().size(), boxes);
        QCOMPARE(w->model()->rowCount(), 1);

        // An item added elsewhere (a message window) shows once the list hears of it.
        seed(todoLayout(), std::vector<TodoRecord>{item("From a message", 5, "Home")});
        w->itemsChanged();
        QCOMPARE(w->model()->rowCount(), 2);
    }

    void contactListCopiesAndTheFormAddsANewCategoryOnYes() {
        seed(contactCategoriesLayout(), std::vector<ContactCategoryRecord>{{"Family"}});
        ContactRecord ames;
        ames.clientId = 1;
        ames.lastName = "Ames";
        ames.firstName = "Jo";
        ames.workdayPhone = "555-0100";
        ames.notes = "met at the fair";
        seed(contactLayout(), std::vector<ContactRecord>{ames});

        std::unique_ptr<BrowseContacts> w(BrowseContacts::create(runtime, ini()));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->windowTitle(), QString("Contacts"));
        QCOMPARE(tabs(*w), (QStringList{"Last Name", "First Name", "Work/Day Phone", "Home/Evening Phone", "Fax",
                                        "Email", "Category"}));
        QCOMPARE(headers(*w).size(), 9);
        QCOMPARE(button(w.get(), "copyButton")->toolTip(), QString("Copy record"));
        test::saveScreenshot(w.get(), "browse_contacts");

        QTest::mouseClick(button(w.get(), "copyToClipboardButton"), Qt::LeftButton);
        QCOMPARE(runtime.clipboard, std::string("Ames\rJo\r\r\r\r\rWork Phone: 555-0100\rHome Phone:\rFax:\r"
                                                "Other Phone:\rEmail:\rWeb Site:\rCategory:\r"));

        // Cop&y: a new number, the same fields and notes.
        QTest::mouseClick(button(w.get(), "copyButton"), Qt::LeftButton);
        UpdateContacts* form = w->form();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Adding a Contact Record"));
        QCOMPARE(form->form().clientId(), 2);
        QCOMPARE(static_cast<QLineEdit*>(form->field(ContactForm::Field::LastName))->text(), QString("Ames"));
        QCOMPARE(form->findChild<QPlainTextEdit*>("notesField")->toPlainText(), QString("met at the fair"));
        QCOMPARE(form->tabs()->tabText(2), QString("Related Tasks"));
        QVERIFY(!form->tabs()->isTabVisible(2));
        test::saveScreenshot(form, "update_contacts");

        // A category that is not listed: Yes runs the category form with the name filled in.
        form->categoryField()->setCurrentText("Clients");
        runtime.answerNext(Button::Yes);
        bool sawCategoryForm = false;
        QTimer::singleShot(0, form, [&] {
            auto* add = form->findChild<UpdateContactCategories*>();
            QVERIFY(add);
            sawCategoryForm = true;
            QCOMPARE(add->windowTitle(), QString("Record Will Be Added"));
            QCOMPARE(add->nameField()->text(), QString("Clients"));
            QTest::mouseClick(button(add, "okButton"), Qt::LeftButton);
        });
        QTest::mouseClick(button(form, "okButton"), Qt::LeftButton);
        QVERIFY(sawCategoryForm);
        QTRY_VERIFY(!w->form());
        const auto contacts = stored<ContactRecord>(contactLayout());
        QCOMPARE(contacts.size(), std::size_t(2));
        QCOMPARE(contacts[1].clientId, 2);
        QCOMPARE(contacts[1].contactCategory, std::string("Clients"));
        QCOMPARE(contacts[1].notes, std::string("met at the fair"));

        // Cancelling a new contact leaves nothing behind.
        QTest::mouseClick(button(w.get(), "addButton"), Qt::LeftButton);
        QVERIFY(w->form());
        QCOMPARE(stored<ContactRecord>(contactLayout()).size(), std::size_t(3));
        QTest::mouseClick(button(w->form(), "cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!w->form());
        QCOMPARE(stored<ContactRecord>(contactLayout()).size(), std::size_t(2));
    }

    void contactCategoryListAndPicker() {
        seed(contactCategoriesLayout(), std::vector<ContactCategoryRecord>{{"Family"}, {"Clients"}});
        std::unique_ptr<BrowseContactCategories> w(BrowseContactCategories::create(runtime, ini()));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QStringList texts;
        for (int i = 0; w->button(i); ++i) texts << w->button(i)->text();
        QCOMPARE(texts, (QStringList{"&Insert", "&Edit", "&Delete", "Close"}));
        QCOMPARE(headers(*w), QStringList{"Contact Category"});
        test::saveScreenshot(w.get(), "browse_contact_categories");
        QTest::mouseClick(button(w.get(), "editButton"), Qt::LeftButton);
        QVERIFY(w->form());
        QCOMPARE(w->form()->windowTitle(), QString("Record Will Be Changed"));
        QCOMPARE(w->form()->nameField()->text(), QString("Clients"));
        test::saveScreenshot(w->form(), "update_contact_categories");
        w->form()->reject();
        QTRY_VERIFY(!w->form());

        std::unique_ptr<SelectContactCategories> picker(SelectContactCategories::create(runtime, ini(), true));
        QVERIFY(picker);
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        QCOMPARE(picker->windowTitle(), QString("Select a Contact Category"));
        test::saveScreenshot(picker.get(), "select_contact_categories");
        picker->controller().highlight(1);
        QTest::mouseClick(button(picker.get(), "selectButton"), Qt::LeftButton);
        QVERIFY(picker->picked());
        QCOMPARE(picker->picked()->contactCategory, std::string("Family"));
    }
};

QTEST_MAIN(OrganizerWindowsTest)
#include "organizer_windows_test.moc"
