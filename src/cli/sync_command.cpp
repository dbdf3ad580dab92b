#include "cli/sync_command.h"

#include "cli/task_commands.h"
#include "cli/terminal_runtime.h"
#include "store/store_connection.h"
#include "sync/sync_run.h"
#include "sync/synchronizer.h"

namespace cm {

int runSyncCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder) {
    if (args.size() != 2 || (args[0] != "send" && args[0] != "receive") || args[1].empty())
        return cli::fail("usage: sync send FILE | sync receive FILE");
    const SyncDirection direction = args[0] == "send" ? SyncDirection::Send : SyncDirection::Receive;
    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;

    TerminalRuntime runtime;
    SyncRun run(direction, runtime);
    if (!run.begin(Synchronizer::chosenFile(args[1], direction))) return cli::fail(run.refusal());
    const bool any = run.hasRecord();
    while (!run.step().done) {
    }
    // What the progress window would have shown last; an empty pass opens none.
    if (any) std::printf("%s\n", std::string(ProgressWork::kCompletedText).c_str());
    run.finish();
    StoreConnection::closeIdle();

    const SyncCounts& c = run.counts();
    if (direction == SyncDirection::Send) {
        std::printf("%d tasks sent with %d script items\n", c.tasks, c.scripts);
        std::printf("%d to-do items sent\n", c.todos);
    } else {
        std::printf("%d tasks received with %d script items, %d local copies replaced, %d newer local copies kept\n",
                    c.tasks, c.scripts, c.tasksReplaced, c.tasksKept);
        std::printf("%d to-do items received, %d kept out by a local item as new or newer\n", c.todos, c.todosSkipped);
    }
    return runtime.boxesShown() > 0 ? TerminalRuntime::kFailureStatus : 0;
}

void printSyncUsage(std::FILE* out) {
    std::fprintf(out,
                 "  sync send FILE          write every task with its script and every to-do item to the\n"
                 "                          synchronization file FILE (.SYN added when it has no extension)\n"
                 "  sync receive FILE       merge a synchronization file: of two copies the later one stays;\n"
                 "                          a file that is not a sound synchronization file is refused (exit 2)\n");
}

}  // namespace cm
