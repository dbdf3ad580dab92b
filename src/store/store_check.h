#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/store_error.h"

namespace cm {

// What SQLite's own checks found in a store file.
struct StoreHealth {
    bool ok = false;
    // SQLite's findings, or why the file could not be checked at all; empty when ok.
    std::vector<std::string> findings;

    // The first finding as a damaged-store error, the form the standard warnings show.
    StoreError error() const;
};

// Checks a store file through a private read-only connection: nothing is written to it, so a
// damaged file is left exactly as it was for recovery.
class StoreCheck {
public:
    static constexpr int kMaxFindings = 100;

    // Every page and record of every table and index, without matching index entries to their
    // rows: fast enough for every start.
    static StoreHealth quick(const std::filesystem::path& file);
    // Starts quick() of file on a thread of its own, so that the check overlaps what a program
    // does before it opens its store (building its windows); the next quick() of the same file
    // waits for that result instead of checking again.
    static void startQuick(const std::filesystem::path& file);
    // The quick check and also every index entry against its row.
    static StoreHealth full(const std::filesystem::path& file);

private:
    static StoreHealth run(const std::filesystem::path& file, const std::string& pragma);
};

}  // namespace cm
