#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/progress_work.h"
#include "sync/sync_run.h"

namespace cm {

class Runtime;
class Timers;

// The name variables of the synchronization tables: one per table for the program's run,
// holding the full table addresses of the last file sent or received.
class SyncNames {
public:
    static constexpr std::string_view kInitialSchedule = "SyncSch.syn";
    static constexpr std::string_view kInitialScripting = "SyncScr.syn";
    static constexpr std::string_view kInitialTodo = "SyncTodo.syn";

    static const std::string& schedule();
    static const std::string& scripting();
    static const std::string& todo();
    // The SyncSchedule variable cut before its first "\!": the file the dialog offers.
    static std::string lastFile();
    static void setFile(const std::string& file);
    static void reset();
};

struct SyncOutcome {
    bool ran = false;        // false: the dialog was cancelled or the file refused
    std::string refusal;     // why the file was refused
    bool cancelled = false;  // "Cancel" stopped the schedule pass
    SyncCounts counts;
};

// SyncSend and SyncReceive: the common start (the file dialog, the name variables), the
// schedule pass behind a progress window, 25 records a tick, then the to-do pass.
class Synchronizer {
public:
    static constexpr std::string_view kFilter = "Synchronization Files|*.SYN";
    static constexpr std::string_view kSendTitle = "File to Send to...";
    static constexpr std::string_view kReceiveTitle = "File to Receive from...";
    static constexpr std::string_view kProgressCaption = "Processing Records";
    static constexpr std::string_view kSendingLine = "Sending";
    static constexpr std::string_view kRefusedTitle = "Synchronize";
    static constexpr std::string_view kExtension = ".SYN";

    using ViewFactory = std::function<std::unique_ptr<ProgressView>()>;
    using Finished = std::function<void(const SyncOutcome&)>;

    Synchronizer(Runtime& runtime, Timers& timers, ViewFactory makeView);
    ~Synchronizer();
    Synchronizer(const Synchronizer&) = delete;
    Synchronizer& operator=(const Synchronizer&) = delete;

    void syncSend(Finished finished) { start(SyncDirection::Send, std::move(finished)); }
    void syncReceive(Finished finished) { start(SyncDirection::Receive, std::move(finished)); }
    // After the dialog: runs on file. A refused file is shown in a box.
    void run(SyncDirection direction, const std::filesystem::path& file, Finished finished);
    bool running() const { return m_run != nullptr; }

    // The file a chosen name stands for: cut before its first "\!", absolute, and sends to a
    // name without an extension get ".SYN".
    static std::filesystem::path chosenFile(std::string_view name, SyncDirection direction);

private:
    void start(SyncDirection direction, Finished finished);
    void end(bool cancelled);

    Runtime& m_runtime;
    ViewFactory m_makeView;
    ProgressWork m_work;
    std::unique_ptr<SyncRun> m_run;
    Finished m_finished;
    std::filesystem::path m_file;
};

}  // namespace cm
