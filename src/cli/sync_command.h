#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cm {

// "sync send FILE" and "sync receive FILE": the synchronization passes without windows.
int runSyncCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);

void printSyncUsage(std::FILE* out);

}  // namespace cm
