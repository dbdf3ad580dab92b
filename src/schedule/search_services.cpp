#include "schedule/search_services.h"

#include <algorithm>
#include <stdexcept>

#include "base/case_fold.h"
#include "base/fixed_text.h"
#include "store/layout.h"

namespace cm {

namespace {

using K = SearchKind;
using Op = SearchOperator;

std::string trimmed(std::string_view text) { return std::string(FixedText::trimTrailingBlanks(text)); }

// A pattern with "*" and "?" over folded text, by code points.
bool like(std::u32string_view text, std::u32string_view pattern) {
    std::size_t t = 0, p = 0, star = std::u32string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            mark = t;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    for (std::size_t pos = 0; pos < utf8.size();) out.push_back(decodeUtf8(utf8, pos));
    return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

const FieldDef& fieldDef(int field) {
    static const std::vector<int> indexes = [] {
        std::vector<int> out;
        for (const SearchField& f : kSearchFields) {
            const int i = scheduleLayout().fieldIndex(f.name);
            if (i < 0) throw std::logic_error("no Schedule field " + std::string(f.name));
            out.push_back(i);
        }
        return out;
    }();
    return scheduleLayout().fields[static_cast<std::size_t>(indexes[static_cast<std::size_t>(field)])];
}

}  // namespace

const std::array<SearchField, kSearchFieldCount> kSearchFields = {{
    {"Task Type", "SCH:TaskType", K::Choice, Op::kEqual},
    {"&Category:", "SCH:Category", K::Choice, Op::kEqual},
    {"&Description:", "SCH:Description", K::Text, Op::kContains},
    {"Comma&nd:", "SCH:Command", K::Text, Op::kContains},
    {"Start &in:", "SCH:Path", K::Text, Op::kContains},
    {"Message:", "SCH:Message", K::Message, Op::kMessageContains},
    {"Schedule &Type", "SCH:ScheduleType", K::Choice, Op::kEqual},
    {"1st", "SCH:Every1st", K::Flag, Op::kEqual},
    {"2nd", "SCH:Every2nd", K::Flag, Op::kEqual},
    {"3rd", "SCH:Every3rd", K::Flag, Op::kEqual},
    {"4th", "SCH:Every4th", K::Flag, Op::kEqual},
    {"Last", "SCH:EveryLast", K::Flag, Op::kEqual},
    {"Sunday", "SCH:Sunday", K::Flag, Op::kEqual},
    {"Monday", "SCH:Monday", K::Flag, Op::kEqual},
    {"Tuesday", "SCH:Tuesday", K::Flag, Op::kEqual},
    {"Wednesday", "SCH:Wednesday", K::Flag, Op::kEqual},
    {"Thursday", "SCH:Thursday", K::Flag, Op::kEqual},
    {"Friday", "SCH:Friday", K::Flag, Op::kEqual},
    {"Saturday", "SCH:Saturday", K::Flag, Op::kEqual},
    {"Every:", "SCH:Every", K::Number, Op::kEqual},
    {"Every Type", "SCH:EveryType", K::Choice, Op::kEqual},
    {"&Next Date to Perform Task:", "SCH:Date", K::Date, Op::kEqual},
    {"&Time:", "SCH:Time", K::Time, Op::kEqual},
    {"&Skip Next Time", "SCH:SkipNextTime", K::Flag, Op::kEqual},
    {"&Advance Warning Date:", "SCH:AdvanceWarnDate", K::Date, Op::kEqual},
    {"Time:", "SCH:AdvanceWarnTime", K::Time, Op::kEqual},
    {"Alarm", "SCH:Alarm", K::Flag, Op::kEqual},
    {"WAV File to Play:", "SCH:AlarmFile", K::Text, Op::kContains},
    {"&Warn if not run on specified date", "SCH:Warn", K::Flag, Op::kEqual},
    {"&Before performing task, give option to skip", "SCH:UserSkip", K::Flag, Op::kEqual},
    {"&Disable", "SCH:Disabled", K::Flag, Op::kEqual},
}};

std::vector<std::int16_t> SearchServices::operatorsFor(SearchKind kind) {
    switch (kind) {
        case K::Text:
            return {Op::kEqual,          Op::kNotEqual, Op::kLess,    Op::kLessOrEqual, Op::kGreater,
                    Op::kGreaterOrEqual, Op::kBetween,  Op::kOutside, Op::kContains,    Op::kNotContains,
                    Op::kBeginsWith,     Op::kEndsWith, Op::kBlank,   Op::kNotBlank,    Op::kLike};
        case K::Choice:
            return {Op::kEqual, Op::kNotEqual, Op::kBlank, Op::kNotBlank};
        case K::Message:
            return {Op::kMessageContains, Op::kMessageNotContains, Op::kBlank, Op::kNotBlank, Op::kLike};
        case K::Flag:
            return {Op::kEqual, Op::kNotEqual};
        case K::Number:
        case K::Date:
        case K::Time:
            return {Op::kEqual,   Op::kNotEqual,       Op::kLess,    Op::kLessOrEqual,
                    Op::kGreater, Op::kGreaterOrEqual, Op::kBetween, Op::kOutside};
    }
    return {};
}

std::string_view SearchServices::operatorSymbol(std::int16_t op) {
    switch (op) {
        case Op::kEqual:
            return "=";
        case Op::kNotEqual:
            return "\u2260";
        case Op::kLess:
            return "<";
        case Op::kLessOrEqual:
            return "\u2264";
        case Op::kGreater:
            return ">";
        case Op::kGreaterOrEqual:
            return "\u2265";
        case Op::kBetween:
            return "\u2208";
        case Op::kOutside:
            return "\u2209";
        case Op::kContains:
        case Op::kMessageContains:
            return "\u220B";
        case Op::kNotContains:
        case Op::kMessageNotContains:
            return "\u220C";
        case Op::kBeginsWith:
            return "A..";
        case Op::kEndsWith:
            return "..Z";
        case Op::kBlank:
            return "[ ]";
        case Op::kNotBlank:
            return "[*]";
        case Op::kLike:
            return "?*";
        default:
            return "";
    }
}

std::string_view SearchServices::operatorName(std::int16_t op) {
    switch (op) {
        case Op::kNone:
            return "No criterion";
        case Op::kEqual:
            return "Equal to";
        case Op::kNotEqual:
            return "Not equal to";
        case Op::kLess:
            return "Less than";
        case Op::kLessOrEqual:
            return "Less than or equal to";
        case Op::kGreater:
            return "Greater than";
        case Op::kGreaterOrEqual:
            return "Greater than or equal to";
        case Op::kBetween:
            return "Between (range)";
        case Op::kOutside:
            return "Outside (range)";
        case Op::kContains:
        case Op::kMessageContains:
            return "Contains";
        case Op::kNotContains:
        case Op::kMessageNotContains:
            return "Does not contain";
        case Op::kBeginsWith:
            return "Begins with";
        case Op::kEndsWith:
            return "Ends with";
        case Op::kBlank:
            return "Is blank";
        case Op::kNotBlank:
            return "Is not blank";
        case Op::kLike:
            return "Matches pattern (* and ?)";
        default:
            return "";
    }
}

bool SearchServices::compareText(std::int16_t op, std::string_view value, std::string_view criterion,
                                 std::string_view second) {
    const std::string v = CaseFold::fold(FixedText::trimTrailingBlanks(value));
    const std::string c = CaseFold::fold(FixedText::trimTrailingBlanks(criterion));
    switch (op) {
        case Op::kNone:
            return true;
        case Op::kEqual:
            return CaseFold::compare(v, c) == 0;
        case Op::kNotEqual:
            return CaseFold::compare(v, c) != 0;
        case Op::kLess:
            return CaseFold::compare(v, c) < 0;
        case Op::kLessOrEqual:
            return CaseFold::compare(v, c) <= 0;
        case Op::kGreater:
            return CaseFold::compare(v, c) > 0;
        case Op::kGreaterOrEqual:
            return CaseFold::compare(v, c) >= 0;
        case Op::kBetween:
        case Op::kOutside: {
            const std::string s = CaseFold::fold(FixedText::trimTrailingBlanks(second));
            const bool ordered = CaseFold::compare(c, s) <= 0;
            const std::string& low = ordered ? c : s;
            const std::string& high = ordered ? s : c;
            const bool inside = CaseFold::compare(v, low) >= 0 && CaseFold::compare(v, high) <= 0;
            return op == Op::kBetween ? inside : !inside;
        }
        case Op::kContains:
        case Op::kMessageContains:
            return v.find(c) != std::string::npos;
        case Op::kNotContains:
        case Op::kMessageNotContains:
            return v.find(c) == std::string::npos;
        case Op::kBeginsWith:
            return v.compare(0, c.size(), c) == 0;
        case Op::kEndsWith:
            return endsWith(v, c);
        case Op::kBlank:
            return v.find_first_not_of(' ') == std::string::npos;
        case Op::kNotBlank:
            return v.find_first_not_of(' ') != std::string::npos;
        case Op::kLike:
            return like(codePoints(v), codePoints(c));
        default:
            return false;
    }
}

bool SearchServices::compareNumber(std::int16_t op, double value, double criterion, double second) {
    switch (op) {
        case Op::kNone:
            return true;
        case Op::kEqual:
            return value == criterion;
        case Op::kNotEqual:
            return value != criterion;
        case Op::kLess:
            return value < criterion;
        case Op::kLessOrEqual:
            return value <= criterion;
        case Op::kGreater:
            return value > criterion;
        case Op::kGreaterOrEqual:
            return value >= criterion;
        case Op::kBetween:
        case Op::kOutside: {
            const bool inside = value >= std::min(criterion, second) && value <= std::max(criterion, second);
            return op == Op::kBetween ? inside : !inside;
        }
        case Op::kBlank:
            return value == 0;
        case Op::kNotBlank:
            return value != 0;
        default:
            return false;
    }
}

bool SearchServices::compareMessage(std::int16_t op, std::string_view message, std::string_view criterion) {
    return compareText(op, message, criterion, {});
}

std::string SearchServices::textOf(int field, const ScheduleRecord& task) {
    const FieldDef& f = fieldDef(field);
    return f.getText ? trimmed(f.getText(&task)) : std::to_string(f.getInt(&task));
}

double SearchServices::numberOf(int field, const ScheduleRecord& task) {
    const FieldDef& f = fieldDef(field);
    if (!f.getInt) return 0;
    const std::int64_t v = f.getInt(&task);
    // Flags count as 0 or 1, whatever byte was stored.
    if (kSearchFields[static_cast<std::size_t>(field)].kind == K::Flag) return v != 0 ? 1 : 0;
    return static_cast<double>(v);
}

void SearchServices::setText(int field, ScheduleRecord& task, std::string_view text) {
    const FieldDef& f = fieldDef(field);
    if (f.setText) f.setText(&task, text);
}

void SearchServices::setNumber(int field, ScheduleRecord& task, std::int64_t value) {
    const FieldDef& f = fieldDef(field);
    if (f.setInt) f.setInt(&task, value);
}

bool SearchServices::holds(const SearchCriterion& c, const ScheduleRecord& task) {
    if (c.op == Op::kNone) return true;
    switch (kSearchFields[static_cast<std::size_t>(c.field)].kind) {
        case K::Text:
        case K::Choice:
            return compareText(c.op, textOf(c.field, task), c.text, c.second.text);
        case K::Message:
            return compareMessage(c.op, task.message, c.text);
        default:
            return compareNumber(c.op, numberOf(c.field, task), c.number, c.second.number);
    }
}

std::string SearchServices::capitals(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

std::vector<SearchCriterion> captureCriteria(const ScheduleRecord& values,
                                             const std::array<std::int16_t, kSearchFieldCount>& operators,
                                             const std::map<int, SecondValue>& seconds) {
    std::vector<SearchCriterion> out;
    for (std::size_t i = 0; i < kSearchFields.size(); ++i) {
        if (operators[i] == Op::kNone) continue;
        SearchCriterion c;
        c.field = static_cast<int>(i);
        c.op = operators[i];
        const SearchKind kind = kSearchFields[i].kind;
        if (SearchServices::isTextual(kind)) {
            const std::string text = SearchServices::textOf(c.field, values);
            c.text = kind == K::Choice ? text : SearchServices::capitals(text);
        } else {
            c.number = SearchServices::numberOf(c.field, values);
        }
        if (Op::isRange(c.op))
            if (const auto s = seconds.find(c.field); s != seconds.end()) c.second = s->second;
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace cm
