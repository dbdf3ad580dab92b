#include "store/store_check.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <string_view>

#include "store/store_connection.h"

namespace cm {

namespace {

constexpr std::string_view kSchemaHeading = "*** in database";

std::map<std::filesystem::path, std::future<StoreHealth>>& started() {
    static std::map<std::filesystem::path, std::future<StoreHealth>> all;
    return all;
}

std::mutex& startedMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

StoreError StoreHealth::error() const {
    if (ok) return {};
    return StoreError::make(StoreCode::kDamaged, findings.empty() ? std::string("damaged") : findings.front());
}

StoreHealth StoreCheck::quick(const std::filesystem::path& file) {
    {
        std::lock_guard lock(startedMutex());
        if (auto it = started().find(file); it != started().end()) {
            std::future<StoreHealth> pending = std::move(it->second);
            started().erase(it);
            return pending.get();
        }
    }
    return run(file, "PRAGMA quick_check(" + std::to_string(kMaxFindings) + ")");
}

void StoreCheck::startQuick(const std::filesystem::path& file) {
    std::lock_guard lock(startedMutex());
    if (started().count(file) > 0) return;
    // The thread has a connection of its own, so nothing is shared with the program meanwhile.
    started().emplace(file, std::async(std::launch::async, [file] {
                          return run(file, "PRAGMA quick_check(" + std::to_string(kMaxFindings) + ")");
                      }));
}

StoreHealth StoreCheck::full(const std::filesystem::path& file) {
    return run(file, "PRAGMA integrity_check(" + std::to_string(kMaxFindings) + ")");
}

StoreHealth StoreCheck::run(const std::filesystem::path& file, const std::string& pragma) {
    StoreHealth health;
    StoreError error;
    auto connection = StoreConnection::openReadOnly(file, error);
    if (!connection) {
        health.findings.push_back(error.text);
        return health;
    }
    Query query(*connection, pragma);
    if (!query.ok()) {
        health.findings.push_back(query.error().text);
        return health;
    }
    for (;;) {
        const Query::Step step = query.step();
        if (step == Query::Step::Done) break;
        if (step == Query::Step::Error) {
            health.findings.push_back(query.error().text);
            break;
        }
        // One row can hold several findings, one a line, under a heading naming the schema.
        const std::string text = query.columnText(0);
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (!line.empty() && line.rfind(kSchemaHeading, 0) != 0) health.findings.push_back(line);
            start = end + 1;
        }
    }
    health.ok = health.findings.size() == 1 && health.findings.front() == "ok";
    if (health.ok) health.findings.clear();
    return health;
}

}  // namespace cm
