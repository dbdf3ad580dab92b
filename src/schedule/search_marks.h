#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "store/store_connection.h"
#include "store/table_handle.h"
#include "store/tables/tag_file_record.h"

namespace cm {

// The marks a select search sets on tasks, kept in "TagFile_.TPS": one record per marked
// record, unique on (user, table, record number), with the task's SCH:ID as text beside it.
//
// Marks are shared by everyone using the data folder (TF_:Usr is always 0) and outlive the
// program, like the tag file itself. Record numbers are never handed out twice, so a mark whose
// task was deleted can never stand for another task: the "Selected" list simply does not find
// it, and an unselect walk removes it when it passes.
//
// Every call works on the caller's open TagFile handle; a store error leaves lastError() on it
// and answers as if nothing were marked.
class SearchMarks {
public:
    // The number that stands for the Schedule table in every mark.
    static constexpr std::int16_t kScheduleTable = 1;

    explicit SearchMarks(Table<TagFileRecord>& tags) : m_tags(tags) {}

    // A record already marked stays marked once. False when the mark could not be written.
    bool markTask(std::int16_t table, std::int64_t recordNumber, std::int32_t id);
    bool unmarkTask(std::int16_t table, std::int64_t recordNumber);
    bool isTaskMarked(std::int16_t table, std::int64_t recordNumber);
    std::int64_t countMarks(std::int16_t table);
    bool clearMarks(std::int16_t table);
    // The marked record numbers in order; 0 when there is none or no more. nextMark() goes on
    // after the mark firstMark() or the last nextMark() gave, even when that one was removed.
    std::int64_t firstMark(std::int16_t table);
    std::int64_t nextMark(std::int16_t table);
    // Every marked record number of the table, ascending, read with one walk; the same set
    // again, unread, while the tag file has not changed since. Empty on a store error.
    std::shared_ptr<const std::vector<std::int64_t>> markedRecords(std::int16_t table);

private:
    bool find(std::int16_t table, std::int64_t recordNumber);
    std::int64_t markAfter(std::int16_t table, std::int64_t after);

    Table<TagFileRecord>& m_tags;
    std::int64_t m_walked = 0;

    struct MarkedSet {
        std::int16_t table = 0;
        WriteStamp stamp;
        std::int64_t dataVersion = -1;
        std::shared_ptr<const std::vector<std::int64_t>> records;
    } m_marked;
};

}  // namespace cm
