#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/schedule_scan.h"
#include "schedule/search_marks.h"
#include "schedule/search_services.h"
#include "shell/progress_work.h"
#include "store/table_handle.h"
#include "store/tables/schedule_record.h"
#include "store/tables/tag_file_record.h"

namespace cm {

class Runtime;
class Timers;

enum class SearchMode : int { GiveUp = 0, Find = 1, Select = 2, Unselect = 3 };

// The questions a search asks through dialogs of the window's own.
class SearchPrompts {
public:
    virtual ~SearchPrompts() = default;
    // ChooseSearchMode: given the table number and how many of its tasks are marked now.
    virtual SearchMode chooseSearchMode(std::int16_t table, std::int64_t marked) = 0;
    // ChooseOperator: the new operator, 0 to drop the criterion, or -1 when cancelled.
    virtual int chooseOperator(SearchKind kind, std::int16_t current) = 0;
    // AskRange: both values as texts in the field's picture, both changeable; true to confirm.
    virtual bool askRange(std::string_view picture, std::string& first, std::string& second) = 0;
};

// SearchSchedule without its window: the criteria entered field by field with their operators
// and second values, the three kinds of search with their progress window, find mode's shown
// match, and the response the schedule list acts on.
class SearchSchedule {
public:
    static constexpr std::string_view kProcedure = "SearchSchedule";
    static constexpr std::string_view kCaption = "Search the Schedule";
    static constexpr std::string_view kQueryCaption = "Enter Search Criteria";
    static constexpr std::string_view kProgressCaption = "Searching for Matching Records";
    static constexpr std::string_view kFoundSuffix = " Found";
    static constexpr std::string_view kNoField = "You must specify at least one search field!";
    static constexpr std::string_view kNoDataField = "You must select a data field first!";
    static constexpr std::string_view kNoMatch = "There are no matching records!";
    static constexpr std::string_view kNoMore = "There are no more matching records!";
    static constexpr std::string_view kClearQuestion = "Clear old selections first?";
    static constexpr int kRecordsPerTick = 100;

    enum class State { Query, Scanning, Showing, Edit, Closed };
    enum class Response { Cancelled, Completed };

    struct Services {
        Runtime& runtime;
        Timers& timers;
        SearchPrompts& prompts;
        std::string datePicture;  // "DateFormat"
        std::function<std::unique_ptr<ProgressView>()> progressView;
    };

    SearchSchedule(Services services, Table<ScheduleRecord>& schedule, Table<TagFileRecord>& tags);
    ~SearchSchedule();

    State state() const { return m_state; }
    std::string_view caption() const { return m_state == State::Query ? kQueryCaption : kCaption; }
    Response response() const { return m_response; }
    void setResponse(Response response) { m_response = response; }
    // Called after every change the window shows: state, values, operators.
    void setObserver(std::function<void()> changed) { m_changed = std::move(changed); }

    // The values in the form: the criteria entered, or the task shown in find mode.
    ScheduleRecord& values() { return m_values; }
    std::int16_t op(int field) const { return m_ops[static_cast<std::size_t>(field)]; }
    std::string_view symbol(int field) const { return SearchServices::operatorSymbol(op(field)); }
    const std::map<int, SecondValue>& seconds() const { return m_seconds; }

    // The data field that last had the focus, or -1 after another control took it.
    void focusField(int field) { m_current = field; }
    int currentField() const { return m_current; }
    // A value was entered in a field: it joins the search with its default operator.
    void fieldAccepted(int field);
    // "&Search Type" or a right click: the operator choice for the current field.
    void searchType();

    // "&Begin Search" in query mode, "&Find Next" while a match is shown.
    void beginSearch();
    void findNext();
    // "&Edit This": the record number of the task shown, for the task form; the search ends.
    std::int64_t editThis();
    // "Cancel" or closing: a shown match goes back to query mode; query mode closes.
    void cancel();

    std::int64_t found() const { return m_found; }
    std::int64_t shownRecord() const { return m_shownRecord; }
    const ScheduleScan& scan() const { return m_scan; }
    SearchMarks& marks() { return m_marks; }

    // The picture a field's values are shown and typed in.
    std::string pictureOf(int field) const;
    std::string valueText(int field, const ScheduleRecord& record) const;
    // A typed value; false (nothing changed) when it does not read in the field's picture.
    bool setValueText(int field, std::string_view text);

private:
    void box(std::string_view text);
    void runScan();
    ProgressStep step();
    void scanEnded(bool matched);
    void backToQuery();
    void blank(int field);
    void notify();

    Services m_services;
    Table<ScheduleRecord>& m_schedule;
    SearchMarks m_marks;
    ScheduleScan m_scan;
    ProgressWork m_progress;
    std::function<void()> m_changed;
    State m_state = State::Query;
    Response m_response = Response::Cancelled;
    SearchMode m_mode = SearchMode::GiveUp;
    ScheduleRecord m_values;
    ScheduleRecord m_captured;
    std::array<std::int16_t, kSearchFieldCount> m_ops{};
    std::map<int, SecondValue> m_seconds;
    int m_current = -1;
    std::int64_t m_found = 0;
    std::int64_t m_shownRecord = 0;
    bool m_matched = false;
    bool m_scanFailed = false;
};

}  // namespace cm
