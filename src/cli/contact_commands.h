#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cm {

// "contact list|add FIELD=VALUE...|delete ID": the contacts through the same form and rules as
// the contact window. args are the words after "contact". Returns the exit status: 0, or 2
// after a failure reported on stderr.
int runContactCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);

void printContactUsage(std::FILE* out);

}  // namespace cm
