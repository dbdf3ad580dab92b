#include "schedule/ui/search_schedule_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/fixed_text.h"
#include "ports/runtime.h"
#include "ports/settings.h"
#include "shell/ui/progress_window.h"
#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"
#include "store/warning_reporter.h"

namespace cm {

namespace {

using F = SearchFieldIndex;

constexpr int kWarnRetrievalError = 35;
constexpr int kIndicatorUnits = 10;
constexpr QRgb kIndicatorColour = 0xFF0000;
constexpr std::string_view kExplanation[] = {
    "This process allows you to select/unselect",
    "schedule items based on certain criteria.",
    "Select whichever field(s) you want to search,",
    "enter the information you want to search for,",
    "and press the \"Search Type\" button for more options.",
};
constexpr std::string_view kTabs[] = {"&Task", "&When", "&Advanced"};
constexpr std::string_view kSearchType = "&Search Type";
constexpr std::string_view kSearchTypeTip = "Comparison Operator (Query Help)";
constexpr std::string_view kBegin = "&Begin Search";
constexpr std::string_view kBeginTip = "Begin Search";
constexpr std::string_view kEditThis = "&Edit This";
constexpr std::string_view kFindNext = "&Find Next";
constexpr std::string_view kOk = "&OK";
constexpr std::string_view kCancel = "Cancel";
constexpr std::string_view kModeQuestion =
    "Find the matching tasks one at a time, select (mark) them all, or unselect them?\n\nTasks selected now: ";
constexpr std::string_view kRangeTitle = "Range";
constexpr std::string_view kRangeFrom = "From:";
constexpr std::string_view kRangeTo = "To:";
constexpr const char* kFieldNames[kSearchFieldCount] = {
    "taskTypeGroup",     "categoryList",  "descriptionField", "commandField", "startInField", "messageField",
    "scheduleTypeGroup", "every1stBox",   "every2ndBox",      "every3rdBox",  "every4thBox",  "everyLastBox",
    "sundayBox",         "mondayBox",     "tuesdayBox",       "wednesdayBox", "thursdayBox",  "fridayBox",
    "saturdayBox",       "everyField",    "everyTypeGroup",   "dateField",    "timeField",    "skipNextBox",
    "warnDateField",     "warnTimeField", "alarmBox",         "wavField",     "warnBox",      "userSkipBox",
    "disableBox",
};

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

template <std::size_t N>
std::vector<std::string_view> list(const std::array<std::string_view, N>& a) {
    return {a.begin(), a.end()};
}

}  // namespace

SearchMode QtSearchPrompts::chooseSearchMode(std::int16_t, std::int64_t marked) {
    QMessageBox box(QMessageBox::Question, qs(SearchSchedule::kCaption), qs(kModeQuestion) + QString::number(marked),
                    QMessageBox::NoButton, m_owner);
    box.setObjectName("searchModeBox");
    QPushButton* find = box.addButton(QStringLiteral("&Find"), QMessageBox::AcceptRole);
    QPushButton* select = box.addButton(QStringLiteral("&Select"), QMessageBox::AcceptRole);
    QPushButton* unselect = box.addButton(QStringLiteral("&Unselect"), QMessageBox::AcceptRole);
    box.addButton(qs(kCancel), QMessageBox::RejectRole);
    box.setDefaultButton(select);
    box.exec();
    if (box.clickedButton() == find) return SearchMode::Find;
    if (box.clickedButton() == select) return SearchMode::Select;
    if (box.clickedButton() == unselect) return SearchMode::Unselect;
    return SearchMode::GiveUp;
}

std::string QtSearchPrompts::operatorMenu(SearchKind kind, std::int16_t current, std::vector<std::int16_t>& entries) {
    entries = SearchServices::operatorsFor(kind);
    std::string text;
    for (const std::int16_t op : entries) {
        if (!text.empty()) text += '|';
        text += std::string(SearchServices::operatorSymbol(op)) + "  " + std::string(SearchServices::operatorName(op));
        if (op == current) text += "  *";
    }
    text += "|-|" + std::string(SearchServices::operatorName(SearchOperator::kNone));
    entries.push_back(SearchOperator::kNone);
    return text;
}

int QtSearchPrompts::chooseOperator(SearchKind kind, std::int16_t current) {
    std::vector<std::int16_t> entries;
    const int chosen = m_runtime.popupMenu(operatorMenu(kind, current, entries));
    if (chosen < 1 || chosen > static_cast<int>(entries.size())) return -1;
    return entries[static_cast<std::size_t>(chosen - 1)];
}

bool QtSearchPrompts::askRange(std::string_view, std::string& first, std::string& second) {
    QDialog dialog(m_owner, kBoxWindowFlags);
    dialog.setObjectName("rangeDialog");
    dialog.setWindowTitle(qs(kRangeTitle));
    auto* from = new QLineEdit(qs(first), &dialog);
    from->setObjectName("rangeFromField");
    auto* to = new QLineEdit(qs(second), &dialog);
    to->setObjectName("rangeToField");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(qs(kRangeFrom), from);
    form->addRow(qs(kRangeTo), to);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    first = from->text().toStdString();
    second = to->text().toStdString();
    return true;
}

SearchScheduleWindow* SearchScheduleWindow::start(const ScheduleFormServices& services, Timers& timers, QWidget* parent,
                                                  SearchPrompts* prompts) {
    auto* window = new SearchScheduleWindow(services, timers, parent, prompts);
    if (!window->m_search) {
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
    return window;
}

SearchScheduleWindow::SearchScheduleWindow(const ScheduleFormServices& services, Timers& timers, QWidget* parent,
                                           SearchPrompts* prompts)
    : QDialog(parent, kBoxWindowFlags),
      m_services(services),
      m_schedule(scheduleLayout(), declared("Schedule")),
      m_tags(tagFileLayout(), declared("TagFile")),
      m_categories(categoriesLayout(), declared("Categories")) {
    setObjectName("searchSchedule");
    setWindowModality(Qt::WindowModal);
    if (!openTables()) return;
    if (!prompts) {
        m_ownPrompts = std::make_unique<QtSearchPrompts>(services.runtime, this);
        prompts = m_ownPrompts.get();
    }
    m_search =
        std::make_unique<SearchSchedule>(SearchSchedule::Services{services.runtime, timers, *prompts,
                                                                  services.settings.dateFormat, qtProgressViews(this)},
                                         m_schedule, m_tags);

    auto* layout = new QVBoxLayout(this);
    for (const std::string_view line : kExplanation) {
        auto* label = new QLabel(qs(line), this);
        layout->addWidget(label);
    }
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("searchTabs");
    m_tabs->addTab(buildTaskTab(), qs(kTabs[0]));
    m_tabs->addTab(buildWhenTab(), qs(kTabs[1]));
    m_tabs->addTab(buildAdvancedTab(), qs(kTabs[2]));
    layout->addWidget(m_tabs);

    auto* buttons = new QHBoxLayout;
    m_searchType = new QPushButton(qs(kSearchType), this);
    m_searchType->setObjectName("searchTypeButton");
    m_searchType->setToolTip(qs(kSearchTypeTip));
    m_begin = new QPushButton(qs(kBegin), this);
    m_begin->setObjectName("beginSearchButton");
    m_begin->setToolTip(qs(kBeginTip));
    m_begin->setDefault(true);
    m_ok = new QPushButton(qs(kOk), this);
    m_ok->setObjectName("okButton");
    m_ok->hide();
    auto* cancel = new QPushButton(qs(kCancel), this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    m_searchType->setAutoDefault(false);
    buttons->addStretch(1);
    for (QPushButton* b : {m_searchType, m_begin, m_ok, cancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_searchType, &QPushButton::clicked, this, [this] {
        if (m_search->state() == SearchSchedule::State::Showing) {
            editThis();
            return;
        }
        const int current = m_search->currentField();
        m_search->searchType();
        if (current >= 0) field(current)->setFocus();
    });
    connect(m_begin, &QPushButton::clicked, this, [this] { m_search->beginSearch(); });
    connect(cancel, &QPushButton::clicked, this, &SearchScheduleWindow::reject);
    // The current data field: the one that last had the focus; "&Search Type" leaves it be.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this || now == m_searchType) return;
        const auto f = m_fieldOf.find(now);
        m_search->focusField(f == m_fieldOf.end() ? -1 : f->second);
    });
    // Without the category list the form cannot offer its criteria: it does not open.
    if (m_categoriesFailed) {
        m_search.reset();
        return;
    }
    m_search->setObserver([this] { changed(); });
    rememberPlacement(*this, services.positionIni, std::string(SearchSchedule::kProcedure));
    changed();
}

SearchScheduleWindow::~SearchScheduleWindow() {
    if (m_search) m_search->setObserver({});
}

bool SearchScheduleWindow::openTables() {
    for (TableHandle* t : std::initializer_list<TableHandle*>{&m_categories, &m_schedule, &m_tags}) {
        m_uses.push_back(std::make_unique<TableUse>(*t, m_services.runtime));
        if (!m_uses.back()->open()) return false;
    }
    return true;
}

QWidget* SearchScheduleWindow::bind(int index, QWidget* widget, QWidget* row) {
    widget->setObjectName(kFieldNames[index]);
    m_fields[static_cast<std::size_t>(index)] = widget;
    m_fieldOf[widget] = index;
    widget->installEventFilter(this);
    auto* indicator = new QLabel(this);
    indicator->setObjectName(QStringLiteral("indicator%1").arg(index));
    QPalette palette = indicator->palette();
    palette.setColor(QPalette::WindowText, QColor(kIndicatorColour));
    indicator->setPalette(palette);
    indicator->setMinimumWidth(kIndicatorUnits * fontMetrics().averageCharWidth() / 4);
    indicator->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_indicators[static_cast<std::size_t>(index)] = indicator;
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(indicator);
    h->addWidget(row ? row : widget, 1);
    return holder;
}

// A choice field as a group of radio buttons named name0, name1…, bound like every data field.
QWidget* SearchScheduleWindow::radioGroup(std::string_view title, const char* name,
                                          const std::vector<std::string_view>& choices, int index, bool vertical) {
    auto* box = new QGroupBox(qs(title));
    auto* group = new QButtonGroup(box);
    QBoxLayout* l =
        vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* r = new QRadioButton(qs(choices[i]), box);
        r->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(r, static_cast<int>(i));
        l->addWidget(r);
    }
    QWidget* row = bind(index, box);
    m_groups[index] = group;
    m_choices[index] = choices;
    for (QAbstractButton* b : group->buttons()) {
        m_fieldOf[b] = index;
        b->installEventFilter(this);
    }
    connect(group, &QButtonGroup::idClicked, this,
            [this, index](int id) { accepted(index, qs(m_choices[index][static_cast<std::size_t>(id)])); });
    return row;
}

QWidget* SearchScheduleWindow::buildTaskTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(radioGroup("Task Type", "taskTypeOption", list(ScheduleForm::kTaskTypes), F::kTaskType, false));

    auto* form = new QFormLayout;
    auto* category = new QComboBox;
    category->addItem(QString());
    if (m_categories.set(keyPlace(CategoryKey::Category)) == StoreCode::kOk)
        while (m_categories.next() == StoreCode::kOk) category->addItem(qs(m_categories.record().category));
    if (m_categories.lastError().code != StoreCode::kNoRecord) {
        WarningReporter(m_services.runtime).show(kWarnRetrievalError, "Categories", {}, m_categories.lastError());
        m_categoriesFailed = true;
    }
    connect(category, &QComboBox::activated, this,
            [this, category](int i) { accepted(F::kCategory, category->itemText(i)); });
    form->addRow(qs(kSearchFields[F::kCategory].label), bind(F::kCategory, category));
    for (const int index : {F::kDescription, F::kCommand, 4}) {
        auto* edit = new QLineEdit;
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, index] {
            if (edit->isModified()) accepted(index, edit->text());
            edit->setModified(false);
        });
        form->addRow(qs(kSearchFields[static_cast<std::size_t>(index)].label), bind(index, edit));
    }
    auto* message = new QPlainTextEdit;
    message->setFixedHeight(message->fontMetrics().height() * 4);
    connect(message, &QPlainTextEdit::textChanged, this, [this, message] {
        if (!m_showing) accepted(F::kMessage, message->toPlainText());
    });
    form->addRow(qs(kSearchFields[F::kMessage].label), bind(F::kMessage, message));
    v->addLayout(form);
    v->addStretch(1);
    return page;
}

QWidget* SearchScheduleWindow::buildWhenTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(radioGroup("Schedule &Type", "scheduleTypeOption", list(ScheduleForm::kScheduleTypes), 6, true), 0,
                    0, 2, 1);

    auto flag = [this](int index) {
        auto* box = new QCheckBox(qs(kSearchFields[static_cast<std::size_t>(index)].label));
        connect(box, &QCheckBox::clicked, this,
                [this, index](bool on) { accepted(index, on ? QStringLiteral("1") : QStringLiteral("0")); });
        return bind(index, box);
    };
    auto line = [this](int index, int characters) {
        auto* edit = new QLineEdit;
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * characters);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, index] {
            if (edit->isModified()) accepted(index, edit->text());
            edit->setModified(false);
        });
        return bind(index, edit);
    };

    auto* every = new QGroupBox(QStringLiteral("&Every..."));
    auto* everyGrid = new QGridLayout(every);
    for (int i = 0; i < 5; ++i) everyGrid->addWidget(flag(7 + i), i, 0);
    for (int i = 0; i < 7; ++i) everyGrid->addWidget(flag(12 + i), i, 1);
    auto* everyRow = new QFormLayout;
    everyRow->addRow(qs(kSearchFields[19].label), line(19, 8));
    everyGrid->addLayout(everyRow, 5, 0);
    grid->addWidget(every, 0, 1, 2, 1);
    grid->addWidget(radioGroup("Every Type", "everyTypeOption", list(ScheduleForm::kEveryTypes), 20, true), 0, 2, 2, 1);

    auto* dates = new QFormLayout;
    dates->addRow(qs(kSearchFields[F::kDate].label), line(F::kDate, 12));
    dates->addRow(qs(kSearchFields[F::kTime].label), line(F::kTime, 10));
    dates->addRow(QString(), flag(23));
    dates->addRow(qs(kSearchFields[24].label), line(24, 12));
    dates->addRow(qs(kSearchFields[25].label), line(25, 10));
    grid->addLayout(dates, 2, 0, 1, 3);
    return page;
}

QWidget* SearchScheduleWindow::buildAdvancedTab() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto flag = [this](int index) {
        auto* box = new QCheckBox(qs(kSearchFields[static_cast<std::size_t>(index)].label));
        connect(box, &QCheckBox::clicked, this,
                [this, index](bool on) { accepted(index, on ? QStringLiteral("1") : QStringLiteral("0")); });
        return bind(index, box);
    };
    auto* alarm = new QGroupBox(QStringLiteral("Alarm"));
    auto* a = new QFormLayout(alarm);
    a->addRow(flag(26));
    auto* wav = new QLineEdit;
    wav->setMinimumWidth(wav->fontMetrics().averageCharWidth() * 40);
    connect(wav, &QLineEdit::editingFinished, this, [this, wav] {
        if (wav->isModified()) accepted(27, wav->text());
        wav->setModified(false);
    });
    a->addRow(qs(kSearchFields[27].label), bind(27, wav));
    v->addWidget(alarm);
    for (const int index : {28, 29, F::kDisabled}) v->addWidget(flag(index));
    v->addStretch(1);
    return page;
}

void SearchScheduleWindow::accepted(int index, const QString& text) {
    if (m_showing) return;
    if (!m_search->setValueText(index, text.toStdString())) {
        m_services.runtime.beep();
        show(index);
        return;
    }
    m_search->fieldAccepted(index);
}

void SearchScheduleWindow::show(int index) {
    const std::string text = m_search->valueText(index, m_search->values());
    QWidget* w = field(index);
    m_showing = true;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != qs(text)) edit->setText(qs(text));
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        box->setChecked(text == "1");
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int i = combo->findText(qs(text), Qt::MatchFixedString);
        combo->setCurrentIndex(i < 0 ? 0 : i);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (plain->toPlainText() != qs(text)) plain->setPlainText(qs(text));
    } else if (const auto g = m_groups.find(index); g != m_groups.end()) {
        g->second->setExclusive(false);
        const auto& choices = m_choices[index];
        for (std::size_t i = 0; i < choices.size(); ++i)
            g->second->button(static_cast<int>(i))->setChecked(FixedText::equalNoCase(text, choices[i]));
        g->second->setExclusive(true);
    }
    m_showing = false;
    const std::int16_t op = m_search->op(index);
    QLabel* indicator = m_indicators[static_cast<std::size_t>(index)];
    indicator->setText(qs(SearchServices::operatorSymbol(op)));
    // 13 to 17 in the system font, the others in the font the symbols come in.
    indicator->setFont(SearchOperator::systemFont(op) ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : font());
    indicator->setProperty("indicatorFont", SearchOperator::systemFont(op) ? "System" : "Symbol");
}

void SearchScheduleWindow::showAll() {
    for (int i = 0; i < static_cast<int>(kSearchFieldCount); ++i) show(i);
}

void SearchScheduleWindow::changed() {
    const SearchSchedule::State state = m_search->state();
    if (state == SearchSchedule::State::Closed) {
        finish(false, 0);
        return;
    }
    setWindowTitle(qs(m_search->caption()));
    const bool showing = state == SearchSchedule::State::Showing;
    m_searchType->setText(qs(showing ? kEditThis : kSearchType));
    m_begin->setText(qs(showing ? kFindNext : kBegin));
    for (QWidget* w : m_fields) w->setEnabled(!showing);
    const bool wasQuery = m_searchType->property("query").toBool();
    showAll();
    const bool query = state == SearchSchedule::State::Query;
    m_searchType->setProperty("query", query);
    // Back from a search, the focus goes to the first field.
    if (query && !wasQuery && isVisible()) {
        m_tabs->setCurrentIndex(0);
        if (QAbstractButton* first = m_groups[F::kTaskType]->button(0)) first->setFocus();
    }
}

void SearchScheduleWindow::editThis() {
    const std::int64_t record = m_search->editThis();
    if (record == 0) return;
    hide();
    ScheduleForm::Request request;
    request.mode = FormMode::Change;
    request.recordNumber = record;
    UpdateSchedule* form = UpdateSchedule::start(request, m_services, parentWidget());
    if (!form) {
        finish(false, record);
        return;
    }
    connect(form, &UpdateSchedule::ended, this, [this](bool written, qint64 saved) { finish(written, saved); });
}

void SearchScheduleWindow::finish(bool completed, qint64 recordNumber) {
    if (m_ended) return;
    m_ended = true;
    if (completed) m_search->setResponse(SearchSchedule::Response::Completed);
    emit ended(completed, recordNumber);
    hide();
    deleteLater();
}

void SearchScheduleWindow::reject() {
    if (m_ended) return;
    m_search->cancel();
}

void SearchScheduleWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    m_searchType->setProperty("query", true);
}

bool SearchScheduleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        const auto f = m_fieldOf.find(watched);
        if (f != m_fieldOf.end() && m_search->state() == SearchSchedule::State::Query) {
            m_search->focusField(f->second);
            m_search->searchType();
            field(f->second)->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace cm
