#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cm {

// "category list|add NAME|rename OLD NEW|delete NAME": the task categories through the same
// form and record rules as the category window. args are the words after "category".
// Returns the exit status: 0, or 2 after a failure reported on stderr.
int runCategoryCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);

void printCategoryUsage(std::FILE* out);

}  // namespace cm
