#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cm {

// "todo list|add FIELD=VALUE...|done N|delete N": the to-do list through the same form and
// rules as its window. N is the item's number as "todo list" prints it. args are the words
// after "todo". Returns the exit status: 0, or 2 after a failure reported on stderr.
int runTodoCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);

void printTodoUsage(std::FILE* out);

}  // namespace cm
