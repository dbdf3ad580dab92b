#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "shell/progress_work.h"
#include "store/table_handle.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/todo_record.h"

namespace cm {

class Query;
class Runtime;
class StoreConnection;
class TableSql;

enum class SyncDirection { Send, Receive };

// What a run did, for the terminal's summary and the tests.
struct SyncCounts {
    int tasks = 0;          // schedule records sent, or added on receive
    int tasksReplaced = 0;  // local records an incoming one replaced
    int tasksKept = 0;      // incoming records dropped for a newer local copy
    int scripts = 0;        // script items sent or added
    int todos = 0;          // to-do items sent or added
    int todosSkipped = 0;   // incoming to-do items a local one of the same stamp or newer kept out
};

// One send or receive of a synchronization file, without windows: begin() opens the tables,
// step() handles the next batch of the schedule pass, finish() runs the to-do pass and closes
// everything. The caller drives step() from a progress window's timer, or in a loop.
//
// Receiving replaces a local task (its deletes, the add under a new ID and the scripts that
// follow it) in one transaction of its own, nested in one per batch that is committed before
// step() returns: a crash loses at most the batch in hand, never a task.
class SyncRun {
public:
    static constexpr int kRecordsPerTick = 25;
    static constexpr int kReceiveCheckpointPages = 16384;
    static constexpr int kDefaultCheckpointPages = 1000;

    SyncRun(SyncDirection direction, Runtime& runtime);
    ~SyncRun();
    SyncRun(const SyncRun&) = delete;
    SyncRun& operator=(const SyncRun&) = delete;

    // Send replaces the file; receive checks it first. False with refusal() saying why: nothing
    // has been written locally then.
    bool begin(const std::filesystem::path& file);
    const std::string& refusal() const { return m_refusal; }

    SyncDirection direction() const { return m_direction; }
    std::int64_t total() const { return m_total; }
    // Whether the schedule pass has a record in hand; false once it is exhausted.
    bool hasRecord() const { return m_inHand; }
    // Up to kRecordsPerTick records; done once the pass is exhausted.
    ProgressStep step();
    // The to-do pass (after a cancelled schedule pass too), then the tables are closed.
    void finish();
    const SyncCounts& counts() const { return m_counts; }

    // For tests: called inside a replace, after the local copies were deleted and before the
    // incoming record is added.
    void setReplaceHook(std::function<void()> hook) { m_replaceHook = std::move(hook); }

private:
    bool openLocal();
    bool beginSend(const std::filesystem::path& file);
    bool beginReceive(const std::filesystem::path& file);
    bool readNext();
    void sendOne();
    void receiveOne(const ScheduleRecord& incoming);
    bool deleteScripts(std::int32_t id);
    void sendTodos();
    void receiveTodos();
    void closeAll();
    int percent() const;

    SyncDirection m_direction;
    Runtime& m_runtime;
    std::string m_refusal;

    Table<ScheduleRecord> m_schedule;
    Table<ScriptingRecord> m_scripting;
    Table<TodoRecord> m_todo;
    // The file's tables when sending.
    Table<ScheduleRecord> m_syncSchedule;
    Table<ScriptingRecord> m_syncScripting;
    Table<TodoRecord> m_syncTodo;
    std::shared_ptr<StoreConnection> m_sendFile;
    // The file when receiving: a private read-only connection and the walk of its schedule.
    std::shared_ptr<StoreConnection> m_receiveFile;
    std::unique_ptr<Query> m_driving;
    std::unique_ptr<TableSql> m_fileScriptingSql;
    bool m_hasScripting = false;
    bool m_hasTodo = false;
    ScheduleRecord m_incoming;

    bool m_begun = false;
    bool m_inHand = false;
    std::int64_t m_total = 0;
    std::int64_t m_read = 0;
    SyncCounts m_counts;
    std::function<void()> m_replaceHook;
};

}  // namespace cm
