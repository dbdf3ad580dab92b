#include "schedule/ui/browse_schedule.h"

#include <QTabBar>
#include <QTimer>

#include "engine/monitor.h"
#include "organizer/ui/browse_categories.h"
#include "ports/settings.h"
#include "schedule/calendar.h"
#include "schedule/ui/calendar_window.h"
#include "schedule/ui/search_schedule_window.h"
#include "shell/ui/qt_runtime.h"
#include "shell/ui/qt_text.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

constexpr const char* kHelpTopic = "schedule";
constexpr int kDayTickMs = 1000;
// The smallest the window may be made, in dialog units.
constexpr int kMinimumWidthUnits = 300;
constexpr int kMinimumHeightUnits = 150;

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

bool isScheduleChanged(QEvent* event) {
    return event->type() == ProgramEvent::type() &&
           static_cast<ProgramEvent*>(event)->number() == Monitor::kScheduleChangedEvent;
}

}  // namespace

BrowseSchedule* BrowseSchedule::create(const BrowseScheduleServices& services, QWidget* parent) {
    auto* window = new BrowseSchedule(services, parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

BrowseSchedule::BrowseSchedule(const BrowseScheduleServices& services, QWidget* parent)
    : ListWindow(services.form.runtime, services.form.positionIni, parent),
      m_services(services),
      m_schedule(scheduleLayout(), declared("Schedule")),
      m_scripting(scriptingLayout(), declared("Scripting")),
      m_tags(tagFileLayout(), declared("TagFile")),
      m_reporter(services.form.runtime) {
    for (TableHandle* t : std::initializer_list<TableHandle*>{&m_schedule, &m_scripting, &m_tags}) {
        m_uses.push_back(std::make_unique<TableUse>(*t, services.form.runtime));
        if (!m_uses.back()->open()) return;
    }
    const ScheduleFormServices& f = services.form;
    m_browser = std::make_unique<ScheduleBrowser>(
        ScheduleBrowserServices{f.runtime, f.clock, f.settings, f.sound, services.messages, services.actions},
        m_schedule, m_scripting, m_tags);
    ListWindowSetup setup;
    setup.procedure = ScheduleList::kProcedure;
    setup.caption = m_browser->caption();
    setup.icon = ScheduleList::kIcon;
    setup.helpTopic = kHelpTopic;
    // Ten buttons do not fit under seven columns at large scales: they stand beside the list.
    setup.buttons = Qt::Vertical;
    auto list = std::make_unique<ListController>(m_schedule, m_browser->design(), m_reporter);
    m_browser->attach(*list);
    build(std::move(list), std::move(setup));
    // No wizards and no script list yet: their entries stay greyed.
    controller().setButtonAllowed(ScheduleList::kReschedule, false);
    controller().setButtonAllowed(ScheduleList::kScripting, false);
    controller().setButtonAllowed(ScheduleList::kSearch, services.timers != nullptr);
    const QFontMetrics metrics = fontMetrics();
    setMinimumSize(kMinimumWidthUnits * metrics.averageCharWidth() / 4, kMinimumHeightUnits * metrics.height() / 8);

    m_dayTimer = new QTimer(this);
    connect(m_dayTimer, &QTimer::timeout, this, &BrowseSchedule::dayTick);
    m_dayTimer->start(kDayTickMs);
}

BrowseSchedule::~BrowseSchedule() {
    delete m_form;
    delete m_searchWindow;
}

void BrowseSchedule::showDayCaption() {
    if (tabBar()) tabBar()->setTabText(ScheduleList::kDay, qs(m_browser->dayCaption()));
}

void BrowseSchedule::dayTick() {
    if (m_browser->dayTick()) showDayCaption();
}

void BrowseSchedule::startForm(const ScheduleForm::Request& request) {
    bool written = false;
    UpdateSchedule* window = UpdateSchedule::start(request, m_services.form, this, &written);
    if (!window) {
        formEnded(request.mode, written, request.recordNumber);
        return;
    }
    m_form = window;
    const FormMode mode = request.mode;
    connect(window, &UpdateSchedule::ended, this,
            [this, mode](bool saved, qint64 record) { formEnded(mode, saved, record); });
}

void BrowseSchedule::openForm(FormMode mode, std::int64_t recordNumber) {
    if (mode == FormMode::Insert) {
        startForm(m_browser->addRequest());
        return;
    }
    ScheduleForm::Request request;
    request.mode = mode;
    request.recordNumber = recordNumber;
    startForm(request);
}

void BrowseSchedule::pickDay() {
    const std::int32_t day = CalendarWindow::pickDate(
        m_services.form.runtime, m_services.form.clock, m_browser->selectedDay(), ScheduleForm::kCalendarTitle,
        Calendar::kNoFilter, std::nullopt, m_services.form.positionIni, this);
    // Closed without a choice: the calendar gives the day it started on, and nothing changes.
    if (day == m_browser->selectedDay()) return;
    m_browser->pickDay(day);
    showDayCaption();
    // The day picked is what the user wants to see.
    if (controller().tab() != ScheduleList::kDay) controller().selectTab(ScheduleList::kDay);
}

void BrowseSchedule::pickCategory() {
    const auto picked = SelectCategories::pick(m_services.form.runtime, m_services.form.positionIni, this);
    if (!picked) return;
    m_browser->pickCategory(picked->category);
    if (controller().tab() != ScheduleList::kByCategory) controller().selectTab(ScheduleList::kByCategory);
}

void BrowseSchedule::otherButton(int id) {
    switch (id) {
        case ScheduleList::kCopyId:
            if (const auto request = m_browser->requestOnHighlighted(FormMode::Insert, true)) startForm(*request);
            break;
        case ScheduleList::kRunNowId:
            m_browser->runNow();
            break;
        case ScheduleList::kQuickStartId:
            m_browser->quickStart();
            break;
        case ScheduleList::kPickDayId:
            pickDay();
            break;
        case ScheduleList::kPickCategoryId:
            pickCategory();
            break;
        case ScheduleList::kSearchId:
            search();
            break;
        case ScheduleList::kCloseId:
            close();
            break;
        default:
            break;
    }
}

void BrowseSchedule::search() {
    if (!m_services.timers || m_searchWindow) return;
    m_searchWindow = SearchScheduleWindow::start(m_services.form, *m_services.timers, this);
    if (!m_searchWindow) return;
    // A task edited from the search stays highlighted where the tab shows it; the marks of a
    // select or unselect search show on the "Selected" tab after the refresh.
    connect(m_searchWindow, &SearchScheduleWindow::ended, this,
            [this](bool completed, qint64 record) { formEnded(FormMode::Change, completed, record); });
}

bool BrowseSchedule::event(QEvent* event) {
    if (isScheduleChanged(event)) {
        controller().refresh();
        return true;
    }
    return ListWindow::event(event);
}

BrowseScheduleByCategory* BrowseScheduleByCategory::create(const ScheduleFormServices& services, std::string category,
                                                           QWidget* parent) {
    auto* window = new BrowseScheduleByCategory(services, std::move(category), parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

BrowseScheduleByCategory::BrowseScheduleByCategory(const ScheduleFormServices& services, std::string category,
                                                   QWidget* parent)
    : ListWindow(services.runtime, services.positionIni, parent),
      m_services(services),
      m_category(std::move(category)),
      m_schedule(scheduleLayout(), declared("Schedule")),
      m_use(std::make_unique<TableUse>(m_schedule, services.runtime)),
      m_reporter(services.runtime) {
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = CategoryScheduleList::kProcedure;
    setup.caption = CategoryScheduleList::kCaption;
    setup.icon = ScheduleList::kIcon;
    setup.helpTopic = kHelpTopic;
    build(std::make_unique<ListController>(
              m_schedule, CategoryScheduleList::design(services.settings.dateFormat, m_category), m_reporter),
          std::move(setup));
}

BrowseScheduleByCategory::~BrowseScheduleByCategory() { delete m_form; }

void BrowseScheduleByCategory::openForm(FormMode mode, std::int64_t recordNumber) {
    ScheduleForm::Request request;
    request.mode = mode;
    request.recordNumber = recordNumber;
    // A task added here belongs to the category the list shows.
    if (mode == FormMode::Insert) request.presetCategory = m_category;
    bool written = false;
    UpdateSchedule* window = UpdateSchedule::start(request, m_services, this, &written);
    if (!window) {
        formEnded(mode, written, recordNumber);
        return;
    }
    m_form = window;
    connect(window, &UpdateSchedule::ended, this,
            [this, mode](bool saved, qint64 record) { formEnded(mode, saved, record); });
}

void BrowseScheduleByCategory::otherButton(int id) {
    if (id == CategoryScheduleList::kCloseId) close();
}

bool BrowseScheduleByCategory::event(QEvent* event) {
    if (isScheduleChanged(event)) {
        controller().refresh();
        return true;
    }
    return ListWindow::event(event);
}

}  // namespace cm
