#include "cli/task_commands.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <set>
#include <system_error>
#include <cstdio>
#include <tuple>
#include <vector>

#include "base/ascii.h"
#include "base/date.h"
#include "base/fixed_text.h"
#include "base/time_of_day.h"
#include "cli/task_fields.h"
#include "cli/terminal_runtime.h"
#include "engine/holiday_calendar.h"
#include "engine/recurrence.h"
#include "engine/schedule_writer.h"
#include "engine/task_deleter.h"
#include "ports/clock.h"
#include "ports/settings.h"
#include "schedule/schedule_form.h"
#include "schedule/schedule_list.h"
#include "shell/settings_store.h"
#include "store/change_stamp.h"
#include "store/schedule_cascade.h"
#include "store/store_connection.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/transaction.h"
#include "store/tables/configuration_record.h"
#include "store/tables/holiday_record.h"
#include "store/tables/link_record.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace fs = std::filesystem;

namespace cli {

int fail(const std::string& message) {
    std::fprintf(stderr, "chronomate-cli: %s\n", message.c_str());
    return TerminalRuntime::kFailureStatus;
}

std::string networkUser(Runtime& runtime) {
    Table<ConfigurationRecord> configuration(configurationLayout(),
                                             std::string(findTable("Configuration")->declaredName));
    std::string user;
    if (cli::openTable(configuration, runtime)) {
        SettingsStore settings(configuration, runtime, {StoreFiles::dataFolder(), {}});
        user = std::string(FixedText::trimTrailingBlanks(settings.getSetting("UserID")));
        configuration.close();
    }
    if (user.empty()) user = systemLoginName().value_or("");
    return user;
}

namespace {

std::optional<int> digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    return value;
}

std::string padded(long value, int width) {
    std::string text = std::to_string(value);
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

}  // namespace

std::string refuseControlCharacters(std::string_view text, std::string_view what, bool allowLineBreaks) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool lineBreak = c == '\n' || c == '\r' || c == '\t';
        // C1 controls are U+0080..U+009F: 0xC2 followed by 0x80..0x9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if ((c < 0x20 && !(allowLineBreaks && lineBreak)) || c == 0x7F || c1)
            return std::string(what) + " holds a control character" +
                   (allowLineBreaks ? "" : " (line breaks and tabs included)");
    }
    return {};
}

std::optional<std::int32_t> parseIsoDate(std::string_view text) {
    if (text.empty()) return Date::kNone;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = digits(text.substr(0, 4));
    const auto m = digits(text.substr(5, 2));
    const auto d = digits(text.substr(8, 2));
    if (!y || !m || !d) return std::nullopt;
    const std::int32_t date = Date::fromYmd(*y, *m, *d);
    if (date == Date::kNone) return std::nullopt;
    return date;
}

std::string isoDate(std::int32_t date) {
    if (date == Date::kNone) return {};
    const YearMonthDay ymd = Date::toYmd(date);
    return padded(ymd.year, 4) + '-' + padded(ymd.month, 2) + '-' + padded(ymd.day, 2);
}

bool prepareStore(const fs::path& dataFolder) {
    StoreFiles::setDataFolder(dataFolder);
    registerTables();
    const fs::path file = StoreFiles::locate(StoreFiles::kStoreFile);
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    StoreError error;
    if (!StoreConnection::open(file, false, error)) {
        fail("the store " + file.string() + " cannot be read: " + error.text);
        return false;
    }
    return true;
}

bool openTable(TableHandle& table, Runtime& runtime) {
    if (openOrCreateTable(table, runtime)) return true;
    fail("the " + table.layout().table + " table cannot be opened: " + table.lastError().text);
    return false;
}

}  // namespace cli

namespace {

using cli::fail;
using cli::fieldValue;
using cli::flagGroups;
using cli::listTime;
using cli::newTask;
using cli::parseId;
using cli::parseInteger;
using cli::setField;

constexpr int kDefaultOccurrences = 10;

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

// The task tables of the store, opened for one command.
struct TaskTables {
    Table<ScheduleRecord> schedule{scheduleLayout(), declared("Schedule")};
    Table<ScriptingRecord> scripting{scriptingLayout(), declared("Scripting")};
    Table<LinkRecord> links{linkLayout(), declared("Link")};
    Table<HolidayRecord> holidays{holidaysLayout(), declared("Holidays")};

    // list reads the Schedule table alone; the others open only for the commands that use them.
    bool open(Runtime& runtime, bool scheduleOnly = false) {
        if (scheduleOnly) return cli::openTable(schedule, runtime);
        for (TableHandle* t : {static_cast<TableHandle*>(&schedule), static_cast<TableHandle*>(&scripting),
                               static_cast<TableHandle*>(&links), static_cast<TableHandle*>(&holidays)})
            if (!cli::openTable(*t, runtime)) return false;
        return true;
    }
    ~TaskTables() {
        schedule.close();
        scripting.close();
        links.close();
        holidays.close();
    }

    // The task into the schedule buffer; an error message when there is none.
    std::string read(std::int32_t id) {
        schedule.record().id = id;
        if (schedule.get(keyPlace(ScheduleKey::ID)) == StoreCode::kOk) return {};
        if (schedule.lastError().code == StoreCode::kNotFound) return "no task has the ID " + std::to_string(id);
        return "task " + std::to_string(id) + " cannot be read: " + schedule.lastError().text;
    }
};

int addTask(const std::vector<std::string>& args, const fs::path& dataFolder) {
    if (args.empty()) return fail("usage: add FIELD=VALUE...");
    const Layout& layout = scheduleLayout();
    SystemClock clock;
    TerminalRuntime runtime;
    ScheduleRecord task = newTask(clock.current());
    std::vector<std::pair<const FieldDef*, std::string>> given;
    for (const std::string& arg : args) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos) return fail("expected FIELD=VALUE, got \"" + arg + "\"");
        const int index = layout.fieldIndex(arg.substr(0, eq));
        if (index < 0) return fail("unknown field \"" + arg.substr(0, eq) + "\"");
        given.emplace_back(&layout.fields[static_cast<std::size_t>(index)], arg.substr(eq + 1));
    }
    for (const auto& group : flagGroups()) {
        const bool named = std::any_of(given.begin(), given.end(), [&group](const auto& g) {
            return std::find(group.begin(), group.end(), g.first->name) != group.end();
        });
        if (!named) continue;
        for (const std::string_view name : group)
            layout.fields[static_cast<std::size_t>(layout.fieldIndex(name))].setInt(&task, 0);
    }
    for (const auto& [field, value] : given)
        if (const std::string error = setField(*field, value, task); !error.empty()) return fail(error);
    // The store numbers the task; an ID, link or first identity shown by "show" belongs to
    // the task it came from.
    task.id = 0;
    task.originalId = 0;
    task.exceptionLink = 0;
    if (FixedText::equal(task.taskType, TaskType::kNone)) task.time = ScheduleForm::kNoneTime;
    ScheduleForm::checkDateFits(task, runtime);
    ScheduleForm::clearWarningAfterTask(task, runtime);

    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;
    Settings settings;
    settings.userId = cli::networkUser(runtime);
    TaskTables tables;
    if (!tables.open(runtime)) return TerminalRuntime::kFailureStatus;

    // The task form's own save: the number reserved, the stamps, the exceptions and their copy.
    // Here they commit together or not at all: a parallel writer waits its turn, and a crash
    // leaves no half-written task.
    ScheduleForm form({FormMode::Insert, 0, 0}, runtime, clock, nullptr, settings, {});
    Transaction transaction({&tables.schedule, &tables.scripting, &tables.links});
    if (!transaction.begin()) return fail("the task cannot be added: " + transaction.lastError().text);
    if (!form.open()) return fail("the task cannot be added");
    const std::int32_t id = form.task().id;
    form.task() = task;
    form.task().id = id;
    if (form.ok() != SaveOutcome::Saved) return fail("the task cannot be saved");
    if (!transaction.commit()) return fail("the task cannot be saved: " + transaction.lastError().text);
    std::printf("%d\n", id);
    return 0;
}

// A stored text fit for one line of a terminal, onto out: texts saved elsewhere (the desktop,
// an import) may hold control characters, which become blanks here.
void appendPrintable(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.append(text);
    for (std::size_t i = start; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x20 || c == 0x7F)
            out[i] = ' ';
        else if (c == 0xC2 && i + 1 < out.size() && (static_cast<unsigned char>(out[i + 1]) & 0xE0) == 0x80)
            out.replace(i, 2, " ");
    }
}

// History copies are the completed records the monitor leaves of each run.
void appendTaskLine(std::string& out, const ScheduleRecord& task) {
    out += std::to_string(task.id);
    out += '\t';
    out += cli::isoDate(task.date);
    out += '\t';
    out += listTime(task.time);
    for (const std::string_view text :
         {std::string_view(task.taskType), std::string_view(task.scheduleType), std::string_view(task.description)}) {
        out += '\t';
        appendPrintable(out, text);
    }
    if (task.completed) out += "\thistory";
    out += '\n';
}

int listTasks(TaskTables& tables, bool history) {
    Table<ScheduleRecord>& schedule = tables.schedule;
    // The monitor's order: enabled by due moment, then the disabled ones and history, as
    // SCH:KeyDateEnabled has them; the tasks that key leaves out (enabled, with neither date nor
    // time) come last by ID. One read of the table in record order; the order is made here.
    struct Line {
        std::int64_t outsideDueKey, disabled, date, time, id, rec;
        std::size_t offset, length;  // in texts
    };
    std::vector<Line> lines;
    std::string texts;
    schedule.readFieldsOnly({"SCH:ID", "SCH:Date", "SCH:Time", "SCH:TaskType", "SCH:ScheduleType", "SCH:Description",
                             "SCH:Completed", "SCH:Disabled"});
    const int code = schedule.scanInRecordOrder([&] {
        const ScheduleRecord& task = schedule.record();
        if (task.completed && !history) return true;
        const bool inDueKey = task.disabled != 0 || task.date != 0 || task.time != 0;
        const std::size_t offset = texts.size();
        appendTaskLine(texts, task);
        // Within the due key the record number breaks ties, as the key's index does.
        lines.push_back({inDueKey ? 0 : 1, task.disabled, task.date, task.time, inDueKey ? 0 : task.id,
                         schedule.recordNumber(), offset, texts.size() - offset});
        return true;
    });
    if (code != StoreCode::kOk) return fail("the tasks cannot be read: " + schedule.lastError().text);
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return std::tie(a.outsideDueKey, a.disabled, a.date, a.time, a.id, a.rec) <
               std::tie(b.outsideDueKey, b.disabled, b.date, b.time, b.id, b.rec);
    });
    std::string out;
    out.reserve(texts.size());
    for (const Line& line : lines) out.append(texts, line.offset, line.length);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The rows one tab of the schedule list shows: its key walked within its range, in its order.
int listTab(TaskTables& tables, std::string_view keyName, std::vector<FieldValue> range) {
    Table<ScheduleRecord>& schedule = tables.schedule;
    const int key = schedule.keyIndex(keyName);
    schedule.setRange(key, std::move(range));
    std::string out;
    if (schedule.set(key) != StoreCode::kOk) return fail("the tasks cannot be read: " + schedule.lastError().text);
    while (schedule.next() == StoreCode::kOk) appendTaskLine(out, schedule.record());
    if (schedule.lastError().code != StoreCode::kNoRecord)
        return fail("the tasks cannot be read: " + schedule.lastError().text);
    schedule.clearRange();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int showTask(TaskTables& tables, std::int32_t id) {
    if (const std::string error = tables.read(id); !error.empty()) return fail(error);
    const ScheduleRecord& task = tables.schedule.record();
    std::string out;
    for (const bool memo : {false, true})
        for (const FieldDef& field : scheduleLayout().fields)
            if ((field.type == FieldType::Memo) == memo) out += field.name + '=' + fieldValue(field, task) + '\n';
    std::fputs(out.c_str(), stdout);
    return 0;
}

int deleteTask(TaskTables& tables, std::int32_t id) {
    if (const std::string error = tables.read(id); !error.empty()) return fail(error);
    StoreError error;
    if (deleteScheduleCascade(tables.schedule, tables.scripting, tables.links, id, error) != 0)
        return fail("task " + std::to_string(id) + " cannot be deleted: " + error.text);
    return 0;
}

// The simulated clock of "occurrences": set to each moment at which the monitor would act.
class SimulatedClock final : public Clock {
public:
    Moment current() const override { return m_now; }
    void set(Moment now) { m_now = now; }

private:
    Moment m_now;
};

// A store file of its own in a fresh temporary folder, removed with everything in it.
class ScratchStore {
public:
    ScratchStore() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "chronomate-occurrences-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) m_folder = pattern;
    }
    ~ScratchStore() {
        for (TableHandle* t : tables()) t->close();
        StoreConnection::closeIdle();
        std::error_code ec;
        if (!m_folder.empty()) fs::remove_all(m_folder, ec);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    bool open(StoreError& error) {
        if (m_folder.empty()) {
            error = StoreError::make(StoreCode::kFileSystem, "no temporary folder could be made");
            return false;
        }
        const std::string file = (m_folder / StoreFiles::kStoreFile).string();
        schedule.setName(file + "\\!s");
        scripting.setName(file + "\\!Script");
        links.setName(file + "\\!Link");
        for (TableHandle* t : tables()) {
            if (t->create() != StoreCode::kOk || t->open() != StoreCode::kOk) {
                error = t->lastError();
                return false;
            }
        }
        return true;
    }

    Table<ScheduleRecord> schedule{scheduleLayout()};
    Table<ScriptingRecord> scripting{scriptingLayout()};
    Table<LinkRecord> links{linkLayout()};

private:
    std::vector<TableHandle*> tables() { return {&schedule, &scripting, &links}; }
    fs::path m_folder;
};

std::optional<int> occurrenceCount(const std::vector<std::string>& args, std::string& error) {
    int count = kDefaultOccurrences;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "-n" || i + 1 == args.size()) {
            error = "usage: occurrences ID [-n N]";
            return std::nullopt;
        }
        const auto n = parseInteger(args[++i], 1, 100000);
        if (!n) {
            error = "bad count \"" + args[i] + "\": expected a number from 1 to 100000";
            return std::nullopt;
        }
        count = static_cast<int>(*n);
    }
    return count;
}

// The monitor's handling of the task, replayed on a scratch store that holds a copy of it
// (and of the one-time copy it links, which falls due on its own) with the holidays in memory.
// Every occurrence is handled one second after it falls due, so the missed-run rules never
// apply; the questions are the user's to answer and do not move the next occurrence. An
// occurrence passes without action only through SCH:SkipNextTime.
int listOccurrences(TaskTables& tables, std::int32_t id, int count, Runtime& runtime) {
    if (const std::string error = tables.read(id); !error.empty()) return fail(error);
    std::vector<ScheduleRecord> rows{tables.schedule.record()};
    if (rows[0].exceptionLink != 0 && tables.read(rows[0].exceptionLink).empty()) {
        const ScheduleRecord& copy = tables.schedule.record();
        if (Recurrence::kindOf(copy) == Recurrence::Kind::Once && !copy.completed) rows.push_back(copy);
    }
    MemoryHolidayCalendar holidays;
    if (tables.holidays.set(keyPlace(HolidayKey::HolidayDate)) == StoreCode::kOk)
        while (tables.holidays.next() == StoreCode::kOk) holidays.add(tables.holidays.record());
    if (tables.holidays.lastError().code != StoreCode::kNoRecord)
        return fail("the holidays cannot be read: " + tables.holidays.lastError().text);

    ScratchStore scratch;
    StoreError error;
    if (!scratch.open(error)) return fail("no scratch store for the simulation: " + error.text);
    for (ScheduleRecord& row : rows) {
        // History copies change no due moment; leaving them out keeps the scratch store small.
        row.noHistory = 1;
        scratch.schedule.record() = row;
        if (scratch.schedule.add() != StoreCode::kOk)
            return fail("no scratch store for the simulation: " + scratch.schedule.lastError().text);
    }
    SimulatedClock clock;
    StoreTaskDeleter deleter(scratch.schedule, scratch.scripting, scratch.links);
    ScheduleWriter writer(scratch.schedule, scratch.scripting, deleter, holidays, clock, runtime);
    const int dueKey = keyPlace(ScheduleKey::DateEnabled);
    std::string out;
    std::map<std::int32_t, Moment> handledAt;
    for (int handled = 0; handled < count; ++handled) {
        if (scratch.schedule.set(dueKey) != StoreCode::kOk || scratch.schedule.next() != StoreCode::kOk) break;
        const ScheduleRecord due = scratch.schedule.record();
        if (due.disabled) break;
        // A task held on the calendar's last moment comes back there: it has no later occurrence.
        const auto before = handledAt.find(due.id);
        if (before != handledAt.end() && compareMoments(Moment{due.date, due.time}, before->second) <= 0) break;
        handledAt[due.id] = Moment{due.date, due.time};
        out += cli::isoDate(due.date) + ' ' + listTime(due.time);
        if (due.skipNextTime) out += " skipped";
        if (due.id != id) out += " copy";
        out += '\n';
        clock.set(Moment{due.date, due.time}.plusHundredths(Time::kOneSecond));
        if (!writer.rescheduleAfterRun(DueMoment::of(due), false))
            return fail("the simulation could not reschedule the task: " + writer.lastError().text);
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

std::string cli::listLine(const ScheduleRecord& task) {
    std::string line;
    appendTaskLine(line, task);
    return line;
}

bool isTaskCommand(std::string_view command) {
    return command == "add" || command == "list" || command == "show" || command == "delete" ||
           command == "occurrences";
}

void printTaskUsage(std::FILE* out) {
    std::fprintf(out,
                 "  add FIELD=VALUE...      add a task and print its ID; FIELD is a Schedule field (\"SCH:\"\n"
                 "                          optional, any case), dates yyyy-mm-dd, times HH:MM[:SS]; choice\n"
                 "                          fields take their option texts in any case; naming one weekday\n"
                 "                          (or ordinal) flag clears the others not named\n"
                 "  list [--history]        one line per task: ID, date, time, task type, schedule type,\n"
                 "                          description; --history adds the history copies of past runs,\n"
                 "                          marked \"history\" in a seventh column\n"
                 "  list --day DATE         the tasks of one day (yyyy-mm-dd) by time, as the schedule list's\n"
                 "                          day tab shows them, history copies included\n"
                 "  list --category NAME    the tasks of one category by description (capitals aside)\n"
                 "  show ID                 every field of a task as SCH:Name=value, fit to give back to add\n"
                 "  delete ID               delete a task with its script and links\n"
                 "  occurrences ID [-n N]   the next N (default 10) moments the monitor would handle the task;\n"
                 "                          stores nothing\n");
}

int runTaskCommand(std::string_view command, const std::vector<std::string>& args, const fs::path& dataFolder) {
    if (command == "add") return addTask(args, dataFolder);

    std::optional<std::int32_t> id;
    int count = 0;
    bool history = false;
    std::string tabKey;
    std::vector<FieldValue> tabRange;
    if (command == "list") {
        history = args.size() == 1 && args[0] == "--history";
        const bool tab = args.size() == 2 && (args[0] == "--day" || args[0] == "--category");
        if (!args.empty() && !history && !tab)
            return fail("usage: list [--history | --day yyyy-mm-dd | --category NAME]");
        if (tab && args[0] == "--day") {
            const auto day = cli::parseIsoDate(args[1]);
            if (!day || *day == 0) return fail("bad date \"" + args[1] + "\": expected yyyy-mm-dd");
            tabKey = ScheduleList::kDateKey;
            tabRange = {FieldValue(std::int64_t{*day})};
        } else if (tab) {
            if (const std::string error = cli::refuseControlCharacters(args[1], "the category"); !error.empty())
                return fail(error);
            if (args[1].size() > ScheduleForm::kTextWidth)
                return fail("bad category \"" + args[1] + "\": at most 20 characters");
            tabKey = ScheduleList::kCategoryKey;
            tabRange = {FieldValue(args[1])};
        }
    } else {
        const std::string usage = "usage: " + std::string(command) + (command == "occurrences" ? " ID [-n N]" : " ID");
        if (args.empty() || (command != "occurrences" && args.size() != 1)) return fail(usage);
        id = parseId(args[0]);
        if (!id) return fail("bad task ID \"" + args[0] + "\": expected a positive whole number");
        if (command == "occurrences") {
            std::string error;
            const auto n = occurrenceCount(args, error);
            if (!n) return fail(error);
            count = *n;
        }
    }

    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;
    TerminalRuntime runtime;
    TaskTables tables;
    if (!tables.open(runtime, command == "list")) return TerminalRuntime::kFailureStatus;
    if (command == "list" && !tabKey.empty()) return listTab(tables, tabKey, std::move(tabRange));
    if (command == "list") return listTasks(tables, history);
    if (command == "show") return showTask(tables, *id);
    if (command == "delete") return deleteTask(tables, *id);
    return listOccurrences(tables, *id, count, runtime);
}

}  // namespace cm
