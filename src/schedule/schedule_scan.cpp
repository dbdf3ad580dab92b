#include "schedule/schedule_scan.h"

#include <algorithm>
#include <optional>

#include "base/fixed_text.h"

namespace cm {

bool ScheduleScan::start(std::vector<SearchCriterion> criteria, bool unselect) {
    m_criteria = std::move(criteria);
    m_keyField = -1;
    m_read = 0;
    m_mark = 0;
    m_firstMark = true;
    m_ended = false;
    m_failed = false;
    for (const Candidate& candidate : kCandidates) {
        const auto c = std::find_if(m_criteria.begin(), m_criteria.end(),
                                    [&](const SearchCriterion& x) { return x.field == candidate.field; });
        if (c != m_criteria.end() && tryKeyedScan(candidate.key, *c)) break;
    }
    m_counted = false;
    if (m_keyField < 0 && unselect) {
        m_path = Path::Marks;
        m_total = m_marks.countMarks(SearchMarks::kScheduleTable);
        m_counted = true;
        return true;
    }
    if (m_keyField >= 0) return true;
    m_path = Path::Table;
    if (prepareColumnScan()) return true;
    return m_schedule.set(keyPlace(ScheduleKey::ID)) == StoreCode::kOk;
}

bool ScheduleScan::prepareColumnScan() {
    m_columnScan = false;
    m_columnFields.clear();
    m_lastRecord = 0;
    if (!m_schedule.connection()) return false;
    for (const SearchCriterion& c : m_criteria) {
        const std::string_view name = kSearchFields[static_cast<std::size_t>(c.field)].name;
        if (std::find(m_columnFields.begin(), m_columnFields.end(), name) == m_columnFields.end())
            m_columnFields.push_back(name);
    }
    m_columnScan = true;
    return true;
}

// The next record of the whole-table scan whose criteria hold, read whole into the buffer;
// reads at most `limit` rows, counting each one.
bool ScheduleScan::readColumnRow(int limit) {
    while (limit > 0) {
        int rows = 0;
        bool found = false;
        m_schedule.readFieldsOnly(m_columnFields);
        const int code = m_schedule.scanInRecordOrder(
            [&] {
                ++rows;
                ++m_read;
                m_lastRecord = m_schedule.recordNumber();
                found = matches();
                return !found;
            },
            m_lastRecord, limit);
        m_schedule.readAllFields();
        if (code != StoreCode::kOk) {
            m_failed = true;
            return false;
        }
        if (!found) {
            if (rows < limit) m_ended = true;
            return false;
        }
        const int got = m_schedule.getByNumber(m_lastRecord);
        if (got == StoreCode::kOk) return true;
        // Deleted between the two reads: it is no longer there to match.
        if (got != StoreCode::kNotFound && got != StoreCode::kNoRecord) {
            m_failed = true;
            return false;
        }
        limit -= rows;
    }
    return false;
}

bool ScheduleScan::tryKeyedScan(std::string_view key, const SearchCriterion& c) {
    using Op = SearchOperator;
    const SearchKind kind = kSearchFields[static_cast<std::size_t>(c.field)].kind;
    std::optional<FieldValue> from;
    // A key leaves out the records whose components are all blank or zero: a criterion that such
    // a record could satisfy (a date of 0, "not disabled") cannot run along it.
    if (c.field == SearchFieldIndex::kDisabled) {
        if (c.op == Op::kEqual && c.number == 1) from = FieldValue(std::int64_t{1});
    } else if (kind == SearchKind::Date) {
        const auto v = static_cast<std::int64_t>(c.number);
        if ((c.op == Op::kEqual || c.op == Op::kGreaterOrEqual) && v > 0) from = FieldValue(v);
        if (c.op == Op::kGreater && v >= 0) from = FieldValue(v + 1);
        if (c.op == Op::kBetween) {
            const auto low = static_cast<std::int64_t>(std::min(c.number, c.second.number));
            if (low > 0) from = FieldValue(low);
        }
    } else if (kind == SearchKind::Text || kind == SearchKind::Choice) {
        const std::string text(FixedText::trimTrailingBlanks(c.text));
        const bool blank = text.find_first_not_of(' ') == std::string::npos;
        if (!blank && (c.op == Op::kEqual || c.op == Op::kBeginsWith ||
                       (kind == SearchKind::Text && c.op == Op::kGreaterOrEqual)))
            from = FieldValue(text);
    }
    if (!from) return false;
    const int k = m_schedule.keyIndex(key);
    if (k < 0 || m_schedule.setFrom(k, {*from}) != StoreCode::kOk) return false;
    m_keyField = c.field;
    m_path = Path::Keyed;
    return true;
}

bool ScheduleScan::readNext() {
    if (m_path != Path::Marks) {
        const int code = m_schedule.next();
        if (code == StoreCode::kOk) return true;
        m_failed = code != StoreCode::kNoRecord;
        return false;
    }
    for (;;) {
        m_mark = m_firstMark ? m_marks.firstMark(SearchMarks::kScheduleTable)
                             : m_marks.nextMark(SearchMarks::kScheduleTable);
        m_firstMark = false;
        if (m_mark == 0) return false;
        const int code = m_schedule.getByNumber(m_mark);
        if (code == StoreCode::kOk) return true;
        if (code != StoreCode::kNotFound && code != StoreCode::kNoRecord) {
            m_failed = true;
            return false;
        }
        // The task was deleted since it was marked: its mark goes, and the walk goes on.
        m_marks.unmarkTask(SearchMarks::kScheduleTable, m_mark);
    }
}

bool ScheduleScan::matches() const {
    const ScheduleRecord& task = m_schedule.record();
    for (const SearchCriterion& c : m_criteria)
        if (c.field != m_keyField && !SearchServices::holds(c, task)) return false;
    return true;
}

ScheduleScan::Result ScheduleScan::next(int limit) {
    if (m_ended) return Result::End;
    if (m_path == Path::Table && m_columnScan) {
        if (readColumnRow(limit)) return Result::Match;
        if (m_failed) {
            m_ended = true;
            return Result::Failed;
        }
        if (!m_ended) return Result::Batch;
        // A whole-table scan that read to the end has counted the table on its way.
        if (!m_counted) {
            m_total = m_read;
            m_counted = true;
        }
        return Result::End;
    }
    for (int i = 0; i < limit; ++i) {
        if (!readNext()) {
            m_ended = true;
            return m_failed ? Result::Failed : Result::End;
        }
        ++m_read;
        if (m_keyField >= 0) {
            const auto key = std::find_if(m_criteria.begin(), m_criteria.end(),
                                          [this](const SearchCriterion& x) { return x.field == m_keyField; });
            if (!SearchServices::holds(*key, m_schedule.record())) {
                m_ended = true;
                return Result::End;
            }
        }
        if (matches()) return Result::Match;
    }
    return Result::Batch;
}

std::int64_t ScheduleScan::total() const {
    if (!m_counted) {
        // The table's size is the measure even for a keyed scan, which may so end below 100%.
        // A count that fails leaves the percentage at 0; the scan itself reports its errors.
        m_total = std::max<std::int64_t>(0, m_schedule.records());
        m_counted = true;
    }
    return m_total;
}

int ScheduleScan::percent() const {
    total();
    if (m_total <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(100, m_read * 100 / m_total));
}

}  // namespace cm
