#pragma once

#include <QDialog>
#include <array>
#include <map>
#include <memory>

#include "schedule/search_schedule.h"
#include "schedule/ui/update_schedule.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/tables/schedule_record.h"
#include "store/tables/tag_file_record.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace cm {

class TableUse;
class Timers;

// The dialogs a search asks through on Qt: the mode question, the operator menu (through the
// Runtime's popup menu) and the range dialog.
class QtSearchPrompts final : public SearchPrompts {
public:
    QtSearchPrompts(Runtime& runtime, QWidget* owner) : m_runtime(runtime), m_owner(owner) {}
    SearchMode chooseSearchMode(std::int16_t table, std::int64_t marked) override;
    int chooseOperator(SearchKind kind, std::int16_t current) override;
    bool askRange(std::string_view picture, std::string& first, std::string& second) override;

    // The operator menu's text and what its entries stand for (entry 1 first).
    static std::string operatorMenu(SearchKind kind, std::int16_t current, std::vector<std::int16_t>& entries);

private:
    Runtime& m_runtime;
    QWidget* m_owner;
};

// SearchSchedule: the query-by-example form over the schedule, window-modal over the list that
// opened it. ended() says whether a task edited after "&Edit This" was stored.
class SearchScheduleWindow final : public QDialog {
    Q_OBJECT
public:
    // prompts: the dialogs to ask through; the Qt ones when null.
    static SearchScheduleWindow* start(const ScheduleFormServices& services, Timers& timers, QWidget* parent,
                                       SearchPrompts* prompts = nullptr);
    ~SearchScheduleWindow() override;

    SearchSchedule& search() { return *m_search; }
    QWidget* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    QLabel* indicator(int index) const { return m_indicators[static_cast<std::size_t>(index)]; }

    void reject() override;

signals:
    // The search is over: completed when a task edited from it was stored (its record).
    void ended(bool completed, qint64 recordNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SearchScheduleWindow(const ScheduleFormServices& services, Timers& timers, QWidget* parent, SearchPrompts* prompts);
    bool openTables();
    QWidget* buildTaskTab();
    QWidget* buildWhenTab();
    QWidget* buildAdvancedTab();
    // A data field's row: its indicator, then the field (and its label where it has one).
    QWidget* bind(int index, QWidget* field, QWidget* row = nullptr);
    QWidget* radioGroup(std::string_view title, const char* name, const std::vector<std::string_view>& choices,
                        int index, bool vertical);
    void show(int index);
    void showAll();
    void changed();
    void accepted(int index, const QString& text);
    void editThis();
    void finish(bool completed, qint64 recordNumber);

    ScheduleFormServices m_services;
    Table<ScheduleRecord> m_schedule;
    Table<TagFileRecord> m_tags;
    Table<CategoryRecord> m_categories;
    std::vector<std::unique_ptr<TableUse>> m_uses;
    std::unique_ptr<QtSearchPrompts> m_ownPrompts;
    std::unique_ptr<SearchSchedule> m_search;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_searchType = nullptr;
    QPushButton* m_begin = nullptr;
    QPushButton* m_ok = nullptr;
    std::array<QWidget*, kSearchFieldCount> m_fields{};
    std::array<QLabel*, kSearchFieldCount> m_indicators{};
    std::map<QObject*, int> m_fieldOf;
    std::map<int, QButtonGroup*> m_groups;
    std::map<int, std::vector<std::string_view>> m_choices;
    bool m_showing = false;
    bool m_categoriesFailed = false;
    bool m_ended = false;
    bool m_placed = false;
};

}  // namespace cm
