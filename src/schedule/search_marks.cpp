#include "schedule/search_marks.h"

#include <string>

namespace cm {

bool SearchMarks::find(std::int16_t table, std::int64_t recordNumber) {
    m_tags.clear();
    m_tags.record().tbl = table;
    m_tags.record().ptr = static_cast<std::int32_t>(recordNumber);
    return m_tags.get(keyPlace(TagFileKey::Ptr)) == StoreCode::kOk;
}

bool SearchMarks::markTask(std::int16_t table, std::int64_t recordNumber, std::int32_t id) {
    if (find(table, recordNumber)) return true;
    m_tags.clear();
    m_tags.record().tbl = table;
    m_tags.record().ptr = static_cast<std::int32_t>(recordNumber);
    m_tags.record().val = std::to_string(id);
    return m_tags.add() == StoreCode::kOk;
}

bool SearchMarks::unmarkTask(std::int16_t table, std::int64_t recordNumber) {
    if (!find(table, recordNumber)) return true;
    return m_tags.erase() == StoreCode::kOk;
}

bool SearchMarks::isTaskMarked(std::int16_t table, std::int64_t recordNumber) { return find(table, recordNumber); }

std::int64_t SearchMarks::countMarks(std::int16_t table) {
    return static_cast<std::int64_t>(markedRecords(table)->size());
}

bool SearchMarks::clearMarks(std::int16_t table) {
    const auto marks = markedRecords(table);
    for (const std::int64_t mark : *marks)
        if (!unmarkTask(table, mark)) return false;
    return true;
}

std::int64_t SearchMarks::firstMark(std::int16_t table) {
    m_walked = markAfter(table, 0);
    return m_walked;
}

std::int64_t SearchMarks::nextMark(std::int16_t table) {
    if (m_walked == 0) return 0;
    m_walked = markAfter(table, m_walked);
    return m_walked;
}

std::shared_ptr<const std::vector<std::int64_t>> SearchMarks::markedRecords(std::int16_t table) {
    const auto& connection = m_tags.connection();
    if (!connection) return std::make_shared<const std::vector<std::int64_t>>();
    const WriteStamp stamp = connection->writeStamp();
    const std::int64_t version = connection->dataVersion();
    if (m_marked.records && m_marked.table == table && m_marked.stamp == stamp && version >= 0 &&
        m_marked.dataVersion == version)
        return m_marked.records;
    auto records = std::make_shared<std::vector<std::int64_t>>();
    const int key = keyPlace(TagFileKey::Ptr);
    m_tags.setRange(key, {std::int64_t{0}, std::int64_t{table}});
    int code = m_tags.set(key);
    while (code == StoreCode::kOk && (code = m_tags.next()) == StoreCode::kOk) records->push_back(m_tags.record().ptr);
    m_tags.clearRange();
    if (code != StoreCode::kNoRecord) return std::make_shared<const std::vector<std::int64_t>>();
    m_marked = {table, stamp, version, std::move(records)};
    return m_marked.records;
}

// The first mark of the table after a record number, read fresh along the key, so marks
// removed or added meanwhile are taken as they are now.
std::int64_t SearchMarks::markAfter(std::int16_t table, std::int64_t after) {
    const int key = keyPlace(TagFileKey::Ptr);
    const std::vector<FieldValue> from{std::int64_t{0}, std::int64_t{table}, after + 1};
    if (m_tags.setFrom(key, from) != StoreCode::kOk || m_tags.next() != StoreCode::kOk) return 0;
    const TagFileRecord& r = m_tags.record();
    return r.usr == 0 && r.tbl == table ? r.ptr : 0;
}

}  // namespace cm
