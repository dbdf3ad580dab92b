#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "store/table_handle.h"

namespace cm::test {

// The tables of a fixture's store, in a data folder of the fixture's own.
class TestStore {
public:
    // Points the store at the folder, then creates and opens each table; fails the test at the
    // first that cannot.
    static void open(const std::filesystem::path& folder, std::initializer_list<TableHandle*> tables);
    // Closes the tables and every idle connection, so the folder's files can be removed.
    static void close(std::initializer_list<TableHandle*> tables);
};

// Overwrites the cells of the store page that holds marker, as a failing disk would; the page
// header stays, so SQLite reads the page as damaged rather than missing.
void damagePageHolding(const std::filesystem::path& file, std::string_view marker);

}  // namespace cm::test
