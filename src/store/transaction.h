#pragma once

#include <memory>
#include <vector>

#include "store/store_error.h"

namespace cm {

class StoreConnection;
class TableHandle;

// A transaction over a list of tables: BEGIN IMMEDIATE on the connection of each store file
// involved, waiting at most the 2-second busy time-out (or the wait given), so a store held
// by another process gives a failure instead of a hang. The destructor rolls back what was
// not committed and never throws.
//
// A transaction begun while another one is open on a connection nests inside it as a
// savepoint: its commit keeps its work for the outer commit, its roll-back undoes only its own
// work. So an operation that frames itself (a cascade delete, a numbered add) can be part of a
// larger change that commits or rolls back as one.
//
// Tables of one file share one connection and commit atomically. Over several files there is
// one transaction per file, committed one after the other: a crash between two commits can
// leave the first file committed and the second not. The integrity rules only ever frame
// tables of the one store file together.
class Transaction {
public:
    static constexpr int kStandardWaitMs = 2000;
    // For the writes the program makes on its own timer ticks: a tick never blocks on a store
    // another process holds; what cannot be written now is written on a later tick.
    static constexpr int kTickWaitMs = 50;

    explicit Transaction(std::vector<TableHandle*> tables, int waitMs = kStandardWaitMs);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when a table is not open or a file could not be locked in time (code 32, "locked").
    [[nodiscard]] bool begin();
    [[nodiscard]] bool commit();
    void rollback();
    bool active() const { return m_active; }
    const StoreError& lastError() const { return m_error; }

private:
    struct Framed {
        std::shared_ptr<StoreConnection> connection;
        bool nested = false;    // a savepoint inside a transaction someone else began
        int busyTimeoutMs = 0;  // the connection's own wait, put back at the end
    };
    bool beginOn(Framed& framed, StoreError& error);
    bool endOn(Framed& framed, bool commit, StoreError* error);
    void refreshRevisions();

    std::vector<TableHandle*> m_tables;
    int m_waitMs;
    std::vector<Framed> m_framed;
    bool m_active = false;
    StoreError m_error;
};

}  // namespace cm
