#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cm {

// "check": SQLite's full integrity check of the store, read-only; exit 2 when it finds damage.
int runCheckCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);
// "recover NEWDIR": every readable record of the store copied into a new store in NEWDIR.
int runRecoverCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);

void printStoreUsage(std::FILE* out);

}  // namespace cm
