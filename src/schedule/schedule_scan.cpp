#include "schedule/schedule_scan.h"

#include <algorithm>
#include <optional>

#include "base/fixed_text.h"

namespace cm {

namespace {
constexpr std::string_view kRecordOrderKey = "SCH:KeyID";
}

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
    if (m_keyField < 0 && unselect) {
        m_path = Path::Marks;
        m_total = m_marks.countMarks(SearchMarks::kScheduleTable);
        return true;
    }
    // The table's size is the measure even for a keyed scan, which may so end below 100%.
    m_total = m_schedule.records();
    if (m_total < 0) {
        m_total = 0;
        return false;
    }
    if (m_keyField >= 0) return true;
    m_path = Path::Table;
    return m_schedule.set(m_schedule.keyIndex(kRecordOrderKey)) == StoreCode::kOk;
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

int ScheduleScan::percent() const {
    if (m_total <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(100, m_read * 100 / m_total));
}

}  // namespace cm
