#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cm {

// "service install|remove|status": the systemd user unit that runs the monitor for the data
// folder without a desktop session.
int runServiceCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder);

void printServiceUsage(std::FILE* out);

}  // namespace cm
