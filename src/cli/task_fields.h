#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/moment.h"
#include "store/layout.h"
#include "store/tables/schedule_record.h"

// A task's fields as the terminal program writes and reads them: "show" prints every field as
// text that "add" reads back, with the task form's choices and limits.
namespace cm::cli {

// HH:MM:SS of whole seconds since midnight, cut rather than rounded.
std::string listTime(std::int32_t time);
// A whole number within low..high; nothing for anything else.
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t low, std::int64_t high);
// A task's ID (a positive number).
std::optional<std::int32_t> parseId(std::string_view text);
// The field's value as "show" prints it.
std::string fieldValue(const FieldDef& field, const ScheduleRecord& task);
// Naming one flag of a group in add clears the ones not named: "Monday=1" means Mondays only,
// not Mondays on top of the new task's seven days.
const std::vector<std::vector<std::string_view>>& flagGroups();
// Sets one field from its text; an error message when the value does not suit the field.
std::string setField(const FieldDef& field, std::string_view text, ScheduleRecord& task);
// The values a new task starts with in the task form.
ScheduleRecord newTask(const Moment& now);

}  // namespace cm::cli
