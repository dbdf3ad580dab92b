#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cm {

// "search [--select] FIELD OP VALUE [FIELD OP VALUE...]": the schedule search's criteria from
// the command line, run through the same scan as a select search, the matching tasks printed
// as "list" prints them. --select also marks them for the schedule list's "Selected" tab.
// Returns the exit status: 0, or 2 after one line on stderr.
int runSearchCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);
void printSearchUsage(std::FILE* out);

}  // namespace cm
