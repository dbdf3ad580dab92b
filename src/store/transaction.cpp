#include "store/transaction.h"

#include <algorithm>

#include "store/store_connection.h"
#include "store/table_handle.h"

namespace cm {

namespace {
constexpr const char* kSavepoint = "cm_nested";
}

Transaction::Transaction(std::vector<TableHandle*> tables, int waitMs)
    : m_tables(std::move(tables)), m_waitMs(waitMs) {}

Transaction::~Transaction() {
    try {
        rollback();
    } catch (...) {  // a destructor that unwinds must not throw
    }
}

bool Transaction::beginOn(Framed& framed, StoreError& error) {
    StoreConnection& c = *framed.connection;
    // A streaming batch is committed first: it is the caller's earlier work, not this one.
    if (!c.commitBatch(error)) return false;
    if (c.inTransaction()) {
        framed.nested = true;
        return c.exec(std::string("SAVEPOINT ") + kSavepoint, &error);
    }
    framed.busyTimeoutMs = c.busyTimeout();
    c.setBusyTimeout(m_waitMs);
    if (c.exec("BEGIN IMMEDIATE", &error)) return true;
    c.setBusyTimeout(framed.busyTimeoutMs);
    return false;
}

bool Transaction::endOn(Framed& framed, bool commit, StoreError* error) {
    StoreConnection& c = *framed.connection;
    const std::string savepoint = kSavepoint;
    if (framed.nested) {
        if (commit) return c.exec("RELEASE " + savepoint, error);
        return c.exec("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint, error);
    }
    bool ok = true;
    if (commit) ok = c.exec("COMMIT", error);
    if (!commit || !ok) {
        if (c.inTransaction()) c.exec("ROLLBACK");
    }
    c.setBusyTimeout(framed.busyTimeoutMs);
    return ok;
}

bool Transaction::begin() {
    m_error.clear();
    if (m_active) return true;
    m_framed.clear();
    for (TableHandle* table : m_tables) {
        if (table == nullptr || !table->isOpen()) {
            m_error = StoreError::make(StoreCode::kFileNotFound,
                                       (table ? table->layout().table : std::string("A table")) + " is not open");
            return false;
        }
        const auto& connection = table->connection();
        if (std::none_of(m_framed.begin(), m_framed.end(), [&](const Framed& f) { return f.connection == connection; }))
            m_framed.push_back({connection});
    }
    for (std::size_t i = 0; i < m_framed.size(); ++i) {
        StoreError error;
        if (!beginOn(m_framed[i], error)) {
            if (error.code == StoreCode::kFileLocked)
                error.text =
                    m_framed[i].connection->path().filename().string() + " is locked by another process: " + error.text;
            for (std::size_t j = 0; j < i; ++j) endOn(m_framed[j], false, nullptr);
            m_framed.clear();
            m_error = error;
            return false;
        }
    }
    m_active = true;
    return true;
}

bool Transaction::commit() {
    if (!m_active) {
        m_error = StoreError::make(StoreCode::kNoRecord, "No transaction to commit");
        return false;
    }
    for (std::size_t i = 0; i < m_framed.size(); ++i) {
        StoreError error;
        if (!endOn(m_framed[i], true, &error)) {
            for (std::size_t j = i + 1; j < m_framed.size(); ++j) endOn(m_framed[j], false, nullptr);
            m_framed.clear();
            m_active = false;
            m_error = error;
            refreshRevisions();
            return false;
        }
    }
    m_framed.clear();
    m_active = false;
    m_error.clear();
    return true;
}

void Transaction::rollback() {
    if (!m_active) return;
    for (Framed& f : m_framed) endOn(f, false, nullptr);
    m_framed.clear();
    m_active = false;
    refreshRevisions();
}

void Transaction::refreshRevisions() {
    for (TableHandle* table : m_tables)
        if (table) table->refreshRevision();
}

}  // namespace cm
