#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "schedule/schedule_list.h"
#include "schedule/ui/search_schedule_window.h"
#include "schedule/ui/update_schedule.h"
#include "shell/ui/list_window.h"
#include "store/table_handle.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/tag_file_record.h"
#include "store/warning_reporter.h"

class QTimer;

namespace cm {

class MessageRouter;
class TaskActions;
class TableUse;
class Timers;

// What the schedule lists need: the task form's services, and for "Run Now" the message
// windows and the task actions (missing ones show and start nothing).
struct BrowseScheduleServices {
    ScheduleFormServices form;
    MessageRouter* messages = nullptr;
    TaskActions* actions = nullptr;
    // The search's progress batches run on these; without them "Search" stays greyed.
    Timers* timers = nullptr;
};

// BrowseSchedule: every task by day, by date, by category or as marked by a search, with the
// task form, Run Now, Quick Start and the day and category pickers. It reads through Schedule,
// Scripting and TagFile handles of its own, and refreshes on the schedule-changed event.
class BrowseSchedule final : public ListWindow {
    Q_OBJECT
public:
    // Nothing when a table cannot be opened: the standard warning has been shown.
    static BrowseSchedule* create(const BrowseScheduleServices& services, QWidget* parent = nullptr);
    ~BrowseSchedule() override;

    ScheduleBrowser& browser() { return *m_browser; }
    UpdateSchedule* form() const { return m_form; }
    SearchScheduleWindow* searchWindow() const { return m_searchWindow; }
    // The day-change check the window's timer runs every second.
    void dayTick();

protected:
    void openForm(FormMode mode, std::int64_t recordNumber) override;
    void otherButton(int id) override;
    bool event(QEvent* event) override;

private:
    explicit BrowseSchedule(const BrowseScheduleServices& services, QWidget* parent);
    void startForm(const ScheduleForm::Request& request);
    void showDayCaption();
    void pickDay();
    void pickCategory();
    void search();

    BrowseScheduleServices m_services;
    Table<ScheduleRecord> m_schedule;
    Table<ScriptingRecord> m_scripting;
    Table<TagFileRecord> m_tags;
    std::vector<std::unique_ptr<TableUse>> m_uses;
    WarningReporter m_reporter;
    std::unique_ptr<ScheduleBrowser> m_browser;
    QPointer<UpdateSchedule> m_form;
    QPointer<SearchScheduleWindow> m_searchWindow;
    QTimer* m_dayTimer = nullptr;
};

// BrowseSCH:KeyCategory: the tasks of one category, opened from the category list.
class BrowseScheduleByCategory final : public ListWindow {
    Q_OBJECT
public:
    static BrowseScheduleByCategory* create(const ScheduleFormServices& services, std::string category,
                                            QWidget* parent = nullptr);
    ~BrowseScheduleByCategory() override;

    UpdateSchedule* form() const { return m_form; }

protected:
    void openForm(FormMode mode, std::int64_t recordNumber) override;
    void otherButton(int id) override;
    bool event(QEvent* event) override;

private:
    BrowseScheduleByCategory(const ScheduleFormServices& services, std::string category, QWidget* parent);

    ScheduleFormServices m_services;
    std::string m_category;
    Table<ScheduleRecord> m_schedule;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    QPointer<UpdateSchedule> m_form;
};

}  // namespace cm
