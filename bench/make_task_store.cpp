// Fills a data folder's Schedule table with numbered tasks for the side-by-side timing of
// `chronomate-cli list` in list_vs_remind.sh; the folder's store must exist (one `add` makes it).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "store/layout.h"
#include "store/table_handle.h"
#include "store/table_name.h"
#include "store/tables/schedule_record.h"
#include "store/tables/table_catalog.h"
#include "store/transaction.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_task_store FOLDER FIRST_ID COUNT\n");
        return 2;
    }
    cm::StoreFiles::setDataFolder(argv[1]);
    const int first = std::atoi(argv[2]), count = std::atoi(argv[3]);
    cm::Table<cm::ScheduleRecord> t(cm::scheduleLayout(), std::string(cm::findTable("Schedule")->declaredName));
    if (t.open() != 0) {
        std::fprintf(stderr, "make_task_store: %s\n", t.lastError().text.c_str());
        return 1;
    }
    static const char* const kTypes[] = {"Day of Week", "Once", "Monthly", "Daily"};
    std::mt19937 random(1);
    cm::Transaction tx({&t});
    if (!tx.begin()) return 1;
    for (int id = first; id < first + count; ++id) {
        cm::ScheduleRecord& r = t.record();
        r = {};
        r.id = id;
        r.taskType = "Display Message";
        r.category = "Bench";
        r.description = "Task " + std::to_string(id);
        r.scheduleType = kTypes[random() % 4];
        r.date = 82000 + static_cast<std::int32_t>(random() % 730);
        r.time = 1 + static_cast<std::int32_t>(random() % 24) * 360000;
        r.message = "Task " + std::to_string(id);
        if (t.add() != 0) {
            std::fprintf(stderr, "make_task_store: %s\n", t.lastError().text.c_str());
            return 1;
        }
    }
    if (!tx.commit()) return 1;
    return 0;
}
