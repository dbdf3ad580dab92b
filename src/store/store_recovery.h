#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/store_error.h"

namespace cm {

// What a recovery copied and what it could not read.
struct RecoveryReport {
    struct Gap {
        std::int64_t first = 0;  // record numbers; last is 0 when the gap runs to the table's end
        std::int64_t last = 0;
    };
    struct TableResult {
        std::string table;     // "Schedule"
        bool present = true;   // false: the damaged store has no such table (nothing lost)
        bool readable = true;  // false: the table could not be read at all
        std::string problem;   // why, when not readable
        std::int64_t copied = 0;
        std::vector<Gap> unreadable;           // record numbers whose records could not be read
        std::vector<std::int64_t> duplicates;  // records left out: their key was already taken
    };
    std::vector<TableResult> tables;

    bool lostAnything() const;
};

// Copies every readable record of a damaged store into a new store. The damaged file is only
// read, through a private read-only connection; records are read along the table itself (not its
// keys, which may be the damaged part) and the new store builds its keys afresh.
class StoreRecovery {
public:
    static constexpr int kBatch = 500;

    // target is the new store file; it must not exist. False with error set when nothing could be
    // done (the damaged file cannot be opened at all, or the new store cannot be written).
    static bool copy(const std::filesystem::path& damaged, const std::filesystem::path& target, RecoveryReport& report,
                     StoreError& error);
};

}  // namespace cm
