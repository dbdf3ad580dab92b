#include "cli/store_commands.h"

#include "base/data_folder.h"
#include "cli/task_commands.h"
#include "store/store_check.h"
#include "store/store_recovery.h"
#include "store/table_name.h"

namespace cm {

namespace fs = std::filesystem;

namespace {

// The settings files travel with a recovered store, so the new folder is a whole data folder.
constexpr const char* kFilesCopiedAlong[] = {"cm98.INI", "POSITION.INI"};

fs::path storeFile(const fs::path& dataFolder) {
    StoreFiles::setDataFolder(dataFolder);
    return StoreFiles::locate(StoreFiles::kStoreFile);
}

std::string describeGap(const RecoveryReport::Gap& gap) {
    if (gap.last == 0) return "record numbers from " + std::to_string(gap.first) + " on";
    if (gap.first == gap.last) return "record number " + std::to_string(gap.first);
    return "record numbers " + std::to_string(gap.first) + " to " + std::to_string(gap.last);
}

}  // namespace

int runCheckCommand(const std::vector<std::string>& args, const fs::path& dataFolder) {
    if (!args.empty()) return cli::fail("usage: check");
    const fs::path file = storeFile(dataFolder);
    std::error_code ec;
    if (!fs::exists(file, ec)) return cli::fail("there is no store in " + dataFolder.string());
    const StoreHealth health = StoreCheck::full(file);
    if (health.ok) {
        std::printf("%s: ok\n", file.c_str());
        return 0;
    }
    std::printf("%s: damaged\n", file.c_str());
    for (const std::string& finding : health.findings) std::printf("  %s\n", finding.c_str());
    std::printf("chronomate-cli recover NEWDIR copies what can still be read into a new store.\n");
    return 2;
}

int runRecoverCommand(const std::vector<std::string>& args, const fs::path& dataFolder) {
    if (args.size() != 1 || args[0].empty()) return cli::fail("usage: recover NEWDIR");
    const fs::path file = storeFile(dataFolder);
    std::error_code ec;
    if (!fs::exists(file, ec)) return cli::fail("there is no store in " + dataFolder.string());
    const fs::path folder = fs::absolute(args[0], ec);
    if (fs::equivalent(folder, dataFolder, ec)) return cli::fail("NEWDIR must be another folder than the data folder");
    fs::create_directories(folder, ec);
    if (ec) return cli::fail("cannot create " + folder.string() + ": " + ec.message());
    const fs::path target = folder / StoreFiles::kStoreFile;

    RecoveryReport report;
    StoreError error;
    if (!StoreRecovery::copy(file, target, report, error)) {
        // A half-written new store is no use to anyone; the damaged one is untouched.
        if (error.code != StoreCode::kFileSystem || error.osErrno != EEXIST) {
            fs::remove(target, ec);
            fs::remove(fs::path(target.string() + "-wal"), ec);
            fs::remove(fs::path(target.string() + "-shm"), ec);
        }
        return cli::fail("recovery failed: " + error.text);
    }
    for (const char* name : kFilesCopiedAlong) {
        const fs::path from = dataFolder / name;
        if (fs::exists(from, ec) && !fs::exists(folder / name, ec)) fs::copy_file(from, folder / name, ec);
    }
    for (const RecoveryReport::TableResult& t : report.tables) {
        if (!t.present) continue;
        if (!t.readable) {
            std::printf("%s: could not be read at all: %s\n", t.table.c_str(), t.problem.c_str());
            continue;
        }
        std::printf("%s: %lld records copied\n", t.table.c_str(), static_cast<long long>(t.copied));
        for (const RecoveryReport::Gap& gap : t.unreadable)
            std::printf("%s: lost: %s could not be read\n", t.table.c_str(), describeGap(gap).c_str());
        for (std::int64_t rec : t.duplicates)
            std::printf("%s: lost: record number %lld repeats a unique key of an earlier record\n", t.table.c_str(),
                        static_cast<long long>(rec));
    }
    std::printf(report.lostAnything() ? "Some records could not be recovered (above). The new store is %s\n"
                                      : "Nothing was lost. The new store is %s\n",
                target.c_str());
    std::printf("Start with --data-dir %s to use it; %s is left as it was.\n", folder.c_str(), file.c_str());
    return 0;
}

void printStoreUsage(std::FILE* out) {
    std::fprintf(out,
                 "  check                   check the store for damage (read-only); exit 2 when damaged\n"
                 "  recover NEWDIR          copy every readable record into a new store in NEWDIR and\n"
                 "                          say what could not be read; the damaged store is left as is\n");
}

}  // namespace cm
