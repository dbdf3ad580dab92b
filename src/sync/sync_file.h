#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "store/layout.h"

namespace cm {

class Query;
class StoreConnection;

// What receiving found out about a synchronization file before reading a record of it.
struct SyncFileInspection {
    bool ok = false;
    std::string problem;  // why the file is refused; empty when ok
    // The private read-only connection the records are then read through.
    std::shared_ptr<StoreConnection> connection;
    bool hasSchedule = false;
    bool hasScripting = false;
    bool hasTodo = false;
};

// A synchronization file ("x.SYN"): a store file with the tables "s", "scr" and "todo", the
// twins of Schedule, Scripting and Todo. A file to receive comes from another machine, so it is
// read only after it has shown itself to be what we write: a sound store whose tables and
// columns are ours, with no views or triggers and no value longer than its field.
class SyncFile {
public:
    static constexpr std::string_view kScheduleTable = "s";
    static constexpr std::string_view kScriptingTable = "scr";
    static constexpr std::string_view kTodoTable = "todo";

    static SyncFileInspection inspect(const std::filesystem::path& file);

    // The layout's columns, quoted and comma-separated, for a SELECT.
    static std::string columnList(const Layout& layout);
    // Fills record from the row, whose columns from firstColumn on are columnList()'s.
    static void readRow(const Query& query, const Layout& layout, void* record, int firstColumn = 0);
};

}  // namespace cm
