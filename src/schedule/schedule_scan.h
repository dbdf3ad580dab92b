#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/search_marks.h"
#include "schedule/search_services.h"
#include "store/table_handle.h"
#include "store/tables/schedule_record.h"

namespace cm {

// The scan of a schedule search: along a key when one fits the criteria, else through the
// marks (an unselect search) or the whole table, a batch of records at a time.
//
// A keyed scan starts where the key field's criterion starts and stops at the first task that
// fails it, so it reads only that run of the key. The walks read whatever the table holds when
// they get there: the monitor may change tasks between batches.
class ScheduleScan {
public:
    enum class Path { Keyed, Table, Marks };
    enum class Result { Match, End, Batch, Failed };

    // The keys tried, in order, with the field each leads with.
    struct Candidate {
        std::string_view key;
        int field;
    };
    static constexpr Candidate kCandidates[] = {
        {"SCH:KeyDate", SearchFieldIndex::kDate},
        {"SCH:KeyTaskName", SearchFieldIndex::kDescription},
        {"SCH:KeyTaskType", SearchFieldIndex::kTaskType},
        {"SCH:KeyTaskDate", SearchFieldIndex::kTaskType},
        {"SCH:KeyDateEnabled", SearchFieldIndex::kDisabled},
    };

    ScheduleScan(Table<ScheduleRecord>& schedule, SearchMarks& marks) : m_schedule(schedule), m_marks(marks) {}

    // Chooses the access path and places the scan at its start; counts the total to read.
    // False on a store error (the handle's lastError()).
    bool start(std::vector<SearchCriterion> criteria, bool unselect);

    // TryKeyedScan: whether every task that satisfies the criterion lies in one unbroken run of
    // the key; if so the scan is placed at that run's start and the field becomes the key field.
    bool tryKeyedScan(std::string_view key, const SearchCriterion& criterion);

    // Reads up to limit records; Match leaves the matching task in the handle's buffer.
    Result next(int limit);

    Path path() const { return m_path; }
    int keyField() const { return m_keyField; }  // -1 without a key
    std::int64_t read() const { return m_read; }
    // The table's records (the marks when they are walked). Counting a large table takes a
    // read of a whole index, so it is done when first asked for: a scan that ends within its
    // first batch never pays for it.
    std::int64_t total() const;
    // read × 100 / total, whole, at most 100; 0 with nothing to read.
    int percent() const;
    // The same without counting: 0 while the total is not known yet.
    int percentSoFar() const { return m_counted ? percent() : 0; }

private:
    bool readNext();
    bool matches() const;
    // The whole-table scan reads only the criteria's columns, in record order, and the whole
    // task only for a match: most of a long scan's time would otherwise go into loading tasks
    // that fail at once.
    bool prepareColumnScan();
    bool readColumnRow(int limit);

    Table<ScheduleRecord>& m_schedule;
    SearchMarks& m_marks;
    std::vector<SearchCriterion> m_criteria;
    Path m_path = Path::Table;
    int m_keyField = -1;
    std::int64_t m_read = 0;
    mutable std::int64_t m_total = 0;
    mutable bool m_counted = false;
    std::int64_t m_mark = 0;
    bool m_firstMark = true;
    bool m_ended = false;
    bool m_failed = false;
    bool m_columnScan = false;
    std::vector<std::string_view> m_columnFields;  // the criteria's fields, by name
    std::int64_t m_lastRecord = 0;
};

}  // namespace cm
