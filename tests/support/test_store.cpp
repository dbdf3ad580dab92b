#include "support/test_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "store/store_connection.h"
#include "store/table_name.h"
#include "support/temp_dir.h"

namespace cm::test {

void TestStore::open(const std::filesystem::path& folder, std::initializer_list<TableHandle*> tables) {
    StoreFiles::setDataFolder(folder);
    for (TableHandle* t : tables) {
        ASSERT_EQ(t->create(), 0) << t->lastError().text;
        ASSERT_EQ(t->open(), 0) << t->lastError().text;
    }
}

void TestStore::close(std::initializer_list<TableHandle*> tables) {
    for (TableHandle* t : tables) t->close();
    StoreConnection::closeIdle();
    StoreFiles::setDataFolder({});
}

void damagePageHolding(const std::filesystem::path& file, std::string_view marker) {
    std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), 100u);
    const std::size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    const std::size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos) << marker;
    const std::size_t page = at / pageSize * pageSize;
    for (std::size_t i = page + 8; i < page + pageSize - 8; ++i) bytes[i] = static_cast<char>((i * 37) & 0xFF);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace cm::test
