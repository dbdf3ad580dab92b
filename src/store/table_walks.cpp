#include "store/table_handle.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "base/case_fold.h"
#include "store/store_connection.h"

// The walks of a table handle: positioning on a key, the batches read ahead, and the record
// served from them.
namespace cm {

namespace {

// Key order of two values of one component: texts through the store's collation.
int compareKeyValue(const FieldValue& a, const FieldValue& b) {
    if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b)) {
        const std::int64_t x = std::get<std::int64_t>(a), y = std::get<std::int64_t>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (std::holds_alternative<std::string>(a) && std::holds_alternative<std::string>(b))
        return CaseFold::compare(std::get<std::string>(a), std::get<std::string>(b));
    return std::holds_alternative<std::int64_t>(a) ? -1 : 1;  // SQLite's order: numbers before texts
}

}  // namespace

int TableHandle::set(int key) {
    if (int code = validKey(key); code != StoreCode::kOk) return code;
    m_walkKey = key;
    dropBatch(true);
    m_walk = Walk::Start;
    return succeed();
}

int TableHandle::setFrom(int key) {
    if (int code = validKey(key); code != StoreCode::kOk) return code;
    m_walkKey = key;
    dropBatch(true);
    m_walk = Walk::From;
    m_cursor = keyValues(key);
    return succeed();
}

int TableHandle::setFrom(int key, const std::vector<FieldValue>& values) {
    if (int code = validKey(key); code != StoreCode::kOk) return code;
    m_walkKey = key;
    dropBatch(true);
    m_walk = Walk::From;
    m_cursor = keyCursor(key, values);
    return succeed();
}

int TableHandle::setAfter(int key, const std::vector<FieldValue>& values, std::int64_t recordNumber) {
    if (int code = validKey(key); code != StoreCode::kOk) return code;
    m_walkKey = key;
    dropBatch(true);
    m_walk = Walk::After;
    m_cursor = keyCursor(key, values);
    m_cursorRec = recordNumber;
    return succeed();
}

void TableHandle::setRange(int key, std::vector<FieldValue> leading) {
    dropBatch(true);
    if (key < 0 || key >= static_cast<int>(m_layout.keys.size()) || leading.empty()) {
        clearRange();
        return;
    }
    const std::size_t n = std::min(leading.size(), m_layout.keys[key].fields.size());
    leading.resize(n);
    m_range = keyCursor(key, leading);
    m_range.resize(n);
    m_rangeKey = key;
}

void TableHandle::clearRange() {
    dropBatch(true);
    m_rangeKey = -1;
    m_range.clear();
}

int TableHandle::restrictWalks(std::shared_ptr<const std::vector<std::int64_t>> records) {
    if (int code = requireOpen(); code != StoreCode::kOk) return code;
    if (records == nullptr) {
        liftWalkRestriction();
        return succeed();
    }
    dropBatch(true);
    if (records == m_restriction) {
        m_restricted = true;
        return succeed();
    }
    m_restricted = false;
    m_restriction.reset();
    if (m_restrictionTable.empty()) {
        // One name per handle, so handles sharing the connection keep sets of their own.
        static std::atomic<std::uint64_t> handles{0};
        m_restrictionTable = "temp.cm_walk_set_" + std::to_string(++handles);
    }
    StoreError error;
    // Only the connection's temporary database is written: no lock on the file is taken.
    if (!m_connection->exec("CREATE TABLE IF NOT EXISTS " + m_restrictionTable + " (rec INTEGER PRIMARY KEY)",
                            &error) ||
        !m_connection->exec("SAVEPOINT cm_walk_set", &error))
        return fail(error);
    bool filled = m_connection->exec("DELETE FROM " + m_restrictionTable, &error);
    const std::string insert = "INSERT OR IGNORE INTO " + m_restrictionTable + " VALUES (?)";
    for (std::size_t i = 0; filled && i < records->size(); ++i) {
        Query row(*m_connection, insert);  // the statement is prepared once and kept
        if (row.ok()) row.bind(1, (*records)[i]);
        if (!row.ok() || row.step() == Query::Step::Error) {
            error = row.error();
            filled = false;
        }
    }
    if (!filled) {
        StoreError ignored;
        static_cast<void>(m_connection->exec("ROLLBACK TO cm_walk_set", &ignored));
        static_cast<void>(m_connection->exec("RELEASE cm_walk_set", &ignored));
        return fail(error);
    }
    if (!m_connection->exec("RELEASE cm_walk_set", &error)) return fail(error);
    // Reading the set costs a look-up per member for every statement; following the key costs
    // the key's records passed over to fill a batch, about (table / set) for each row read.
    // The key is followed once the set is larger than about twice the square root of the
    // table (the highest record number stands for its size).
    Query highest(*m_connection, "SELECT max(rec) FROM " + TableSql::quote(tableName()));
    if (!highest.ok()) return fail(highest.error());
    if (highest.step() == Query::Step::Error) return fail(highest.error());
    const auto members = static_cast<double>(records->size());
    m_restrictionFollowsKey = members * members > 4.0 * static_cast<double>(highest.columnInt(0));
    m_restriction = std::move(records);
    m_restricted = true;
    return succeed();
}

void TableHandle::liftWalkRestriction() {
    if (!m_restricted) return;
    dropBatch(true);
    m_restricted = false;
}

void TableHandle::dropRestrictionTable() {
    StoreError ignored;  // a table left behind is only emptied next time
    if (m_connection && !m_restrictionTable.empty())
        static_cast<void>(m_connection->exec("DROP TABLE IF EXISTS " + m_restrictionTable, &ignored));
}

int TableHandle::next() { return step(true); }

int TableHandle::previous() { return step(false); }

int TableHandle::step(bool forward) {
    if (int code = requireOpen(); code != StoreCode::kOk) return code;
    if (m_walkKey < 0 || m_walk == Walk::None) return failNoSql(StoreCode::kNoRecord, "No walk has been set");
    if (!batchFresh(forward)) {
        if (int code = fillBatch(forward); code != StoreCode::kOk) return code;
    } else if (m_batchServed == m_batchRows) {
        if (m_batchComplete) return failNoSql(StoreCode::kNoRecord, forward ? "End of file" : "Beginning of file");
        if (int code = fillBatch(forward); code != StoreCode::kOk) return code;
    }
    if (m_batchServed == m_batchRows)
        return failNoSql(StoreCode::kNoRecord, forward ? "End of file" : "Beginning of file");
    serveRow();
    return succeed();
}

bool TableHandle::batchFresh(bool forward) {
    if (!m_batchValid || m_batchForward != forward || m_walk != Walk::After) return false;
    if (m_connection->writeStamp() != m_batchStamp) return false;
    // Inside this connection's own transaction nobody else can have committed.
    if (m_connection->inTransaction()) return true;
    if (m_batchDataVersion < 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_batchCheckedAt < kOtherWritesSeenWithin) return true;
    if (m_connection->dataVersion() != m_batchDataVersion) return false;
    m_batchCheckedAt = now;
    return true;
}

void TableHandle::dropBatch(bool restartSizes) {
    m_batchValid = false;
    m_batchRows = m_batchServed = 0;
    if (restartSizes) m_batchSize = 0;
}

int TableHandle::fillBatch(bool forward) {
    // A walk that reads one record (the monitor's first due task) pays for that one, a page a
    // few statements, and a long walk soon reads hundreds of rows with each statement.
    constexpr int kGrowth = 8, kLargestBatch = 256;
    m_batchSize = m_batchSize == 0 ? 1 : std::min(m_batchSize * kGrowth, kLargestBatch);
    dropBatch(false);
    const int ranged = m_rangeKey == m_walkKey ? static_cast<int>(m_range.size()) : 0;
    Walk walk = m_walk;
    if (ranged > 0 && walk != Walk::Start) {
        // A position outside the range lies wholly before or after it: the walk then starts
        // at the range's near end, or finds nothing.
        int order = 0;
        for (int i = 0; i < ranged && order == 0; ++i) order = compareKeyValue(m_cursor[i], m_range[i]);
        if (order != 0) {
            if ((order < 0) != forward)
                return failNoSql(StoreCode::kNoRecord, forward ? "End of file" : "Beginning of file");
            walk = Walk::Start;
        }
    }
    const bool ownTransaction = m_connection->inTransaction();
    // A walk's first read takes one row, which is served at once: it needs no version to be
    // checked against later, so a walk that reads one record costs one statement.
    const std::int64_t version = ownTransaction || m_batchSize == 1 ? -1 : m_connection->dataVersion();
    m_batchCheckedAt = std::chrono::steady_clock::now();
    const std::string& sql = walk == Walk::Start  ? m_sql->walkStart(m_walkKey, forward, ranged)
                             : walk == Walk::From ? m_sql->walkFrom(m_walkKey, forward, ranged)
                                                  : m_sql->walkAfter(m_walkKey, forward, ranged);
    std::string partial;
    std::vector<bool> read;
    // Every walk's text starts with the full select list, which a partial read replaces.
    if (!m_partialRead.empty()) {
        partial = m_sql->partialSelect(m_partialRead) + sql.substr(m_sql->select().size());
        read = m_sql->partialFields(m_partialRead);
    }
    const std::string* walkText = partial.empty() ? &sql : &partial;
    std::string restricted;
    if (m_restricted) {
        restricted = TableSql::restrictedWalk(*walkText, m_restrictionTable, m_restrictionFollowsKey);
        walkText = &restricted;
    }
    Query q(*m_connection, *walkText);
    if (!q.ok()) return fail(q.error());
    int index = 1;
    for (int i = 0; i < ranged; ++i) bindValue(q, index++, m_range[i]);
    if (walk != Walk::Start)
        for (std::size_t i = static_cast<std::size_t>(ranged); i < m_cursor.size(); ++i)
            bindValue(q, index++, m_cursor[i]);
    if (walk == Walk::After) q.bind(index++, m_cursorRec);
    q.bind(index, static_cast<std::int64_t>(m_batchSize));
    const std::size_t width = m_layout.fields.size() + TableSql::kFirstFieldColumn;
    m_batch.resize(width * static_cast<std::size_t>(m_batchSize));
    m_batchText.clear();
    std::size_t rows = 0;
    for (;;) {
        const Query::Step result = q.step();
        if (result == Query::Step::Done) break;
        if (result == Query::Step::Error) return fail(q.error());
        Cell* row = &m_batch[rows * width];
        row[0].number = q.columnInt(0);
        row[1].number = q.columnInt(1);
        int column = TableSql::kFirstFieldColumn;
        for (const FieldDef& f : m_layout.fields) {
            Cell& cell = row[column];
            if (!read.empty() && !read[static_cast<std::size_t>(column - TableSql::kFirstFieldColumn)]) {
                cell = Cell{};  // not read: blank or 0
            } else if (f.isText()) {
                const std::string_view text = q.columnView(column);
                cell.offset = static_cast<std::uint32_t>(m_batchText.size());
                cell.length = static_cast<std::uint32_t>(text.size());
                m_batchText.append(text);
            } else {
                cell.number = q.columnInt(column);
            }
            ++column;
        }
        ++rows;
    }
    m_batchRows = rows;
    m_batchComplete = rows < static_cast<std::size_t>(m_batchSize);
    m_batchForward = forward;
    m_batchStamp = m_connection->writeStamp();
    m_batchDataVersion = version;
    m_batchValid = true;
    return StoreCode::kOk;
}

void TableHandle::serveRow() {
    const std::size_t width = m_layout.fields.size() + TableSql::kFirstFieldColumn;
    const Cell* row = &m_batch[m_batchServed++ * width];
    m_currentRec = row[0].number;
    m_currentRev = row[1].number;
    int column = TableSql::kFirstFieldColumn;
    for (const FieldDef& f : m_layout.fields) {
        const Cell& cell = row[column++];
        if (f.isText())
            f.setText(m_buffer, std::string_view(m_batchText).substr(cell.offset, cell.length));
        else
            f.setInt(m_buffer, cell.number);
    }
    m_cursor = keyValues(m_walkKey);
    m_cursorRec = m_currentRec;
    m_walk = Walk::After;
}

void TableHandle::readFieldsOnly(const std::vector<std::string_view>& names) {
    std::vector<bool> read(m_layout.fields.size(), false);
    for (const std::string_view name : names) {
        const int field = m_layout.fieldIndex(name);
        if (field < 0) throw std::logic_error("no field " + std::string(name) + " in " + m_layout.table);
        read[static_cast<std::size_t>(field)] = true;
    }
    m_partialRead = std::move(read);
    dropBatch(true);
}

int TableHandle::scanInRecordOrder(const std::function<bool()>& visit, std::int64_t after, std::int64_t limit) {
    if (int code = requireOpen(); code != StoreCode::kOk) return code;
    dropBatch(true);
    m_walk = Walk::None;
    // Only the fields asked for: with no key followed, the keys' fields need not be read.
    std::vector<const FieldDef*> fields;
    std::string sql = "SELECT rec, rev";
    for (std::size_t i = 0; i < m_layout.fields.size(); ++i)
        if (m_partialRead.empty() || m_partialRead[i]) {
            fields.push_back(&m_layout.fields[i]);
            sql += ", " + TableSql::quote(m_layout.fields[i].column());
        }
    Query q(*m_connection, sql + " FROM " + TableSql::quote(tableName()) + " WHERE rec > ? ORDER BY rec LIMIT ?");
    if (!q.ok()) return fail(q.error());
    q.bind(1, after);
    q.bind(2, limit);  // SQLite reads a negative limit as none
    clear();
    for (;;) {
        const Query::Step result = q.step();
        if (result == Query::Step::Done) break;
        if (result == Query::Step::Error) return fail(q.error());
        m_currentRec = q.columnInt(0);
        m_currentRev = q.columnInt(1);
        int column = TableSql::kFirstFieldColumn;
        for (const FieldDef* f : fields) {
            if (f->isText())
                f->setText(m_buffer, q.columnView(column));
            else
                f->setInt(m_buffer, q.columnInt(column));
            ++column;
        }
        if (!visit()) break;
    }
    return succeed();
}

void TableHandle::readAllFields() {
    m_partialRead.clear();
    dropBatch(true);
}

}  // namespace cm
