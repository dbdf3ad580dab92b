#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/layout.h"
#include "store/write_stamp.h"
#include "store/store_error.h"
#include "store/table_sql.h"

namespace cm {

class StoreConnection;

// One open use of a table with its own current-record buffer (the record struct the layout
// describes). Every operation reads into or writes from the buffer and leaves lastError();
// the int results are the error code. Handles on one store file share its connection.
class TableHandle {
public:
    TableHandle(const Layout& layout, void* buffer, std::string declaredName = {});
    virtual ~TableHandle();
    TableHandle(const TableHandle&) = delete;
    TableHandle& operator=(const TableHandle&) = delete;

    const Layout& layout() const { return m_layout; }
    // The declared name ("cm97\!s"); synchronization twins get theirs before they open.
    void setName(std::string declaredName);
    const std::string& name() const { return m_declaredName; }
    // The SQL table inside the file: "s", or the layout's table for a one-table file.
    std::string tableName() const;
    const StoreError& lastError() const { return m_error; }
    void clearError() { m_error.clear(); }
    // For operations built on the handle that fail outside it (a transaction not begun).
    void setError(StoreError error) { m_error = std::move(error); }

    // 0 when opened, 52 when already open, 2 when the file or the table is missing, 47 when the
    // stored layout is older, newer or lacks a column, 46 when a key's index is missing.
    [[nodiscard]] int open();
    // Creates the file when missing and the table, its keys and its layout version.
    [[nodiscard]] int create();
    // The table, its keys and its recorded layout version on a connection, inside the caller's
    // transaction; what create() does, for a store that no handle has opened yet.
    static bool createSchema(StoreConnection& connection, const TableSql& sql, int version, StoreError& error);
    // Commits a streaming batch first: a batch that cannot be committed is rolled back, and its
    // error is the result and lastError(). Streaming writers flush() and check before closing.
    int close();
    bool isOpen() const { return m_connection != nullptr; }

    // Walks along a key. set() starts at the key's start: next() then gives the first record
    // and previous() the last. setFrom() starts at the key value in the buffer: next() gives
    // the first record at or after it, previous() the last at or before it.
    [[nodiscard]] int set(int key);
    [[nodiscard]] int setFrom(int key);
    // The same from given values of the key's components; components left out count as their
    // lowest value (an empty text, the smallest number).
    [[nodiscard]] int setFrom(int key, const std::vector<FieldValue>& values);
    // From a record the caller remembers by its key values and record number, which need not
    // exist any more: next() gives the record after it in the key's order, previous() the one
    // before.
    [[nodiscard]] int setAfter(int key, const std::vector<FieldValue>& values, std::int64_t recordNumber);
    // Walks along that key see only the records whose first components equal leading, until
    // clearRange(); walks along other keys are not affected.
    void setRange(int key, std::vector<FieldValue> leading);
    void clearRange();
    // Walks see only the records of this set (record numbers, ascending), until the restriction
    // is lifted; get() and getByNumber() are not affected. For a list of a few chosen records in
    // a key's order (the tasks a search marked): each statement then reads from the set or the
    // key, whichever is shorter, instead of testing every record of the key. The set the
    // handle already has costs nothing to hand again. Not inside a transaction of the caller's.
    [[nodiscard]] int restrictWalks(std::shared_ptr<const std::vector<std::int64_t>> records);
    void liftWalkRestriction();
    [[nodiscard]] int next();
    [[nodiscard]] int previous();
    // next() and previous() serve rows read ahead with one statement. Writes on this process's
    // connection show at once; a commit by another process shows in the rows read after it, or
    // at the latest once this much time has passed since it: asking SQLite for each row would
    // cost a read transaction per row, several times the row itself.
    static constexpr std::chrono::milliseconds kOtherWritesSeenWithin{1};
    [[nodiscard]] int get(int key);  // exact match on the key's fields of the buffer; 35 when none
    int keyIndex(std::string_view keyName) const { return m_layout.keyIndex(keyName); }
    // The buffer's values of a key's components, texts as the store keeps them; empty for a
    // key the layout does not have.
    std::vector<FieldValue> keyValues(int key) const;
    // One field of the buffer as the layout reads it.
    FieldValue fieldValue(int field) const;

    // The current record's position and record number (its rec); 0/"" when there is none.
    std::string position() const;
    [[nodiscard]] int reget(std::string_view position);
    std::int64_t recordNumber() const { return m_currentRec; }
    [[nodiscard]] int getByNumber(std::int64_t recordNumber);

    [[nodiscard]] int add();    // fills the record number; 40 names the duplicated key in the error text
    [[nodiscard]] int put();    // rewrites the current record; 33 without one, 89 after a watch when it moved
    [[nodiscard]] int erase();  // deletes the current record
    // Whether the buffer would duplicate another record on that unique key (any unique key).
    [[nodiscard]] bool duplicateCheck(int key);
    [[nodiscard]] bool duplicateCheck();
    int duplicatedKey() const { return m_duplicatedKey; }  // the key the last 40 was about, or -1
    std::int64_t records();                                // -1 on error
    // After a watch every put of this handle checks that nobody changed the row since this
    // handle last read or wrote it.
    void watch();
    void clear();  // a blank record: empty texts, zero numbers

    // Walks read only these fields (by name) and those of every key, which a walk needs to go
    // on; the others read blank or 0. For listings of a few columns over many rows, where the
    // long texts would cost most of the time. A record read in part is never written back: add
    // and put are refused until readAllFields().
    void readFieldsOnly(const std::vector<std::string_view>& names);
    void readAllFields();

    // Reads the table in record order with one statement, so in one consistent view of the
    // file: the records after record number `after`, at most `limit` of them (all when
    // negative), each into the buffer (the fields readFieldsOnly names, else all; the others are
    // cleared once, before the first row), then visit(), until visit() returns false. visit()
    // reads the buffer and does not write the table. For listings that make their own order and
    // scans that test every record, where following a key would only add the index's lookups.
    // Leaves no walk set.
    [[nodiscard]] int scanInRecordOrder(const std::function<bool()>& visit, std::int64_t after = 0,
                                        std::int64_t limit = -1);

    // Streaming: writes collect in one transaction until flush() commits it. Callers flush
    // before they return to the event loop (once per tick of bulk work); close() flushes too.
    [[nodiscard]] int stream();
    [[nodiscard]] int flush();
    // "QUICKSCAN=on"/"QUICKSCAN=off" tune the page cache; "Recover=10" is accepted. False
    // (with an error text) for anything else.
    [[nodiscard]] bool sendCommand(std::string_view command);
    [[nodiscard]] int buildKeys();  // recreates missing key indexes and rebuilds them all

    const std::shared_ptr<StoreConnection>& connection() const { return m_connection; }
    // The file's connection without checking the table, for key rebuilds and migrations of a
    // table that failed to open; also prepares sql().
    std::shared_ptr<StoreConnection> maintenanceConnection(StoreError& error, bool create = false);
    const TableSql& sql() const { return *m_sql; }
    std::int64_t currentRevision() const { return m_currentRev; }
    // Re-reads the current row's revision: after a roll-back undid this handle's put, a
    // watched put must not take the row for changed by another station.
    void refreshRevision();

protected:
    void* buffer() { return m_buffer; }

private:
    enum class Walk { None, Start, From, After };

    int fail(StoreError error);
    int succeed();
    int failNoSql(int code, std::string text) { return fail(StoreError::make(code, std::move(text))); }
    int checkLayout();
    // values in the types of the key's components, padded with their lowest values.
    std::vector<FieldValue> keyCursor(int key, const std::vector<FieldValue>& values) const;
    bool keyAllBlank(int key) const;
    static void bindValue(class Query& q, int index, const FieldValue& v);
    void bindFields(class Query& q) const;
    void readRow(const class Query& q);
    int step(bool forward);
    // Reads up to the batch's next size of rows along the walk with one statement.
    int fillBatch(bool forward);
    bool batchFresh(bool forward);
    void serveRow();
    void dropBatch(bool restartSizes);
    int fetchOne(class Query& q, bool keepCursor);
    int validKey(int key);
    int requireOpen();
    void findDuplicatedKey();

    const Layout& m_layout;
    void* m_buffer;
    std::string m_declaredName;
    std::unique_ptr<TableSql> m_sql;
    std::shared_ptr<StoreConnection> m_connection;
    StoreError m_error;

    std::int64_t m_currentRec = 0;
    std::int64_t m_currentRev = 0;
    bool m_watching = false;
    bool m_streaming = false;
    int m_duplicatedKey = -1;

    int m_walkKey = -1;
    Walk m_walk = Walk::None;
    std::vector<FieldValue> m_cursor;
    std::vector<bool> m_partialRead;  // the fields walks read, while only some are; empty: all
    std::int64_t m_cursorRec = 0;

    int m_rangeKey = -1;
    std::vector<FieldValue> m_range;

    // The walk restriction: the set, the temporary table on the connection that holds it, and
    // whether walks follow the key (a set too large to read whole for each statement). A lifted
    // set stays in its table, so a list that comes back to it does not write it again.
    std::shared_ptr<const std::vector<std::int64_t>> m_restriction;
    bool m_restricted = false;
    std::string m_restrictionTable;
    bool m_restrictionFollowsKey = false;
    void dropRestrictionTable();

    // Rows the last walk statement read ahead, past the walk's position in its direction.
    // next()/previous() serve them while neither this connection nor any other has changed
    // the file since they were read; otherwise the walk reads again from its position.
    struct Cell {
        std::int64_t number = 0;
        std::uint32_t offset = 0, length = 0;  // a text's bytes in m_batchText
    };
    std::vector<Cell> m_batch;  // rec, rev, then the fields, row after row
    std::string m_batchText;
    std::size_t m_batchRows = 0;
    std::size_t m_batchServed = 0;
    bool m_batchValid = false;
    bool m_batchForward = true;
    bool m_batchComplete = false;  // the statement found fewer rows than asked: none lie beyond
    int m_batchSize = 0;           // the next read's row limit
    WriteStamp m_batchStamp;
    std::int64_t m_batchDataVersion = -1;
    std::chrono::steady_clock::time_point m_batchCheckedAt;
};

namespace table_detail {
template <class R>
struct RecordHolder {
    R m_record{};
};
}  // namespace table_detail

// A table handle that owns its record buffer. The buffer is constructed before the handle
// that points at it.
template <class R>
class Table : private table_detail::RecordHolder<R>, public TableHandle {
public:
    explicit Table(const Layout& layout, std::string declaredName = {})
        : TableHandle(layout, &this->m_record, std::move(declaredName)) {}
    R& record() { return this->m_record; }
    const R& record() const { return this->m_record; }
};

}  // namespace cm
