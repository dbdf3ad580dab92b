#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "base/case_fold.h"
#include "engine/schedule_writer.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/todo_record.h"
#include "support/child_process.h"
#include "support/fake_runtime.h"
#include "support/fake_timers.h"
#include "support/temp_dir.h"
#include "sync/sync_run.h"
#include "sync/synchronizer.h"

namespace cm::test {
namespace {

namespace fs = std::filesystem;

// One task as a side holds it: the record, its script's keystrokes in order.
struct Task {
    ScheduleRecord record;
    std::vector<std::string> scripts;
};

// What a side's store holds, for comparing before and after.
struct State {
    std::vector<Task> tasks;        // by SCH:ID
    std::vector<TodoRecord> todos;  // by text

    std::vector<std::string> commandsOf(const std::string& description) const {
        std::vector<std::string> out;
        for (const Task& t : tasks)
            if (t.record.description == description) out.push_back(t.record.command);
        return out;
    }
    const Task* find(const std::string& description) const {
        for (const Task& t : tasks)
            if (t.record.description == description) return &t;
        return nullptr;
    }
};

bool operator==(const Task& a, const Task& b) { return a.record == b.record && a.scripts == b.scripts; }

// One store of the two: its own data folder.
struct Side {
    TempDir dir;
    void use() const { StoreFiles::setDataFolder(dir.path()); }
};

ScheduleRecord task(const std::string& description, const std::string& command, std::int32_t changeDate,
                    std::int32_t changeTime, const std::string& category = "Work") {
    ScheduleRecord r;
    r.user = "ann";
    r.taskType = "Display Message";
    r.category = category;
    r.description = description;
    r.command = command;
    r.scheduleType = "Once";
    r.date = 80000;
    r.time = 360001;
    r.networkUser = "ANN-PC";
    r.lastChangeDate = changeDate;
    r.lastChangeTime = changeTime;
    r.originalId = 7;
    r.message = "message of " + description;
    return r;
}

TodoRecord todo(const std::string& text, std::int32_t changeDate, std::int32_t changeTime,
                const std::string& notes = "") {
    TodoRecord t;
    t.toDo = text;
    t.category = "Home";
    t.priority = 2;
    t.networkUser = "ANN-PC";
    t.lastChangeDate = changeDate;
    t.lastChangeTime = changeTime;
    t.notes = notes;
    return t;
}

int collateKey(void*, int lengthA, const void* x, int lengthB, const void* y) {
    return CaseFold::compare(std::string_view(static_cast<const char*>(x), static_cast<std::size_t>(lengthA)),
                             std::string_view(static_cast<const char*>(y), static_cast<std::size_t>(lengthB)));
}

// Changes a file as another program would, with the store's key order at hand.
void execOn(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(db, StoreConnection::kCollation, SQLITE_UTF8, nullptr, &collateKey);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        UpgradeManager::instance().reset();
        registerTables();
        SyncNames::reset();
    }
    void TearDown() override {
        StoreConnection::closeIdle();
        StoreFiles::setDataFolder({});
    }

    fs::path file() const { return media / "x.SYN"; }

    std::int32_t add(const Side& side, const ScheduleRecord& r, int scripts = 0) {
        side.use();
        Table<ScheduleRecord> schedule(scheduleLayout(), "cm97\\!s");
        Table<ScriptingRecord> scripting(scriptingLayout(), "CM97\\!Script");
        EXPECT_TRUE(openOrCreateTable(schedule, runtime) && openOrCreateTable(scripting, runtime));
        const std::int32_t id = ScheduleWriter::addScheduleWithNextId(schedule, r);
        for (int i = 0; i < scripts; ++i) {
            scripting.clear();
            scripting.record().id = id;
            scripting.record().sequence = i + 1;
            scripting.record().action = "Send Keystrokes";
            scripting.record().keyStrokes = r.command + "/" + std::to_string(i + 1);
            scripting.record().networkUser = r.networkUser;
            EXPECT_EQ(scripting.add(), 0);
        }
        schedule.close();
        scripting.close();
        StoreConnection::closeIdle();
        return id;
    }

    void addTodo(const Side& side, const TodoRecord& t) {
        side.use();
        Table<TodoRecord> todos(todoLayout(), "CM97\\!ToDo");
        ASSERT_TRUE(openOrCreateTable(todos, runtime));
        todos.record() = t;
        EXPECT_EQ(todos.add(), 0);
        todos.close();
        StoreConnection::closeIdle();
    }

    State state(const Side& side) {
        side.use();
        State s;
        Table<ScheduleRecord> schedule(scheduleLayout(), "cm97\\!s");
        Table<ScriptingRecord> scripting(scriptingLayout(), "CM97\\!Script");
        Table<TodoRecord> todos(todoLayout(), "CM97\\!ToDo");
        EXPECT_TRUE(openOrCreateTable(schedule, runtime) && openOrCreateTable(scripting, runtime) &&
                    openOrCreateTable(todos, runtime));
        EXPECT_EQ(schedule.set(keyPlace(ScheduleKey::ID)), 0);
        while (schedule.next() == 0) s.tasks.push_back({schedule.record(), {}});
        for (Task& t : s.tasks) {
            const int key = keyPlace(ScriptingKey::ID);
            scripting.setRange(key, {FieldValue(std::int64_t{t.record.id})});
            EXPECT_EQ(scripting.set(key), 0);
            while (scripting.next() == 0) t.scripts.push_back(scripting.record().keyStrokes);
        }
        EXPECT_EQ(todos.set(keyPlace(TodoKey::ToDo)), 0);
        while (todos.next() == 0) s.todos.push_back(todos.record());
        schedule.close();
        scripting.close();
        todos.close();
        StoreConnection::closeIdle();
        return s;
    }

    SyncCounts sync(const Side& side, SyncDirection direction, const fs::path& path) {
        side.use();
        SyncRun run(direction, runtime);
        EXPECT_TRUE(run.begin(path)) << run.refusal();
        while (!run.step().done) {
        }
        run.finish();
        StoreConnection::closeIdle();
        return run.counts();
    }
    SyncCounts send(const Side& side) { return sync(side, SyncDirection::Send, file()); }
    SyncCounts receive(const Side& side) { return sync(side, SyncDirection::Receive, file()); }

    std::string refusal(const Side& side, const fs::path& path) {
        side.use();
        SyncRun run(SyncDirection::Receive, runtime);
        EXPECT_FALSE(run.begin(path));
        StoreConnection::closeIdle();
        return run.refusal();
    }

    TempDir media;
    Side a, b;
    FakeRuntime runtime;
};

TEST_F(SyncTest, ReceivedTasksTravelWholeUnderNewIdsWithTheirScriptsAndStamps) {
    add(a, task("Backup", "from-a", 80100, 100), 2);
    add(a, task("Report", "from-a", 80100, 100), 0);
    add(a, task("", "blank", 80100, 100, ""), 1);  // in no description-and-category order
    addTodo(a, todo("Call Bob", 80100, 100, "about the roof"));
    add(b, task("Unrelated", "local", 80000, 0), 1);
    add(b, task("Other", "local", 80000, 0), 0);

    const SyncCounts sent = send(a);
    EXPECT_EQ(sent.tasks, 2);
    EXPECT_EQ(sent.scripts, 2);
    EXPECT_EQ(sent.todos, 1);
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));

    const State before = state(a);
    receive(b);
    const State after = state(b);
    ASSERT_EQ(after.tasks.size(), 4u);
    EXPECT_EQ(after.find(""), nullptr);
    const Task* backup = after.find("Backup");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->record.id, 3);  // the highest local ID plus one
    ScheduleRecord expected = before.find("Backup")->record;
    expected.id = backup->record.id;
    EXPECT_EQ(backup->record, expected);  // every field, user and stamps of the sender included
    EXPECT_EQ(backup->scripts, (std::vector<std::string>{"from-a/1", "from-a/2"}));
    EXPECT_TRUE(after.find("Report")->scripts.empty());
    EXPECT_EQ(after.find("Unrelated")->scripts, std::vector<std::string>{"local/1"});
    ASSERT_EQ(after.todos.size(), 1u);
    EXPECT_EQ(after.todos[0], before.todos[0]);
}

// The local copies of one task meet an incoming copy changed at 80100/500.
TEST_F(SyncTest, TheLaterCopyOfATaskWinsAndEqualStampsGoToTheIncomingOne) {
    struct Local {
        std::int32_t date, time;
        std::string category;
    };
    struct Case {
        const char* name;
        std::vector<Local> locals;
        std::vector<std::string> commands;  // the commands left, by ID
    };
    const std::vector<Case> cases = {
        {"no local copy", {}, {"from-a"}},
        {"older local", {{80099, 900, "Work"}}, {"from-a"}},
        {"same day, earlier", {{80100, 499, "Work"}}, {"from-a"}},
        {"equal stamps", {{80100, 500, "Work"}}, {"from-a"}},
        {"newer local", {{80100, 501, "Work"}}, {"local-0"}},
        {"one newer, one older", {{80101, 0, "Work"}, {80000, 0, "Work"}}, {"local-0", "from-a"}},
        // Compared whatever their category, also one sorting before the incoming one.
        {"older local in another category", {{80000, 0, "Aaa"}}, {"from-a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Side from, to;
        add(from, task("Backup", "from-a", 80100, 500), 1);
        for (std::size_t i = 0; i < c.locals.size(); ++i)
            add(to,
                task("Backup", "local-" + std::to_string(i), c.locals[i].date, c.locals[i].time, c.locals[i].category),
                2);
        ScheduleRecord otherType = task("Backup", "other-type", 80000, 0);
        otherType.taskType = "Run Program";
        add(to, otherType, 1);  // another task type is another task
        send(from);
        receive(to);
        const State s = state(to);
        std::vector<std::string> commands = s.commandsOf("Backup");
        std::erase(commands, "other-type");
        EXPECT_EQ(commands, c.commands);
        for (const Task& t : s.tasks)
            EXPECT_EQ(t.scripts.size(), t.record.command == "from-a"       ? 1u
                                        : t.record.command == "other-type" ? 1u
                                                                           : 2u)
                << t.record.command;
    }
}

TEST_F(SyncTest, ReceivingTwiceReplacesTasksAgainButSkipsToDoItems) {
    add(a, task("Backup", "from-a", 80100, 500), 2);
    addTodo(a, todo("Call Bob", 80100, 500));
    send(a);
    receive(b);
    const State once = state(b);
    const SyncCounts again = receive(b);
    const State twice = state(b);
    EXPECT_EQ(again.tasksReplaced, 1);
    EXPECT_EQ(again.todosSkipped, 1);
    ASSERT_EQ(twice.tasks.size(), 1u);
    EXPECT_EQ(twice.tasks[0].record.lastChangeTime, 500);
    EXPECT_EQ(twice.tasks[0].scripts, once.tasks[0].scripts);
    EXPECT_EQ(twice.todos, once.todos);
}

// The local items of one text meet an incoming item changed at 80100/500.
TEST_F(SyncTest, ToDoItemsGiveWayToLocalOnesOfTheSameStampOrLater) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> locals;
        std::vector<std::string> notesLeft;
    };
    const std::vector<Case> cases = {
        {"none", {}, {"incoming"}},
        {"older", {{80100, 499}}, {"incoming"}},
        {"equal", {{80100, 500}}, {"local-0"}},
        {"newer", {{80101, 0}}, {"local-0"}},
        {"older and equal", {{80000, 0}, {80100, 500}}, {"local-1", "incoming"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Side from, to;
        addTodo(from, todo("Call Bob", 80100, 500, "incoming"));
        addTodo(to, todo("call bob", 80000, 0, "other text"));  // a text differing in case is another item
        for (std::size_t i = 0; i < c.locals.size(); ++i)
            addTodo(to, todo("Call Bob", c.locals[i].first, c.locals[i].second, "local-" + std::to_string(i)));
        send(from);
        receive(to);
        std::vector<std::string> notes;
        for (const TodoRecord& t : state(to).todos)
            if (t.toDo == "Call Bob") notes.push_back(t.notes);
        std::sort(notes.begin(), notes.end());
        std::vector<std::string> expected = c.notesLeft;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(notes, expected);
        EXPECT_EQ(state(to).todos.size(), 1 + expected.size());
    }
}

TEST_F(SyncTest, OfTwoEqualIncomingToDoItemsOnlyTheFirstIsAdded) {
    addTodo(a, todo("Call Bob", 80100, 500, "first"));
    addTodo(a, todo("Call Bob", 80100, 500, "second"));
    send(a);
    const SyncCounts counts = receive(b);
    EXPECT_EQ(counts.todos, 1);
    EXPECT_EQ(counts.todosSkipped, 1);
    ASSERT_EQ(state(b).todos.size(), 1u);
    EXPECT_EQ(state(b).todos[0].notes, "first");
}

TEST_F(SyncTest, SendingReplacesAnOldFileEntirely) {
    add(a, task("Old", "from-a", 80100, 0), 1);
    addTodo(a, todo("Old item", 80100, 0));
    send(a);
    execOn(file(), "CREATE TABLE leftover (x)");
    Side c;
    add(c, task("New", "from-c", 80100, 0), 1);
    send(c);
    receive(b);
    const State s = state(b);
    ASSERT_EQ(s.tasks.size(), 1u);
    EXPECT_EQ(s.tasks[0].record.description, "New");
    EXPECT_TRUE(s.todos.empty());
}

TEST_F(SyncTest, AFileLackingATableIsReadWithoutItAndLeftUnchanged) {
    add(a, task("Backup", "from-a", 80100, 0), 2);
    addTodo(a, todo("Call Bob", 80100, 0));
    send(a);
    execOn(file(), "DROP TABLE scr; DROP TABLE todo");
    const std::string bytes = readFile(file());
    receive(b);
    const State s = state(b);
    ASSERT_EQ(s.tasks.size(), 1u);
    EXPECT_TRUE(s.tasks[0].scripts.empty());
    EXPECT_TRUE(s.todos.empty());
    EXPECT_EQ(readFile(file()), bytes);
}

TEST_F(SyncTest, AHostileOrDamagedFileIsRefusedAndChangesNothing) {
    add(a, task("Backup", "from-a", 80100, 500), 1);
    addTodo(a, todo("Call Bob", 80100, 500));
    send(a);
    const std::string good = readFile(file());
    add(b, task("Backup", "local", 80000, 0), 1);
    addTodo(b, todo("Call Bob", 80000, 0));
    const State before = state(b);

    struct Case {
        const char* name;
        std::string sql;     // run on a copy of a good file; empty: the file is text
        std::string reason;  // part of the refusal
    };
    const std::vector<Case> cases = {
        {"not a store", "", "not a sound store file"},
        {"a view", "CREATE VIEW v AS SELECT * FROM s", "carries a view"},
        {"a trigger", "CREATE TRIGGER t AFTER INSERT ON s BEGIN DELETE FROM s; END", "carries a trigger"},
        {"an extra column", "ALTER TABLE s ADD COLUMN Extra TEXT", "does not have the columns"},
        {"a missing column", "ALTER TABLE todo DROP COLUMN Notes", "does not have the columns"},
        {"an unknown table", "CREATE TABLE payload (x)", "unknown table"},
        {"a generated column",
         "ALTER TABLE todo DROP COLUMN Notes; "
         "ALTER TABLE todo ADD COLUMN Notes TEXT AS (printf('%.*c', 4000, 'x'))",
         "generated columns"},
        {"a huge memo", "UPDATE s SET Message = printf('%.*c', 100000, 'x')", "longer or other"},
        {"a long text", "UPDATE scr SET KeyStrokes = printf('%.*c', 256, 'x')", "longer or other"},
        {"text in a number", "UPDATE s SET Date = 'soon'", "longer or other"},
        {"a length hidden behind a NUL", "UPDATE s SET Description = 'a' || char(0) || printf('%.*c', 300, 'x')",
         "longer or other"},
        {"a newer layout", "UPDATE _layouts SET version = 9 WHERE name = 's'", "layout version 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path hostile = media / (std::string(c.name) + ".SYN");
        {
            std::FILE* out = std::fopen(hostile.c_str(), "wb");
            const std::string content = c.sql.empty() ? std::string("just some text, not a store\n") : good;
            std::fwrite(content.data(), 1, content.size(), out);
            std::fclose(out);
        }
        if (!c.sql.empty()) execOn(hostile, c.sql);
        const std::string text = refusal(b, hostile);
        EXPECT_NE(text.find("cannot be received"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(state(b).tasks, before.tasks);
        EXPECT_EQ(state(b).todos, before.todos);
    }
}

// A receive killed in the middle of replacing a task loses no task: the batch in hand rolls
// back whole, the batches before it stay.
TEST_F(SyncTest, AReceiveKilledMidReplaceLosesNothing) {
    constexpr int kTasks = 30;
    for (int i = 0; i < kTasks; ++i) {
        const std::string name = "Task " + std::to_string(100 + i);
        add(a, task(name, "from-a", 80100, 0), 1);
        add(b, task(name, "local", 80000, 0), 3);
    }
    send(a);
    StoreConnection::closeIdle();

    Child child([&](int report, int) {
        b.use();
        FakeRuntime childRuntime;
        SyncRun run(SyncDirection::Receive, childRuntime);
        int replaces = 0;
        // In the second batch, after the local copy is deleted and before its replacement is added.
        run.setReplaceHook([&] {
            if (++replaces == SyncRun::kRecordsPerTick + 3) {
                Child::signal(report);
                raise(SIGKILL);
            }
        });
        if (!run.begin(file())) _exit(2);
        while (!run.step().done) {
        }
        _exit(3);
    });
    ASSERT_TRUE(child.waitFor());
    EXPECT_EQ(child.finish(), -1);  // killed

    const State s = state(b);
    ASSERT_EQ(s.tasks.size(), static_cast<std::size_t>(kTasks));
    int replaced = 0;
    for (const Task& t : s.tasks) {
        EXPECT_EQ(t.scripts.size(), t.record.command == "from-a" ? 1u : 3u) << t.record.description;
        replaced += t.record.command == "from-a";
    }
    EXPECT_EQ(replaced, SyncRun::kRecordsPerTick);

    receive(b);
    for (const Task& t : state(b).tasks) EXPECT_EQ(t.record.command, "from-a");
}

class SynchronizerTest : public SyncTest {
protected:
    std::unique_ptr<ProgressView> view() { return std::make_unique<RecordingProgressView>(log); }

    FakeTimers timers;
    std::shared_ptr<RecordingProgressView::Log> log = std::make_shared<RecordingProgressView::Log>();
    std::optional<SyncOutcome> outcome;
};

TEST_F(SynchronizerTest, SendAsksForAFileAndRunsTwentyFiveRecordsATick) {
    for (int i = 0; i < 30; ++i) add(a, task("Task " + std::to_string(i), "from-a", 80100, 0));
    addTodo(a, todo("Call Bob", 80100, 0));
    a.use();
    Synchronizer sync(runtime, timers, [this] { return view(); });
    runtime.answerFileDialog((media / "out").string() + "\\!s");
    sync.syncSend([this](const SyncOutcome& o) { outcome = o; });
    ASSERT_EQ(runtime.fileDialogs.size(), 1u);
    EXPECT_EQ(runtime.fileDialogs[0].title, "File to Send to...");
    EXPECT_EQ(runtime.fileDialogs[0].filter, "Synchronization Files|*.SYN");
    EXPECT_EQ(runtime.fileDialogs[0].fileName, "SyncSch.syn");
    EXPECT_EQ(runtime.fileDialogs[0].mode, FileDialogMode::Save);
    ASSERT_TRUE(sync.running());
    timers.fireNext();
    EXPECT_TRUE(sync.running());
    timers.fireNext();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->counts.tasks, 30);
    EXPECT_EQ(outcome->counts.todos, 1);
    EXPECT_EQ(log->events.front(), "caption:Processing Records");
    EXPECT_EQ(log->percentTexts().back(), "Process Completed");
    const std::string sent = (media / "out.SYN").string();
    EXPECT_EQ(SyncNames::schedule(), sent + "\\!s");
    EXPECT_EQ(SyncNames::scripting(), sent + "\\!scr");
    EXPECT_EQ(SyncNames::todo(), sent + "\\!todo");
    EXPECT_EQ(SyncNames::lastFile(), sent);

    // The next run offers that file; a cancelled dialog touches nothing.
    runtime.answerFileDialog(std::nullopt);
    outcome.reset();
    sync.syncReceive([this](const SyncOutcome& o) { outcome = o; });
    EXPECT_EQ(runtime.fileDialogs[1].title, "File to Receive from...");
    EXPECT_EQ(runtime.fileDialogs[1].fileName, sent);
    EXPECT_EQ(runtime.fileDialogs[1].mode, FileDialogMode::Open);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ran);
}

TEST_F(SynchronizerTest, CancelStopsTheSchedulePassButTheToDoPassRuns) {
    for (int i = 0; i < 30; ++i) add(a, task("Task " + std::to_string(i), "from-a", 80100, 0));
    addTodo(a, todo("Call Bob", 80100, 0));
    a.use();
    Synchronizer sync(runtime, timers, [this] { return view(); });
    sync.run(SyncDirection::Send, file(), [this](const SyncOutcome& o) { outcome = o; });
    timers.fireNext();
    log->pressCancel();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->cancelled);
    EXPECT_EQ(outcome->counts.tasks, SyncRun::kRecordsPerTick);
    EXPECT_EQ(outcome->counts.todos, 1);
}

TEST_F(SynchronizerTest, AnEmptyScheduleOpensNoProgressWindowAndStillSendsToDoItems) {
    addTodo(a, todo("Call Bob", 80100, 0));
    a.use();
    Synchronizer sync(runtime, timers, [this] { return view(); });
    sync.run(SyncDirection::Send, file(), [this](const SyncOutcome& o) { outcome = o; });
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(outcome->counts.todos, 1);
    receive(b);
    EXPECT_EQ(state(b).todos.size(), 1u);
}

TEST_F(SynchronizerTest, ARefusedFileIsShownInABox) {
    a.use();
    Synchronizer sync(runtime, timers, [this] { return view(); });
    sync.run(SyncDirection::Receive, media / "missing.SYN", [this](const SyncOutcome& o) { outcome = o; });
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ran);
    ASSERT_EQ(runtime.boxes().size(), 1u);
    EXPECT_EQ(runtime.lastBox().request.title, "Synchronize");
    EXPECT_NE(runtime.lastBox().request.text.find("cannot be received: there is no such file"), std::string::npos);
}

}  // namespace
}  // namespace cm::test
