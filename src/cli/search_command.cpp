#include "cli/search_command.h"

#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "cli/task_commands.h"
#include "cli/task_fields.h"
#include "cli/terminal_runtime.h"
#include "schedule/schedule_scan.h"
#include "schedule/search_marks.h"
#include "schedule/search_services.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"
#include "store/tables/tag_file_record.h"

namespace cm {

namespace {

using Op = SearchOperator;

constexpr std::string_view kRangeSeparator = "..";
constexpr int kBatch = 1000;

struct OperatorWord {
    std::string_view word;
    std::int16_t op;
};
constexpr OperatorWord kWords[] = {
    {"=", Op::kEqual},
    {"!=", Op::kNotEqual},
    {"<", Op::kLess},
    {"<=", Op::kLessOrEqual},
    {">", Op::kGreater},
    {">=", Op::kGreaterOrEqual},
    {"between", Op::kBetween},
    {"outside", Op::kOutside},
    {"contains", Op::kContains},
    {"!contains", Op::kNotContains},
    {"begins", Op::kBeginsWith},
    {"ends", Op::kEndsWith},
    {"blank", Op::kBlank},
    {"!blank", Op::kNotBlank},
    {"like", Op::kLike},
};

std::optional<int> searchField(std::string_view name) {
    const int index = scheduleLayout().fieldIndex(name);
    if (index < 0) return std::nullopt;
    for (std::size_t i = 0; i < kSearchFields.size(); ++i)
        if (scheduleLayout().fieldIndex(kSearchFields[i].name) == index) return static_cast<int>(i);
    return std::nullopt;
}

// The operator a word names, as the field's kind offers it; the message's "contains" is its own.
std::optional<std::int16_t> searchOperator(std::string_view word, SearchKind kind) {
    for (const OperatorWord& w : kWords) {
        if (!ascii::equalNoCase(word, w.word)) continue;
        std::int16_t op = w.op;
        if (kind == SearchKind::Message && op == Op::kContains) op = Op::kMessageContains;
        if (kind == SearchKind::Message && op == Op::kNotContains) op = Op::kMessageNotContains;
        for (const std::int16_t offered : SearchServices::operatorsFor(kind))
            if (offered == op) return op;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string words() {
    std::string out;
    for (const OperatorWord& w : kWords) out += (out.empty() ? "" : ", ") + std::string(w.word);
    return out;
}

}  // namespace

void printSearchUsage(std::FILE* out) {
    std::fprintf(out,
                 "  search [--select] FIELD OP VALUE...\n"
                 "                          the tasks whose fields all meet the criteria, printed as list\n"
                 "                          prints them; OP is = != < <= > >= between outside contains\n"
                 "                          !contains begins ends blank !blank like; a range's VALUE is\n"
                 "                          LOW..HIGH; --select also marks them for the \"Selected\" tab\n");
}

int runSearchCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder) {
    std::size_t first = 0;
    const bool select = !args.empty() && args[0] == "--select";
    if (select) first = 1;
    const std::size_t count = args.size() - first;
    if (count == 0 || count % 3 != 0) return cli::fail("usage: search [--select] FIELD OP VALUE [FIELD OP VALUE...]");

    const auto& fields = scheduleLayout().fields;
    ScheduleRecord values;
    std::array<std::int16_t, kSearchFieldCount> operators{};
    std::map<int, SecondValue> seconds;
    for (std::size_t i = first; i < args.size(); i += 3) {
        const std::string& name = args[i];
        const std::string& word = args[i + 1];
        std::string value = args[i + 2];
        const auto field = searchField(name);
        if (!field) return cli::fail("\"" + name + "\" is not a field the search takes");
        const SearchField& f = kSearchFields[static_cast<std::size_t>(*field)];
        const auto op = searchOperator(word, f.kind);
        if (!op)
            return cli::fail("bad operator \"" + word + "\" for " + std::string(f.name) + ": expected one of " +
                             words());
        if (const std::string error = cli::refuseControlCharacters(value, "the value"); !error.empty())
            return cli::fail(error);
        const FieldDef& def = fields[static_cast<std::size_t>(scheduleLayout().fieldIndex(f.name))];
        if (Op::isRange(*op)) {
            const auto dots = value.find(kRangeSeparator);
            if (dots == std::string::npos) return cli::fail("a range for " + std::string(f.name) + " is LOW..HIGH");
            ScheduleRecord high;
            if (const std::string error = cli::setField(def, value.substr(dots + kRangeSeparator.size()), high);
                !error.empty())
                return cli::fail(error);
            seconds[*field] = SecondValue{SearchServices::textOf(*field, high), SearchServices::numberOf(*field, high)};
            value.resize(dots);
        }
        // A blank value of a date or number field stands for "none", as in the form.
        if (!(value.empty() && !SearchServices::isTextual(f.kind)))
            if (const std::string error = cli::setField(def, value, values); !error.empty()) return cli::fail(error);
        operators[static_cast<std::size_t>(*field)] = *op;
    }

    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;
    TerminalRuntime runtime;
    Table<ScheduleRecord> schedule(scheduleLayout(), std::string(findTable("Schedule")->declaredName));
    Table<TagFileRecord> tags(tagFileLayout(), std::string(findTable("TagFile")->declaredName));
    if (!cli::openTable(schedule, runtime) || !cli::openTable(tags, runtime)) return TerminalRuntime::kFailureStatus;
    SearchMarks marks(tags);
    ScheduleScan scan(schedule, marks);
    if (!scan.start(captureCriteria(values, operators, seconds), false))
        return cli::fail("the tasks cannot be read: " + schedule.lastError().text);
    std::string out;
    for (;;) {
        const ScheduleScan::Result result = scan.next(kBatch);
        if (result == ScheduleScan::Result::Failed)
            return cli::fail("the tasks cannot be read: " + schedule.lastError().text);
        if (result == ScheduleScan::Result::End) break;
        if (result != ScheduleScan::Result::Match) continue;
        out += cli::listLine(schedule.record());
        if (select && !marks.markTask(SearchMarks::kScheduleTable, schedule.recordNumber(), schedule.record().id))
            return cli::fail("the mark cannot be written: " + tags.lastError().text);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace cm
