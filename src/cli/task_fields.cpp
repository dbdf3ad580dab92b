#include "cli/task_fields.h"

#include <charconv>
#include <limits>

#include "base/ascii.h"
#include "base/date.h"
#include "base/fixed_text.h"
#include "base/time_of_day.h"
#include "cli/task_commands.h"

namespace cm::cli {

// HH:MM:SS.cc, the form "show" prints and "add" reads back.
static std::string showTime(std::int32_t time) {
    if (time == Time::kNone) return {};
    if (!Time::isValid(time)) return std::to_string(time);
    const HourMinuteSecond hms = Time::toHms(time);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", hms.hour, hms.minute, hms.second, hms.hundredths);
    return text;
}

// HH:MM:SS of whole seconds since midnight, cut rather than rounded.
std::string listTime(std::int32_t time) {
    if (time == Time::kNone) return {};
    const long seconds = (static_cast<long>(time) - 1) / Time::kOneSecond;
    // Built by hand: a listing formats one per task, and a formatted print costs several times this.
    std::string text;
    for (const long part : {seconds / 3600, seconds / 60 % 60, seconds % 60}) {
        if (!text.empty()) text += ':';
        if (part < 10) text += '0';
        text += std::to_string(part);
    }
    return text;
}

// HH:MM, HH:MM:SS or HH:MM:SS.cc on a 24-hour clock; blank gives no time.
static std::optional<std::int32_t> parseTime(std::string_view text) {
    if (text.empty()) return Time::kNone;
    int part[4] = {0, 0, 0, 0};
    const char separators[4] = {'\0', ':', ':', '.'};
    std::size_t pos = 0;
    int parts = 0;
    for (; parts < 4 && pos < text.size(); ++parts) {
        if (parts > 0 && text[pos++] != separators[parts]) return std::nullopt;
        std::size_t end = pos;
        while (end < text.size() && ascii::isDigit(text[end])) ++end;
        // One or two digits of hours, then exactly two of each other part.
        if (end == pos || end - pos > 2 || (parts > 0 && end - pos != 2)) return std::nullopt;
        part[parts] = std::stoi(std::string(text.substr(pos, end - pos)));
        pos = end;
    }
    if (pos != text.size() || parts < 2) return std::nullopt;
    if (part[0] > 23 || part[1] > 59 || part[2] > 59) return std::nullopt;
    return Time::fromHms(part[0], part[1], part[2], part[3]);
}

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const char* begin = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> parseId(std::string_view text) {
    const auto id = parseInteger(text, 1, std::numeric_limits<std::int32_t>::max());
    if (!id) return std::nullopt;
    return static_cast<std::int32_t>(*id);
}

// The memo on one line: backslash, newline, carriage return and tab written as \\, \n, \r
// and \t.
static std::string escapeMemo(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

static std::string unescapeMemo(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 'r')
            out += '\r';
        else if (next == 't')
            out += '\t';
        else if (next == '\\')
            out += '\\';
        else
            out += std::string{'\\', next};
    }
    return out;
}

std::string fieldValue(const FieldDef& field, const ScheduleRecord& task) {
    switch (field.type) {
        case FieldType::Date:
            return cli::isoDate(static_cast<std::int32_t>(field.getInt(&task)));
        case FieldType::Time:
            return showTime(static_cast<std::int32_t>(field.getInt(&task)));
        case FieldType::Memo:
            return escapeMemo(field.getText(&task));
        case FieldType::Text:
        case FieldType::ZText:
            return field.getText(&task);
        default:
            return std::to_string(field.getInt(&task));
    }
}

// The option fields of the task form and its exceptions window: the texts they offer, stored
// cut to the field as the form stores them. A blank is allowed where a new task starts blank.
struct ChoiceField {
    std::string_view field;
    std::vector<std::string_view> options;
    bool blankAllowed = false;
};

static const std::vector<ChoiceField>& choiceFields() {
    static const std::vector<ChoiceField> fields = {
        {"SCH:TaskType", {TaskType::kRunProgram, TaskType::kDisplayMessage, TaskType::kBoth, TaskType::kNone}},
        {"SCH:ScheduleType", {"Once", "Day of Week", "Day of Month", "Monthly", "Yearly", "Custom"}},
        {"SCH:EveryType", {"minute(s)", "hour(s)", "day(s)", "week(s)", "month(s)", "year(s)"}},
        {"SCH:ShiftType", {"Skip (to Next Valid Day)", "Previous Day", "Next Day"}, true},
    };
    return fields;
}

// The limits of the form's number fields ("Every:" is a spin box of six digits); the store
// assigns the identifiers, which add ignores.
struct NumberLimit {
    std::string_view field;
    std::int64_t low;
    std::int64_t high;
};
constexpr NumberLimit kNumberLimits[] = {
    {"SCH:Every", 1, 999999},
    {"SCH:ID", 0, std::numeric_limits<std::int32_t>::max()},
    {"SCH:ExceptionLink", 0, std::numeric_limits<std::int32_t>::max()},
    {"SCH:OriginalID", 0, std::numeric_limits<std::int32_t>::max()},
};

// Naming one flag of a group in add clears the ones not named: "Monday=1" means Mondays only,
// not Mondays on top of the new task's seven days.
const std::vector<std::vector<std::string_view>>& flagGroups() {
    static const std::vector<std::vector<std::string_view>> groups = {
        {"SCH:Sunday", "SCH:Monday", "SCH:Tuesday", "SCH:Wednesday", "SCH:Thursday", "SCH:Friday", "SCH:Saturday"},
        {"SCH:Every1st", "SCH:Every2nd", "SCH:Every3rd", "SCH:Every4th", "SCH:EveryLast"},
    };
    return groups;
}

// The option the text names, in any case, given in full or as stored (cut to the field).
static std::optional<std::string> choose(const ChoiceField& choice, std::string_view text, int width,
                                         std::string& error) {
    const std::string_view wanted = FixedText::trimTrailingBlanks(text);
    if (wanted.empty() && choice.blankAllowed) return std::string();
    std::string list;
    for (const std::string_view option : choice.options) {
        const std::string cut = FixedText::cut(option, static_cast<std::size_t>(width));
        const std::string stored(FixedText::trimTrailingBlanks(cut));
        if (!wanted.empty() && (ascii::equalNoCase(wanted, option) || ascii::equalNoCase(wanted, stored)))
            return stored;
        list += (list.empty() ? "\"" : ", \"") + std::string(option) + "\"";
    }
    error = "bad value \"" + std::string(text) + "\" for " + std::string(choice.field) + ": expected one of " + list +
            (choice.blankAllowed ? " or nothing" : "");
    return std::nullopt;
}

// Sets one field from its text; an error message when the value does not suit the field.
std::string setField(const FieldDef& field, std::string_view text, ScheduleRecord& task) {
    const std::string bad = "bad value \"" + std::string(text) + "\" for " + field.name + ": ";
    if (field.isText()) {
        const bool memo = field.type == FieldType::Memo;
        const std::string value = memo ? unescapeMemo(text) : std::string(text);
        if (std::string error = cli::refuseControlCharacters(value, "the value for " + field.name, memo);
            !error.empty())
            return error;
        for (const ChoiceField& choice : choiceFields()) {
            if (choice.field != field.name) continue;
            std::string error;
            const auto chosen = choose(choice, value, field.width, error);
            if (!chosen) return error;
            field.setText(&task, *chosen);
            return {};
        }
        if (FixedText::characterCount(value) > static_cast<std::size_t>(field.width))
            return "the value for " + field.name + " is longer than " + std::to_string(field.width) + " characters";
        field.setText(&task, FixedText::trimTrailingBlanks(value));
        return {};
    }
    std::optional<std::int64_t> value;
    std::string expected;
    switch (field.type) {
        case FieldType::Date:
            value = cli::parseIsoDate(text);
            expected = "expected a date yyyy-mm-dd";
            break;
        case FieldType::Time:
            value = parseTime(text);
            expected = "expected a time HH:MM[:SS[.cc]]";
            break;
        case FieldType::Flag:
            value = parseInteger(text, 0, 1);
            expected = "expected 0 or 1";
            break;
        case FieldType::Byte:
            value = parseInteger(text, 0, 255);
            expected = "expected a number from 0 to 255";
            break;
        case FieldType::Int16:
            value =
                parseInteger(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
            expected = "expected a whole number";
            break;
        default: {
            std::int64_t low = std::numeric_limits<std::int32_t>::min();
            std::int64_t high = std::numeric_limits<std::int32_t>::max();
            for (const NumberLimit& limit : kNumberLimits)
                if (limit.field == field.name) low = limit.low, high = limit.high;
            value = parseInteger(text, low, high);
            expected = "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
            break;
        }
    }
    if (!value) return bad + expected;
    field.setInt(&task, *value);
    return {};
}

// The values a new task starts with in the task form.
ScheduleRecord newTask(const Moment& now) {
    ScheduleRecord task;
    task.date = now.date;
    task.time = now.time;
    task.scheduleType = "Day of Week";
    task.sunday = task.monday = task.tuesday = task.wednesday = task.thursday = task.friday = task.saturday = 1;
    task.everyLast = 1;
    task.warn = 1;
    task.taskType = TaskType::kBoth;
    task.every = 1;
    task.everyType = "hour(s)";
    return task;
}

}  // namespace cm::cli
