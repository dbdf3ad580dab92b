#include "cli/todo_commands.h"

#include <charconv>
#include <optional>

#include "base/ascii.h"
#include "base/fixed_text.h"
#include "base/picture.h"
#include "cli/task_commands.h"
#include "cli/terminal_runtime.h"
#include "organizer/todo_form.h"
#include "organizer/todo_list.h"
#include "ports/clock.h"
#include "ports/settings.h"
#include "store/store_error.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/tables/table_catalog.h"
#include "store/tables/todo_record.h"

namespace cm {

namespace {

using cli::fail;
using Field = TodoForm::Field;

constexpr std::string_view kUsage = "usage: todo list | todo add FIELD=VALUE... | todo done N | todo delete N";
constexpr std::string_view kFields = "ToDo, Priority, Category, Done, Notes, Resolution";
constexpr std::string_view kTimePicture = "t1";

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

std::optional<std::int64_t> itemNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end || value <= 0) return std::nullopt;
    return value;
}

// One line an item: its number, done mark, priority, category, text and completion, by tabs.
int listItems(Table<TodoRecord>& todo) {
    const Picture time = Picture::compile(kTimePicture);
    std::string out;
    if (todo.set(keyPlace(TodoKey::Done)) == StoreCode::kOk) {
        while (todo.next() == StoreCode::kOk) {
            const TodoRecord& r = todo.record();
            out += std::to_string(todo.recordNumber()) + '\t' + (r.done ? "x" : "-") + '\t' +
                   std::to_string(r.priority) + '\t' + r.category + '\t' + r.toDo + '\t' +
                   cli::isoDate(r.completionDate) + '\t' + time.formatTime(r.completionTime) + '\n';
        }
    }
    if (todo.lastError().code != StoreCode::kNoRecord)
        return fail("the to-do list cannot be read: " + todo.lastError().text);
    std::fputs(out.c_str(), stdout);
    return 0;
}

std::optional<Field> fieldNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Field> kNames[] = {
        {"ToDo", Field::ToDo}, {"Priority", Field::Priority}, {"Category", Field::Category}, {"Done", Field::Done}};
    if (ascii::startsWithNoCase(name, "TDO:")) name.remove_prefix(4);
    for (const auto& [n, f] : kNames)
        if (ascii::equalNoCase(n, name)) return f;
    return std::nullopt;
}

int addItem(const std::vector<std::string>& assignments, const Settings& settings, Runtime& runtime) {
    SystemClock clock;
    std::optional<TodoRecord> lastSaved;
    TodoForm form(FormMode::Insert, 0, {}, runtime, clock, settings, lastSaved);
    if (!form.open()) return TerminalRuntime::kFailureStatus;
    for (const std::string& arg : assignments) {
        const auto eq = arg.find('=');
        if (eq == std::string::npos) return fail("expected FIELD=VALUE, got \"" + arg + "\"");
        const std::string name = arg.substr(0, eq);
        const std::string value = arg.substr(eq + 1);
        const bool memo = ascii::equalNoCase(name, "Notes") || ascii::equalNoCase(name, "Resolution") ||
                          ascii::equalNoCase(name, "TDO:Notes") || ascii::equalNoCase(name, "TDO:Resolution");
        if (std::string error = cli::refuseControlCharacters(value, name, memo); !error.empty()) return fail(error);
        if (memo) {
            const bool notes = ascii::equalNoCase(name, "Notes") || ascii::equalNoCase(name, "TDO:Notes");
            const std::size_t limit = notes ? TodoForm::kNotesSize : TodoForm::kResolutionSize;
            if (value.size() > limit) return fail(name + " is longer than " + std::to_string(limit) + " bytes");
            notes ? form.setNotes(value) : form.setResolution(value);
            continue;
        }
        const std::optional<Field> field = fieldNamed(name);
        if (!field) return fail("unknown field \"" + name + "\" (the fields are " + std::string(kFields) + ")");
        if (*field == Field::Done) {
            if (value != "0" && value != "1") return fail("Done is 0 or 1");
            form.setDone(value == "1");
            continue;
        }
        const int width = form.maxLength(*field);
        if (FixedText::characterCount(value) > static_cast<std::size_t>(width))
            return fail(name + " is longer than " + std::to_string(width) + " characters");
        form.setText(*field, value);
    }
    if (FixedText::trimTrailingBlanks(form.text(Field::ToDo)).empty()) return fail("ToDo is blank");
    if (form.ok() != SaveOutcome::Saved) {
        if (form.badField() == Field::Category)
            return fail("the category \"" + form.text(Field::Category) + "\" is not in the category list");
        return TerminalRuntime::kFailureStatus;
    }
    std::printf("%lld\n", static_cast<long long>(form.recordNumber()));
    return 0;
}

int markDone(Table<TodoRecord>& todo, std::int64_t number) {
    if (todo.getByNumber(number) != StoreCode::kOk)
        return fail("no to-do item has the number " + std::to_string(number));
    if (todo.record().done) return 0;
    SystemClock clock;
    TodoList::turnOver(todo.record(), clock.current());
    if (todo.put() != StoreCode::kOk) return fail("the item cannot be written: " + todo.lastError().text);
    return 0;
}

int deleteItem(Table<TodoRecord>& todo, std::int64_t number, const Settings& settings, Runtime& runtime) {
    if (todo.getByNumber(number) != StoreCode::kOk)
        return fail("no to-do item has the number " + std::to_string(number));
    SystemClock clock;
    std::optional<TodoRecord> lastSaved;
    TodoForm form(FormMode::Delete, number, {}, runtime, clock, settings, lastSaved);
    if (!form.open()) return TerminalRuntime::kFailureStatus;
    return form.ok() == SaveOutcome::Saved ? 0 : TerminalRuntime::kFailureStatus;
}

}  // namespace

void printTodoUsage(std::FILE* out) {
    std::fprintf(out,
                 "  todo list               the to-do items, not done first, by priority: number, done (x),\n"
                 "                          priority, category, text, completion date and time, by tabs\n"
                 "  todo add FIELD=VALUE... add an item (fields ToDo, Priority 1-10, Category, Done 0/1, Notes,\n"
                 "                          Resolution; priority 5 and \"General\" unless given); print its number\n"
                 "  todo done N             mark item N done, stamping its completion\n"
                 "  todo delete N           delete item N\n");
}

int runTodoCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder) {
    const bool list = args.size() == 1 && args[0] == "list";
    const bool add = args.size() >= 2 && args[0] == "add";
    const bool done = args.size() == 2 && args[0] == "done";
    const bool remove = args.size() == 2 && args[0] == "delete";
    if (!list && !add && !done && !remove) return fail(std::string(kUsage));
    std::optional<std::int64_t> number;
    if (done || remove) {
        number = itemNumber(args[1]);
        if (!number) return fail("the item number \"" + args[1] + "\" is not a whole number above 0");
    }

    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;
    FormTerminalRuntime runtime({});
    Table<TodoRecord> todo(todoLayout(), declared("Todo"));
    if (!cli::openTable(todo, runtime)) return TerminalRuntime::kFailureStatus;
    Settings settings;
    settings.userId = cli::networkUser(runtime);
    int status = 0;
    if (list) {
        status = listItems(todo);
    } else if (add) {
        status = addItem(std::vector<std::string>(args.begin() + 1, args.end()), settings, runtime);
    } else if (done) {
        status = markDone(todo, *number);
    } else {
        status = deleteItem(todo, *number, settings, runtime);
    }
    todo.close();
    return status;
}

}  // namespace cm
