#include "store/store_recovery.h"

#include <cerrno>
#include <limits>
#include <optional>

#include "base/case_fold.h"
#include "store/store_connection.h"
#include "store/table_handle.h"
#include "store/table_name.h"
#include "store/table_sql.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

constexpr std::int64_t kBeforeFirst = std::numeric_limits<std::int64_t>::min();
// Past this, a probe for the next readable record gives up on the rest of the table.
constexpr std::int64_t kLargestJump = std::int64_t{1} << 62;

// One table's copy: reads along the table's own rows in record-number order and writes each
// readable record into the new store, skipping what the damage hides.
class TableCopy {
public:
    TableCopy(StoreConnection& source, StoreConnection& target, const Layout& layout, const TableSql& sql,
              RecoveryReport::TableResult& result)
        : m_source(source), m_target(target), m_layout(layout), m_result(result) {
        m_table = TableSql::quote(sql.table());
        m_tableName = sql.table();
    }

    // False only when the new store could not be written; error says why.
    bool run(StoreError& error) {
        if (!readColumns()) return true;
        std::int64_t after = kBeforeFirst;
        for (;;) {
            int rows = 0;
            bool failed = false;
            if (!m_target.exec("BEGIN IMMEDIATE", &error)) return false;
            {
                Query batch(m_source,
                            m_select + " WHERE rec > ? ORDER BY rec LIMIT " + std::to_string(StoreRecovery::kBatch));
                batch.bind(1, after);
                for (;;) {
                    const Query::Step step = batch.step();
                    if (step == Query::Step::Done) break;
                    // A damaged page can hand back record numbers out of order; going back would
                    // never end, so that counts as a failed read too.
                    if (step == Query::Step::Error || batch.columnInt(0) <= after) {
                        failed = true;
                        break;
                    }
                    after = batch.columnInt(0);
                    ++rows;
                    if (!insert(batch, error)) return rollBack();
                }
            }
            if (!m_target.exec("COMMIT", &error)) return rollBack();
            if (failed) {
                if (!skipDamage(after, error)) return false;
                if (after == kEnd) return true;
                continue;
            }
            if (rows < StoreRecovery::kBatch) return true;
        }
    }

private:
    static constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();
    // Past this many record numbers a gap is reported whole instead of looked up one by one.
    static constexpr std::int64_t kLookupLimit = 1'000'000;

    bool readColumns() {
        Query info(m_source, "SELECT name FROM pragma_table_info(?)");
        info.bind(1, m_tableName);
        std::vector<std::string> present;
        for (;;) {
            const Query::Step step = info.step();
            if (step == Query::Step::Done) break;
            if (step == Query::Step::Error) {
                m_result.readable = false;
                m_result.problem = info.error().text;
                return false;
            }
            present.push_back(info.columnText(0));
        }
        if (present.empty()) {
            m_result.present = false;
            return false;
        }
        std::string names;
        for (std::size_t i = 0; i < m_layout.fields.size(); ++i) {
            const std::string column = m_layout.fields[i].column();
            bool found = false;
            for (const std::string& p : present) found = found || CaseFold::compare(p, column) == 0;
            if (!found) continue;
            m_fields.push_back(static_cast<int>(i));
            names += ", " + TableSql::quote(column);
        }
        m_select = "SELECT rec" + names + " FROM " + m_table + " NOT INDEXED";
        m_insert = "INSERT INTO " + m_table + " (rec" + names + ") VALUES (?";
        for (std::size_t i = 0; i < m_fields.size(); ++i) m_insert += ", ?";
        m_insert += ")";
        return true;
    }

    bool insert(const Query& row, StoreError& error) {
        Query add(m_target, m_insert);
        add.bind(1, row.columnInt(0));
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            if (m_layout.fields[static_cast<std::size_t>(m_fields[i])].isText())
                add.bind(column + 1, row.columnText(column));
            else
                add.bind(column + 1, row.columnInt(column));
        }
        if (add.step() == Query::Step::Done) {
            ++m_result.copied;
            return true;
        }
        if (add.error().code == StoreCode::kDuplicateKey) {
            m_result.duplicates.push_back(row.columnInt(0));
            return true;
        }
        error = add.error();
        return false;
    }

    // The first record number after `from` that a seek reaches: kEnd past the last record,
    // nothing when the seek runs into damage.
    std::optional<std::int64_t> seekAfter(std::int64_t from) {
        Query probe(m_source, "SELECT rec FROM " + m_table + " NOT INDEXED WHERE rec > ? ORDER BY rec LIMIT 1");
        probe.bind(1, from);
        const Query::Step step = probe.step();
        if (step == Query::Step::Done) return kEnd;
        if (step == Query::Step::Error || probe.columnInt(0) <= from) return std::nullopt;
        return probe.columnInt(0);
    }

    // After a failed read past `after`: finds the next record that can be read, copies it and
    // notes the record numbers passed over. Seeks jump ahead in growing steps until one lands
    // past the damage, then the jump is narrowed down again so that no readable record is
    // passed over. after moves forward every time, or becomes kEnd.
    bool skipDamage(std::int64_t& after, StoreError& error) {
        std::optional<std::int64_t> found = seekAfter(after);
        std::int64_t reached = after;
        if (!found) {
            std::int64_t failed = after;
            for (std::int64_t jump = 1;; jump *= 2) {
                if (jump > kLargestJump || after > kEnd - jump) {
                    if (!rescue(after + 1, 0, error)) return false;
                    after = kEnd;
                    return true;
                }
                reached = after + jump;
                found = seekAfter(reached);
                if (found) break;
                failed = reached;
            }
            while (reached - failed > 1) {
                const std::int64_t middle = failed + (reached - failed) / 2;
                if (auto nearer = seekAfter(middle)) {
                    reached = middle;
                    found = nearer;
                } else {
                    failed = middle;
                }
            }
        }
        const std::int64_t next = *found;
        if (next == kEnd) {
            if (reached > after && !rescue(after + 1, 0, error)) return false;
            after = kEnd;
            return true;
        }
        if (!m_target.exec("BEGIN IMMEDIATE", &error)) return false;
        Query one(m_source, m_select + " WHERE rec = ?");
        one.bind(1, next);
        const bool readable = one.step() == Query::Step::Row;
        if (readable && !insert(one, error)) return rollBack();
        if (!m_target.exec("COMMIT", &error)) return rollBack();
        if (!readable) {
            if (!rescue(after + 1, next, error)) return false;
        } else if (next - 1 > after) {
            if (!rescue(after + 1, next - 1, error)) return false;
        }
        after = next;
        return true;
    }

    // Record numbers first..last (last 0: to the table's end) that the ordered read passed over.
    // A damaged page can mislead a seek past records that sit on sound pages, so each number is
    // looked up on its own; what still cannot be read is noted as lost.
    bool rescue(std::int64_t first, std::int64_t last, StoreError& error) {
        if (last == 0) {
            Query highest(m_source, "SELECT max(rec) FROM " + m_table + " NOT INDEXED");
            if (highest.step() == Query::Step::Row && !highest.columnIsNull(0)) last = highest.columnInt(0);
            if (last < first) {
                m_result.unreadable.push_back({first, 0});
                return true;
            }
        }
        if (last - first >= kLookupLimit) {
            m_result.unreadable.push_back({first, last});
            return true;
        }
        std::int64_t lostFrom = 0;
        if (!m_target.exec("BEGIN IMMEDIATE", &error)) return false;
        for (std::int64_t rec = first; rec <= last; ++rec) {
            Query one(m_source, m_select + " WHERE rec = ?");
            one.bind(1, rec);
            const bool found = one.step() == Query::Step::Row && one.columnInt(0) == rec;
            if (found && !insert(one, error)) return rollBack();
            if (!found && lostFrom == 0) lostFrom = rec;
            if (found && lostFrom != 0) {
                m_result.unreadable.push_back({lostFrom, rec - 1});
                lostFrom = 0;
            }
        }
        if (!m_target.exec("COMMIT", &error)) return rollBack();
        if (lostFrom != 0) m_result.unreadable.push_back({lostFrom, last});
        return true;
    }

    bool rollBack() {
        m_target.exec("ROLLBACK");
        return false;
    }

    StoreConnection& m_source;
    StoreConnection& m_target;
    const Layout& m_layout;
    RecoveryReport::TableResult& m_result;
    std::string m_table;
    std::string m_tableName;
    std::vector<int> m_fields;
    std::string m_select;
    std::string m_insert;
};

}  // namespace

bool RecoveryReport::lostAnything() const {
    for (const TableResult& t : tables)
        if (!t.readable || !t.unreadable.empty() || !t.duplicates.empty()) return true;
    return false;
}

bool StoreRecovery::copy(const std::filesystem::path& damaged, const std::filesystem::path& target,
                         RecoveryReport& report, StoreError& error) {
    report = {};
    error.clear();
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) {
        error = StoreError::fromErrno(target.string() + " already exists", EEXIST);
        return false;
    }
    auto source = StoreConnection::openReadOnly(damaged, error);
    if (!source) return false;
    auto destination = StoreConnection::open(target, true, error);
    if (!destination) return false;

    for (const TableInfo& info : allTables()) {
        if (!info.inStoreFile) continue;
        const Layout& layout = info.layout();
        const TableSql sql(layout, TableName::parse(info.declaredName, info.table).table);
        if (!destination->exec("BEGIN IMMEDIATE", &error)) return false;
        if (!TableHandle::createSchema(*destination, sql, layout.version, error) ||
            !destination->exec("COMMIT", &error)) {
            destination->exec("ROLLBACK");
            return false;
        }
        RecoveryReport::TableResult& result = report.tables.emplace_back();
        result.table = std::string(info.table);
        if (!TableCopy(*source, *destination, layout, sql, result).run(error)) return false;
    }
    return true;
}

}  // namespace cm
