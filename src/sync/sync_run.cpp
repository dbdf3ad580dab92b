#include "sync/sync_run.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "engine/schedule_writer.h"
#include "ports/runtime.h"
#include "store/standard_warnings.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/table_sql.h"
#include "store/tables/table_catalog.h"
#include "store/transaction.h"
#include "sync/sync_file.h"

namespace cm {

namespace fs = std::filesystem;

namespace {

std::string declaredName(std::string_view table) {
    const TableInfo* info = findTable(table);
    return info != nullptr ? std::string(info->declaredName) : std::string();
}

bool sameText(std::string_view a, std::string_view b) {
    return FixedText::trimTrailingBlanks(a) == FixedText::trimTrailingBlanks(b);
}

// Changed before or at the same moment as the other stamp.
bool notLater(std::int32_t date, std::int32_t time, std::int32_t otherDate, std::int32_t otherTime) {
    return date < otherDate || (date == otherDate && time <= otherTime);
}

bool earlier(std::int32_t date, std::int32_t time, std::int32_t otherDate, std::int32_t otherTime) {
    return date < otherDate || (date == otherDate && time < otherTime);
}

constexpr int kRecordRetrievalError = 35;
constexpr int kTransactionFramingError = 34;

}  // namespace

SyncRun::SyncRun(SyncDirection direction, Runtime& runtime)
    : m_direction(direction),
      m_runtime(runtime),
      m_schedule(scheduleLayout(), declaredName("Schedule")),
      m_scripting(scriptingLayout(), declaredName("Scripting")),
      m_todo(todoLayout(), declaredName("Todo")),
      m_syncSchedule(syncScheduleLayout(), declaredName("SyncSchedule")),
      m_syncScripting(syncScriptingLayout(), declaredName("SyncScripting")),
      m_syncTodo(syncTodoLayout(), declaredName("SyncTodo")) {}

SyncRun::~SyncRun() { closeAll(); }

bool SyncRun::begin(const fs::path& file) {
    m_refusal.clear();
    const bool ok = m_direction == SyncDirection::Send ? beginSend(file) : beginReceive(file);
    if (!ok) {
        closeAll();
        return false;
    }
    m_begun = true;
    m_inHand = readNext();
    return true;
}

bool SyncRun::openLocal() {
    for (TableHandle* table : std::initializer_list<TableHandle*>{&m_schedule, &m_scripting, &m_todo}) {
        if (openOrCreateTable(*table, m_runtime)) continue;
        m_refusal = "The " + table->layout().table + " table cannot be opened: " + table->lastError().text;
        return false;
    }
    return true;
}

bool SyncRun::beginSend(const fs::path& file) {
    // Nothing of an old file may survive, not even a journal of it; a connection this process
    // still has on it goes first.
    StoreConnection::closeIdle();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
    if (fs::exists(file, ec)) {
        m_refusal = "The file " + file.string() + " cannot be replaced.";
        return false;
    }
    if (!openLocal()) return false;

    StoreError error;
    m_sendFile = StoreConnection::open(file, true, error);
    // A file being written is of no use to anyone until it is complete, and one that a crash
    // left half-written is refused by the receiving side's check: it is written without a log.
    if (m_sendFile) m_sendFile->exec("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF");
    bool ok = m_sendFile && m_sendFile->exec("BEGIN IMMEDIATE", &error);
    if (ok) {
        for (TableHandle* twin : std::initializer_list<TableHandle*>{&m_syncSchedule, &m_syncScripting, &m_syncTodo}) {
            const TableInfo* info = findTable(twin->layout().table);
            const TableSql sql(twin->layout(), std::string(info->syncTable));
            ok = ok && TableHandle::createSchema(*m_sendFile, sql, info->version, error);
        }
        ok = ok ? m_sendFile->exec("COMMIT", &error) : (m_sendFile->exec("ROLLBACK"), false);
    }
    for (TableHandle* twin : std::initializer_list<TableHandle*>{&m_syncSchedule, &m_syncScripting, &m_syncTodo}) {
        if (!ok) break;
        const TableInfo* info = findTable(twin->layout().table);
        twin->setName(file.string() + std::string(TableName::kSeparator) + std::string(info->syncTable));
        ok = twin->open() == StoreCode::kOk && twin->stream() == StoreCode::kOk;
        if (!ok) error = twin->lastError();
    }
    if (!ok) {
        m_refusal = "The file " + file.string() + " cannot be written: " + error.text;
        return false;
    }
    m_total = m_schedule.records();
    // The hint only tunes the cache for the pass.
    static_cast<void>(m_schedule.sendCommand("QUICKSCAN=on"));
    if (m_schedule.set(keyPlace(ScheduleKey::TaskName)) != StoreCode::kOk) {
        m_refusal = "The tasks cannot be read: " + m_schedule.lastError().text;
        return false;
    }
    return true;
}

bool SyncRun::beginReceive(const fs::path& file) {
    SyncFileInspection inspection = SyncFile::inspect(file);
    if (!inspection.ok) {
        m_refusal = "The file " + file.string() + " cannot be received: " + inspection.problem + ".";
        return false;
    }
    m_receiveFile = std::move(inspection.connection);
    m_hasScripting = inspection.hasScripting;
    m_fileScriptingSql = std::make_unique<TableSql>(syncScriptingLayout(), std::string(SyncFile::kScriptingTable));
    m_hasTodo = inspection.hasTodo;
    if (!openLocal()) return false;
    if (!inspection.hasSchedule) return true;
    // Each batch commits, and a checkpoint after every few would write the same index pages
    // back to the store again and again: the log is let grow for the pass.
    m_schedule.connection()->exec("PRAGMA wal_autocheckpoint=" + std::to_string(kReceiveCheckpointPages));
    static_cast<void>(m_schedule.sendCommand("QUICKSCAN=on"));

    const std::string table = TableSql::quote(SyncFile::kScheduleTable);
    Query count(*m_receiveFile, "SELECT count(*) FROM " + table);
    if (count.step() == Query::Step::Row) m_total = count.columnInt(0);
    // The description-and-category key's order; records with both blank are not in that key.
    m_driving = std::make_unique<Query>(*m_receiveFile,
                                        "SELECT " + SyncFile::columnList(syncScheduleLayout()) + " FROM " + table +
                                            " WHERE NOT (trim(\"Description\") = '' AND trim(\"Category\") = '')"
                                            " ORDER BY \"Description\" COLLATE CMKEY, \"Category\" COLLATE CMKEY, rec");
    if (!m_driving->ok()) {
        StandardWarnings::show(m_runtime, kRecordRetrievalError, "SyncSchedule", "", m_driving->error());
        m_driving.reset();
    }
    return true;
}

bool SyncRun::readNext() {
    if (m_direction == SyncDirection::Send) {
        const int code = m_schedule.next();
        if (code == StoreCode::kOk) return true;
        if (code != StoreCode::kNoRecord)
            StandardWarnings::show(m_runtime, kRecordRetrievalError, "Schedule", "", m_schedule.lastError());
        return false;
    }
    if (!m_driving) return false;
    switch (m_driving->step()) {
        case Query::Step::Row:
            m_incoming = ScheduleRecord{};
            SyncFile::readRow(*m_driving, syncScheduleLayout(), &m_incoming);
            return true;
        case Query::Step::Done:
            return false;
        case Query::Step::Error:
            StandardWarnings::show(m_runtime, kRecordRetrievalError, "SyncSchedule", "", m_driving->error());
            return false;
    }
    return false;
}

int SyncRun::percent() const {
    if (m_total <= 0) return 100;
    return static_cast<int>(std::min<std::int64_t>(100, m_read * 100 / m_total));
}

ProgressStep SyncRun::step() {
    if (!m_inHand) return {true, percent()};
    if (m_direction == SyncDirection::Send) {
        for (int n = 0; n < kRecordsPerTick && m_inHand; ++n) {
            sendOne();
            ++m_read;
            m_inHand = readNext();
        }
        // A batch the file would not take ends the pass with a message, never a short file
        // reported as sent.
        if (m_syncSchedule.flush() != StoreCode::kOk) {
            StandardWarnings::show(m_runtime, kTransactionFramingError, "Update", "SyncSchedule",
                                   m_syncSchedule.lastError());
            m_inHand = false;
        }
        return {!m_inHand, percent()};
    }
    Transaction batch({&m_schedule, &m_scripting});
    if (!batch.begin()) {
        StandardWarnings::show(m_runtime, kTransactionFramingError, "Update", "Schedule", batch.lastError());
        m_inHand = false;
        return {true, percent()};
    }
    for (int n = 0; n < kRecordsPerTick && m_inHand; ++n) {
        receiveOne(m_incoming);
        ++m_read;
        m_inHand = readNext();
    }
    if (!batch.commit()) {
        StandardWarnings::show(m_runtime, kTransactionFramingError, "Update", "Schedule", batch.lastError());
        m_inHand = false;
    }
    return {!m_inHand, percent()};
}

void SyncRun::sendOne() {
    m_syncSchedule.record() = m_schedule.record();
    if (m_syncSchedule.add() == StoreCode::kOk) ++m_counts.tasks;
    const int key = keyPlace(ScriptingKey::ID);
    m_scripting.setRange(key, {FieldValue(std::int64_t{m_schedule.record().id})});
    int code = m_scripting.set(key);
    while (code == StoreCode::kOk && (code = m_scripting.next()) == StoreCode::kOk) {
        m_syncScripting.record() = m_scripting.record();
        if (m_syncScripting.add() == StoreCode::kOk) ++m_counts.scripts;
    }
    m_scripting.clearRange();
    if (code != StoreCode::kNoRecord)
        StandardWarnings::show(m_runtime, kRecordRetrievalError, "Scripting", "", m_scripting.lastError());
}

bool SyncRun::deleteScripts(std::int32_t id) {
    // One statement rather than a walk: every task received deletes the scripts of two IDs.
    const int key = keyPlace(ScriptingKey::ID);
    Query q(*m_scripting.connection(), "DELETE FROM " + TableSql::quote(m_scripting.sql().table()) + " WHERE " +
                                           m_scripting.sql().keyPredicate(key) + " AND \"ID\" = ?1");
    if (!q.ok()) return false;
    q.bind(1, std::int64_t{id});
    return q.step() == Query::Step::Done;
}

void SyncRun::receiveOne(const ScheduleRecord& incoming) {
    // Everything below commits or rolls back as one: a task is never deleted without its
    // replacement being added.
    Transaction replace({&m_schedule, &m_scripting});
    if (!replace.begin()) return;

    // Every local record of the same task type and description, whatever its category.
    struct Match {
        std::int64_t row;
        std::int32_t id;
    };
    std::vector<Match> older;
    bool newerLocal = false;
    const int key = keyPlace(ScheduleKey::TaskType);
    m_schedule.record() = incoming;
    m_schedule.setRange(key, m_schedule.keyValues(key));
    // A walk that cannot start is no "no match": the record is then left alone, not added twice.
    int code = m_schedule.set(key);
    while (code == StoreCode::kOk && (code = m_schedule.next()) == StoreCode::kOk) {
        const ScheduleRecord& local = m_schedule.record();
        if (!sameText(local.taskType, incoming.taskType) || !sameText(local.description, incoming.description))
            continue;
        if (notLater(local.lastChangeDate, local.lastChangeTime, incoming.lastChangeDate, incoming.lastChangeTime))
            older.push_back({m_schedule.recordNumber(), local.id});
        else
            newerLocal = true;
    }
    m_schedule.clearRange();
    if (code != StoreCode::kNoRecord) return;
    if (newerLocal && older.empty()) {
        ++m_counts.tasksKept;
        return;
    }
    for (const Match& match : older) {
        if (m_schedule.getByNumber(match.row) != StoreCode::kOk || m_schedule.erase() != StoreCode::kOk) return;
        if (!deleteScripts(match.id)) return;
    }
    if (m_replaceHook) m_replaceHook();

    // The sender's stamps travel unchanged: no change stamp is given.
    const std::int32_t newId = ScheduleWriter::addScheduleWithNextId(m_schedule, incoming);
    if (newId == 0 || !deleteScripts(newId)) return;
    int scripts = 0;
    if (m_hasScripting) {
        Query q(*m_receiveFile, "SELECT " + SyncFile::columnList(syncScriptingLayout()) + " FROM " +
                                    TableSql::quote(SyncFile::kScriptingTable) + " WHERE " +
                                    m_fileScriptingSql->keyPredicate(0) +
                                    " AND \"ID\" = ?1 AND \"Sequence\" >= 0 ORDER BY \"Sequence\", rec");
        if (!q.ok()) return;
        q.bind(1, std::int64_t{incoming.id});
        Query::Step step;
        while ((step = q.step()) == Query::Step::Row) {
            m_scripting.clear();
            SyncFile::readRow(q, syncScriptingLayout(), &m_scripting.record());
            m_scripting.record().id = newId;
            if (m_scripting.add() != StoreCode::kOk) return;
            ++scripts;
        }
        if (step == Query::Step::Error) return;
    }
    if (!replace.commit()) return;
    ++m_counts.tasks;
    m_counts.tasksReplaced += static_cast<int>(older.size());
    m_counts.scripts += scripts;
}

void SyncRun::finish() {
    if (!m_begun) return;
    m_begun = false;
    m_inHand = false;
    m_driving.reset();
    if (m_direction == SyncDirection::Send)
        sendTodos();
    else
        receiveTodos();
    closeAll();
}

void SyncRun::sendTodos() {
    Query q(*m_todo.connection(), "SELECT " + SyncFile::columnList(todoLayout()) + " FROM " +
                                      TableSql::quote(m_todo.sql().table()) + " ORDER BY rec");
    Query::Step step;
    while ((step = q.step()) == Query::Step::Row) {
        m_syncTodo.clear();
        SyncFile::readRow(q, todoLayout(), &m_syncTodo.record());
        if (m_syncTodo.add() == StoreCode::kOk) ++m_counts.todos;
    }
    if (step == Query::Step::Error) StandardWarnings::show(m_runtime, kRecordRetrievalError, "Todo", "", q.error());
    if (m_syncTodo.flush() != StoreCode::kOk)
        StandardWarnings::show(m_runtime, kTransactionFramingError, "Update", "SyncTodo", m_syncTodo.lastError());
}

void SyncRun::receiveTodos() {
    if (!m_hasTodo || !m_receiveFile) return;
    // The whole pass is one transaction: an item is never deleted without its replacement.
    Transaction pass({&m_todo});
    if (!pass.begin()) {
        StandardWarnings::show(m_runtime, kTransactionFramingError, "Update", "Todo", pass.lastError());
        return;
    }
    Query q(*m_receiveFile, "SELECT " + SyncFile::columnList(syncTodoLayout()) + " FROM " +
                                TableSql::quote(SyncFile::kTodoTable) + " ORDER BY rec");
    const int key = keyPlace(TodoKey::ToDo);
    int added = 0;
    int skipped = 0;
    Query::Step step;
    while ((step = q.step()) == Query::Step::Row) {
        TodoRecord incoming;
        SyncFile::readRow(q, syncTodoLayout(), &incoming);
        std::vector<std::int64_t> older;
        bool kept = false;
        m_todo.record() = incoming;
        m_todo.setRange(key, m_todo.keyValues(key));
        int code = m_todo.set(key);
        while (code == StoreCode::kOk && (code = m_todo.next()) == StoreCode::kOk) {
            const TodoRecord& local = m_todo.record();
            if (!sameText(local.toDo, incoming.toDo)) continue;
            if (earlier(local.lastChangeDate, local.lastChangeTime, incoming.lastChangeDate, incoming.lastChangeTime))
                older.push_back(m_todo.recordNumber());
            else
                kept = true;
        }
        m_todo.clearRange();
        if (code != StoreCode::kNoRecord) continue;
        // One item's deletes and add stand or fall together.
        Transaction item({&m_todo});
        if (!item.begin()) continue;
        bool ok = true;
        for (std::int64_t row : older)
            ok = ok && m_todo.getByNumber(row) == StoreCode::kOk && m_todo.erase() == StoreCode::kOk;
        if (!ok) continue;
        if (older.empty() && kept) {
            ++skipped;
            continue;
        }
        m_todo.record() = incoming;
        if (m_todo.add() != StoreCode::kOk || !item.commit()) continue;
        ++added;
    }
    if (step == Query::Step::Error) StandardWarnings::show(m_runtime, kRecordRetrievalError, "SyncTodo", "", q.error());
    if (pass.commit()) {
        m_counts.todos += added;
        m_counts.todosSkipped += skipped;
    } else {
        StandardWarnings::show(m_runtime, kTransactionFramingError, "Update", "Todo", pass.lastError());
    }
}

void SyncRun::closeAll() {
    m_driving.reset();
    m_receiveFile.reset();
    if (m_schedule.isOpen()) {
        static_cast<void>(m_schedule.sendCommand("QUICKSCAN=off"));
        if (m_direction == SyncDirection::Receive)
            m_schedule.connection()->exec("PRAGMA wal_autocheckpoint=" + std::to_string(kDefaultCheckpointPages));
    }
    for (TableHandle* table : std::initializer_list<TableHandle*>{&m_schedule, &m_scripting, &m_todo, &m_syncSchedule,
                                                                  &m_syncScripting, &m_syncTodo})
        table->close();
    if (m_sendFile) {
        // The file travels alone, and whoever opens it next finds a plain rollback-journal store.
        m_sendFile->exec("PRAGMA journal_mode=DELETE");
        m_sendFile.reset();
        StoreConnection::closeIdle();
    }
}

}  // namespace cm
