#pragma once

#include <cstdint>

namespace cm {

// Changes a store connection made or undid: rows written, any statement run through exec()
// (a roll-back, a key rebuild) and a transaction ending. Equal stamps mean the connection
// itself changed nothing in between.
struct WriteStamp {
    std::int64_t rows = -1;
    std::uint64_t execs = 0;
    bool autocommit = true;
    bool operator==(const WriteStamp&) const = default;
};

}  // namespace cm
