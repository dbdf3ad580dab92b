// Synchronization files as they arrive from another machine: the bytes are the file. The file
// is inspected as a receive inspects it; one that passes is read the way a receive reads it,
// and every value read must fit its field. Nothing may write to the file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "store/store_connection.h"
#include "store/table_sql.h"
#include "store/tables/schedule_record.h"
#include "store/tables/scripting_record.h"
#include "store/tables/todo_record.h"
#include "sync/sync_file.h"

using cm::fuzz::require;

namespace {

std::filesystem::path inputFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("chronomate-sync-fuzz-" + std::to_string(::getpid()) + ".SYN");
    return file;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Characters as SQLite counts them in a text: the bytes that do not continue a UTF-8 sequence.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Every row of a table of the file, read as a receive reads it, each text within its width.
template <class Record>
void readAll(cm::StoreConnection& connection, const cm::Layout& layout, std::string_view table,
             const std::string& tail = {}) {
    cm::Query q(connection,
                "SELECT " + cm::SyncFile::columnList(layout) + " FROM " + cm::TableSql::quote(table) + tail);
    require(q.ok(), "an accepted file's table can be read");
    for (;;) {
        const cm::Query::Step step = q.step();
        if (step != cm::Query::Step::Row) break;
        Record record{};
        cm::SyncFile::readRow(q, layout, &record);
        for (const cm::FieldDef& f : layout.fields)
            if (f.isText())
                require(characters(f.getText(&record)) <= static_cast<std::size_t>(f.width), f.name.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = inputFile();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    {
        cm::SyncFileInspection inspection = cm::SyncFile::inspect(file);
        require(inspection.ok == inspection.problem.empty(), "a refusal says why");
        if (inspection.ok) {
            cm::StoreConnection& c = *inspection.connection;
            if (inspection.hasSchedule)
                readAll<cm::ScheduleRecord>(c, cm::syncScheduleLayout(), cm::SyncFile::kScheduleTable,
                                            " WHERE NOT (trim(\"Description\") = '' AND trim(\"Category\") = '')"
                                            " ORDER BY \"Description\" COLLATE CMKEY, \"Category\" COLLATE CMKEY, rec");
            if (inspection.hasScripting)
                readAll<cm::ScriptingRecord>(c, cm::syncScriptingLayout(), cm::SyncFile::kScriptingTable);
            if (inspection.hasTodo) readAll<cm::TodoRecord>(c, cm::syncTodoLayout(), cm::SyncFile::kTodoTable);
        }
    }
    cm::StoreConnection::closeIdle();
    require(contents(file) == bytes, "a received file is never written to");
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix, ec);
    return 0;
}
