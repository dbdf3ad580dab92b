#include "sync/sync_file.h"

#include <vector>

#include "base/case_fold.h"
#include "store/layout_migration.h"
#include "store/store_check.h"
#include "store/store_connection.h"
#include "store/table_sql.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/todo_record.h"

namespace cm {

namespace {

struct SyncTable {
    std::string_view name;
    const Layout& (*layout)();
    bool SyncFileInspection::*present;
};

const SyncTable kTables[] = {
    {SyncFile::kScheduleTable, &syncScheduleLayout, &SyncFileInspection::hasSchedule},
    {SyncFile::kScriptingTable, &syncScriptingLayout, &SyncFileInspection::hasScripting},
    {SyncFile::kTodoTable, &syncTodoLayout, &SyncFileInspection::hasTodo},
};

// Tables a store file may hold besides the three: the layout versions and SQLite's own.
bool isHousekeepingTable(std::string_view name) {
    return CaseFold::equal(name, LayoutMigration::kVersionsTable) || CaseFold::equal(name, "sqlite_sequence") ||
           CaseFold::equal(name, "sqlite_stat1") || CaseFold::equal(name, "sqlite_stat4");
}

const SyncTable* syncTable(std::string_view name) {
    for (const SyncTable& t : kTables)
        if (CaseFold::equal(t.name, name)) return &t;
    return nullptr;
}

SyncFileInspection refuse(std::string problem) {
    SyncFileInspection result;
    result.problem = std::move(problem);
    return result;
}

// The schema, before any table of it is read: only our tables and their indexes.
std::string checkSchema(StoreConnection& c, SyncFileInspection& result) {
    Query q(c, "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master");
    if (!q.ok()) return q.error().text;
    Query::Step step;
    while ((step = q.step()) == Query::Step::Row) {
        const std::string type = q.columnText(0);
        const std::string name = q.columnText(1);
        const std::string owner = q.columnText(2);
        if (type == "view" || type == "trigger") return "it carries a " + type + " (" + name + ")";
        if (type == "index") {
            if (syncTable(owner) == nullptr && !isHousekeepingTable(owner))
                return "it holds an index on an unknown table (" + owner + ")";
            continue;
        }
        if (type != "table") return "it holds an unknown schema entry (" + name + ")";
        if (isHousekeepingTable(name)) continue;
        const SyncTable* table = syncTable(name);
        if (table == nullptr) return "it holds an unknown table (" + name + ")";
        if (!q.columnText(3).starts_with("CREATE TABLE")) return "its table " + name + " is not a plain table";
        result.*(table->present) = true;
    }
    if (step == Query::Step::Error) return q.error().text;
    return {};
}

// Exactly our columns, and every value of the type and width its field allows.
std::string checkTable(StoreConnection& c, const SyncTable& table) {
    const Layout& layout = table.layout();
    const std::string name(table.name);
    // A generated column would compute its value from the file's own expression on every read.
    Query generated(c, "SELECT count(*) FROM pragma_table_xinfo(?) WHERE hidden <> 0");
    if (!generated.ok()) return generated.error().text;
    generated.bind(1, std::string_view(name));
    if (generated.step() != Query::Step::Row) return generated.error().text;
    if (generated.columnInt(0) > 0) return "its table " + name + " has generated columns";
    StoreError error;
    const std::vector<std::string> columns = LayoutMigration::columns(c, name, error);
    if (!error.ok()) return error.text;
    std::vector<std::string> expected = {"rec", "rev"};
    for (const FieldDef& f : layout.fields) expected.push_back(f.column());
    bool same = columns.size() == expected.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i) {
        bool found = false;
        for (const std::string& col : columns) found = found || CaseFold::equal(col, expected[i]);
        same = found;
    }
    if (!same) return "its table " + name + " does not have the columns of " + layout.table;

    const auto version = LayoutMigration::recordedVersion(c, name, error);
    if (!error.ok()) return error.text;
    if (version && *version != layout.version)
        return "its table " + name + " has layout version " + std::to_string(*version) + ", this program uses " +
               std::to_string(layout.version);

    std::string bad;
    for (const FieldDef& f : layout.fields) {
        const std::string col = TableSql::quote(f.column());
        if (!bad.empty()) bad += " OR ";
        // length() stops at a NUL character, so a text holding one could hide any length
        // behind it: no text we write has one.
        if (f.isText())
            bad += "typeof(" + col + ") NOT IN ('text', 'null') OR length(" + col + ") > " + std::to_string(f.width) +
                   " OR instr(" + col + ", char(0)) > 0";
        else
            bad +=
                "typeof(" + col + ") NOT IN ('integer', 'null') OR " + col + " NOT BETWEEN -2147483648 AND 2147483647";
    }
    Query q(c, "SELECT count(*) FROM " + TableSql::quote(name) + " WHERE " + bad);
    if (!q.ok()) return q.error().text;
    if (q.step() != Query::Step::Row) return q.error().text;
    if (q.columnInt(0) > 0) return "its table " + name + " holds values longer or other than its fields allow";
    return {};
}

}  // namespace

SyncFileInspection SyncFile::inspect(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return refuse("there is no such file");
    const StoreHealth health = StoreCheck::quick(file);
    if (!health.ok)
        return refuse("it is not a sound store file (" +
                      (health.findings.empty() ? std::string("unreadable") : health.findings.front()) + ")");
    SyncFileInspection result;
    StoreError error;
    result.connection = StoreConnection::openReadOnly(file, error);
    if (!result.connection) return refuse("it cannot be read (" + error.text + ")");
    if (std::string problem = checkSchema(*result.connection, result); !problem.empty()) return refuse(problem);
    for (const SyncTable& table : kTables) {
        if (!(result.*(table.present))) continue;
        if (std::string problem = checkTable(*result.connection, table); !problem.empty()) return refuse(problem);
    }
    result.ok = true;
    return result;
}

std::string SyncFile::columnList(const Layout& layout) {
    std::string list;
    for (const FieldDef& f : layout.fields) {
        if (!list.empty()) list += ", ";
        list += TableSql::quote(f.column());
    }
    return list;
}

void SyncFile::readRow(const Query& query, const Layout& layout, void* record, int firstColumn) {
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldDef& f = layout.fields[i];
        const int column = firstColumn + static_cast<int>(i);
        if (f.isText())
            f.setText(record, query.columnText(column));
        else
            f.setInt(record, query.columnInt(column));
    }
}

}  // namespace cm
