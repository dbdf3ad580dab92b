#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "store/store_check.h"
#include "store/store_connection.h"
#include "store/store_recovery.h"
#include "store/table_name.h"
#include "store/tables/schedule_record.h"
#include "support/temp_dir.h"
#include "support/test_store.h"

namespace cm::test {
namespace {

constexpr int kTasks = 200;

std::string messageOf(int task) { return "message of task " + std::to_string(task) + " " + std::string(200, 'm'); }

// A store of 200 tasks, each with a message long enough that they fill many pages.
class DamagedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Table<ScheduleRecord> schedule(scheduleLayout(), "cm97\\!s");
        TestStore::open(m_dir.path(), {&schedule});
        for (int i = 1; i <= kTasks; ++i) {
            schedule.clear();
            schedule.record().id = i;
            schedule.record().description = "task " + std::to_string(i);
            schedule.record().message = messageOf(i);
            ASSERT_EQ(schedule.add(), 0) << schedule.lastError().text;
        }
        TestStore::close({&schedule});
        m_store = m_dir / std::string(StoreFiles::kStoreFile);
    }
    void TearDown() override { StoreConnection::closeIdle(); }

    void damagePageOf(int task) { damagePageHolding(m_store, "message of task " + std::to_string(task) + " "); }

    TempDir m_dir;
    std::filesystem::path m_store;
};

TEST_F(DamagedStoreTest, SoundStorePassesBothChecks) {
    EXPECT_TRUE(StoreCheck::quick(m_store).ok);
    EXPECT_TRUE(StoreCheck::full(m_store).ok);
}

TEST_F(DamagedStoreTest, DamageIsFoundAndEveryReadableRecordRecoveredWithoutTouchingTheFile) {
    damagePageOf(100);
    const std::string before = readFile(m_store);

    const StoreHealth health = StoreCheck::quick(m_store);
    EXPECT_FALSE(health.ok);
    ASSERT_FALSE(health.findings.empty());
    EXPECT_EQ(health.error().code, StoreCode::kDamaged);

    TempDir target;
    RecoveryReport report;
    StoreError error;
    ASSERT_TRUE(StoreRecovery::copy(m_store, target / "CM97.TPS", report, error)) << error.text;
    EXPECT_EQ(readFile(m_store), before);
    EXPECT_TRUE(report.lostAnything());

    const RecoveryReport::TableResult* schedule = nullptr;
    for (const auto& t : report.tables)
        if (t.table == "Schedule") schedule = &t;
    ASSERT_NE(schedule, nullptr);
    // One page holds a handful of tasks: those are lost, every other one is copied.
    EXPECT_GT(schedule->copied, kTasks - 30);
    EXPECT_LT(schedule->copied, kTasks);
    ASSERT_FALSE(schedule->unreadable.empty());
    std::int64_t lost = 0;
    for (const auto& gap : schedule->unreadable) {
        ASSERT_NE(gap.last, 0);
        lost += gap.last - gap.first + 1;
    }
    EXPECT_EQ(schedule->copied + lost, kTasks);

    EXPECT_TRUE(StoreCheck::full(target / "CM97.TPS").ok);
    StoreFiles::setDataFolder(target.path());
    Table<ScheduleRecord> recovered(scheduleLayout(), "cm97\\!s");
    ASSERT_EQ(recovered.open(), 0) << recovered.lastError().text;
    for (int id : {1, kTasks}) {
        recovered.record().id = id;
        ASSERT_EQ(recovered.get(keyPlace(ScheduleKey::ID)), 0) << id;
        EXPECT_EQ(recovered.record().message, messageOf(id));
    }
    recovered.close();
}

TEST_F(DamagedStoreTest, FileThatIsNoStoreIsRefusedAndNothingIsCreated) {
    std::ofstream(m_store, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    const StoreHealth health = StoreCheck::quick(m_store);
    EXPECT_FALSE(health.ok);
    ASSERT_EQ(health.findings.size(), 1u);
    EXPECT_EQ(health.findings[0], "file is not a database");

    TempDir target;
    RecoveryReport report;
    StoreError error;
    EXPECT_FALSE(StoreRecovery::copy(m_store, target / "CM97.TPS", report, error));
    EXPECT_FALSE(error.ok());
    EXPECT_FALSE(std::filesystem::exists(target / "CM97.TPS"));
    // An existing target is never overwritten.
    EXPECT_FALSE(StoreRecovery::copy(m_store, m_store, report, error));
    EXPECT_NE(error.text.find("already exists"), std::string::npos);
}

}  // namespace
}  // namespace cm::test
