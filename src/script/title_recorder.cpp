#include "script/title_recorder.h"

#include "base/fixed_text.h"
#include "script/window_finder.h"
#include "ports/clock.h"
#include "ports/settings.h"
#include "store/transaction.h"

namespace cm {
namespace {

constexpr std::size_t kRecordedTitleWidth = 70;

}  // namespace

TitleRecorder::TitleRecorder(WindowFinder& finder, const Clock& clock, const Settings& settings,
                             Table<WindowLookupRecord>& table)
    : m_finder(finder), m_clock(clock), m_settings(settings), m_table(table) {}

void TitleRecorder::recordNextWindowTitle() {
    if (!m_settings.monitorWindows) return;
    if (m_pending.empty()) {
        for (const WindowInfo& window : m_finder.listOpenWindows())
            m_pending.push_back(FixedText::cut(window.title, kPendingWidth));
        return;
    }
    const std::string title = std::move(m_pending.front());
    m_pending.pop_front();
    record(title);
}

// Failures are ignored: the title is lost and the next call carries on with the next one.
void TitleRecorder::record(const std::string& title) {
    const std::string stored = FixedText::stored(title, kRecordedTitleWidth);
    if (stored.empty()) return;
    if (!m_table.isOpen() && m_table.open() != StoreCode::kOk) {
        m_table.clearError();
        return;
    }
    // Recorded on a timer tick: a store another process holds loses the title instead of
    // holding up the tick.
    Transaction transaction({&m_table}, Transaction::kTickWaitMs);
    if (!transaction.begin()) return;
    m_table.clear();
    m_table.record().title = stored;
    // A title is recorded once, with the moment it was first seen; the key ignores case.
    if (m_table.get(keyPlace(WindowLookupKey::Title)) == StoreCode::kOk) return;
    m_table.clearError();

    const Moment now = m_clock.current();
    m_table.clear();
    m_table.record() = {stored, now.date, now.time};
    if (m_table.add() != StoreCode::kOk) {
        m_table.clearError();
        return;
    }
    trimToMaxWindows();
    if (!transaction.commit()) m_table.clearError();
}

// One record goes per addition: the one seen earliest.
void TitleRecorder::trimToMaxWindows() {
    const std::int64_t maxWindows = m_settings.maxWindows > 0 ? m_settings.maxWindows : kDefaultMaxWindows;
    if (m_table.records() <= maxWindows) {
        m_table.clearError();
        return;
    }
    // A trim that fails is made up for by the next addition's.
    if (m_table.set(keyPlace(WindowLookupKey::Date)) == StoreCode::kOk && m_table.next() == StoreCode::kOk)
        static_cast<void>(m_table.erase());
    m_table.clearError();
}

}  // namespace cm
