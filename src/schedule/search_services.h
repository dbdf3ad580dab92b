#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/tables/schedule_record.h"

namespace cm {

// How a search field's values are compared.
enum class SearchKind { Choice, Text, Message, Flag, Number, Date, Time };

// One field of the search form that takes a criterion.
struct SearchField {
    std::string_view label;  // as the form shows it
    std::string_view name;   // the record field
    SearchKind kind;
    std::int16_t defaultOperator;
};

// The operators. 0 takes the field out of the search; 7 and 8 take a second value. The
// comparisons of text, choice and message fields ignore case; "Between" includes both ends,
// whichever way round they were given.
struct SearchOperator {
    static constexpr std::int16_t kNone = 0;
    static constexpr std::int16_t kEqual = 1;
    static constexpr std::int16_t kNotEqual = 2;
    static constexpr std::int16_t kLess = 3;
    static constexpr std::int16_t kLessOrEqual = 4;
    static constexpr std::int16_t kGreater = 5;
    static constexpr std::int16_t kGreaterOrEqual = 6;
    static constexpr std::int16_t kBetween = 7;
    static constexpr std::int16_t kOutside = 8;
    static constexpr std::int16_t kContains = 9;
    static constexpr std::int16_t kNotContains = 10;
    static constexpr std::int16_t kMessageContains = 11;
    static constexpr std::int16_t kMessageNotContains = 12;
    static constexpr std::int16_t kBeginsWith = 13;
    static constexpr std::int16_t kEndsWith = 14;
    static constexpr std::int16_t kBlank = 15;
    static constexpr std::int16_t kNotBlank = 16;
    // A pattern: "*" any run of characters, "?" any one.
    static constexpr std::int16_t kLike = 17;

    static bool isRange(std::int16_t op) { return op == kBetween || op == kOutside; }
    // The indicator shows 13 to 17 in the plain system font, the others in a symbol font.
    static bool systemFont(std::int16_t op) { return op >= kBeginsWith && op <= kLike; }
};

// The thirty-one search fields in form order, which is also the order their criteria are tested.
inline constexpr std::size_t kSearchFieldCount = 31;
extern const std::array<SearchField, kSearchFieldCount> kSearchFields;

// Field numbers of the fields a key can lead with.
struct SearchFieldIndex {
    static constexpr int kTaskType = 0;
    static constexpr int kCategory = 1;
    static constexpr int kDescription = 2;
    static constexpr int kCommand = 3;
    static constexpr int kMessage = 5;
    static constexpr int kDate = 21;
    static constexpr int kTime = 22;
    static constexpr int kDisabled = 30;
};

// A range's second value, kept per field while the search form is open.
struct SecondValue {
    std::string text;
    double number = 0;
};

// One active field of a search, as captured when it started.
struct SearchCriterion {
    int field = 0;
    std::int16_t op = 0;
    std::string text;  // text and message criteria in capitals; choices as entered
    double number = 0;
    SecondValue second;
};

// The search services: the operator choice lists, the indicators' symbols and the comparisons.
class SearchServices {
public:
    // The operators offered for a kind, in menu order (range operators only where a range
    // can be asked: text, number, date and time fields).
    static std::vector<std::int16_t> operatorsFor(SearchKind kind);
    static std::string_view operatorSymbol(std::int16_t op);
    // What the operator choice lists ("Equal to").
    static std::string_view operatorName(std::int16_t op);

    static bool compareText(std::int16_t op, std::string_view value, std::string_view criterion,
                            std::string_view second);
    static bool compareNumber(std::int16_t op, double value, double criterion, double second);
    static bool compareMessage(std::int16_t op, std::string_view message, std::string_view criterion);

    // A criterion tested on a task: operator 0 always holds.
    static bool holds(const SearchCriterion& criterion, const ScheduleRecord& task);
    // The field's value in a task: the text, or the number as the comparisons take it.
    static std::string textOf(int field, const ScheduleRecord& task);
    static double numberOf(int field, const ScheduleRecord& task);
    // Sets a field of a task: a text, or a number (flags as 0 or 1).
    static void setText(int field, ScheduleRecord& task, std::string_view text);
    static void setNumber(int field, ScheduleRecord& task, std::int64_t value);
    static bool isTextual(SearchKind kind) {
        return kind == SearchKind::Text || kind == SearchKind::Choice || kind == SearchKind::Message;
    }

    // Text in capitals, as criteria are captured and shown again (ASCII letters; comparisons
    // fold every script's case themselves).
    static std::string capitals(std::string_view text);
};

// The criteria a search starts with: the active fields of the form's values and operators, in
// form order, with their second values; texts and messages in capitals.
std::vector<SearchCriterion> captureCriteria(const ScheduleRecord& values,
                                             const std::array<std::int16_t, kSearchFieldCount>& operators,
                                             const std::map<int, SecondValue>& seconds);

}  // namespace cm
