#include "sync/synchronizer.h"

#include <system_error>

#include "ports/runtime.h"
#include "store/table_name.h"

namespace cm {

namespace fs = std::filesystem;

namespace {

struct Names {
    std::string schedule{SyncNames::kInitialSchedule};
    std::string scripting{SyncNames::kInitialScripting};
    std::string todo{SyncNames::kInitialTodo};
};

Names& names() {
    static Names all;
    return all;
}

std::string cutAtSeparator(std::string_view name) {
    return std::string(name.substr(0, name.find(TableName::kSeparator)));
}

}  // namespace

const std::string& SyncNames::schedule() { return names().schedule; }
const std::string& SyncNames::scripting() { return names().scripting; }
const std::string& SyncNames::todo() { return names().todo; }
std::string SyncNames::lastFile() { return cutAtSeparator(names().schedule); }

void SyncNames::setFile(const std::string& file) {
    const std::string separator(TableName::kSeparator);
    names().scripting = file + separator + "scr";
    names().todo = file + separator + "todo";
    names().schedule = file + separator + "s";
}

void SyncNames::reset() { names() = Names{}; }

Synchronizer::Synchronizer(Runtime& runtime, Timers& timers, ViewFactory makeView)
    : m_runtime(runtime), m_makeView(std::move(makeView)), m_work(timers) {}

Synchronizer::~Synchronizer() {
    m_work.setFinished({});
    m_work.stop();
    if (m_run) m_run->finish();
}

fs::path Synchronizer::chosenFile(std::string_view name, SyncDirection direction) {
    fs::path file(cutAtSeparator(name));
    std::error_code ec;
    if (file.is_relative()) file = fs::absolute(file, ec);
    if (direction == SyncDirection::Send && !file.has_extension()) file += kExtension;
    return file;
}

void Synchronizer::start(SyncDirection direction, Finished finished) {
    if (running()) return;
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    FileDialogRequest request;
    request.title = std::string(direction == SyncDirection::Send ? kSendTitle : kReceiveTitle);
    request.fileName = SyncNames::lastFile();
    request.filter = std::string(kFilter);
    request.mode = direction == SyncDirection::Send ? FileDialogMode::Save : FileDialogMode::Open;
    const std::optional<std::string> chosen = m_runtime.fileDialog(request);
    // The dialog may have moved the current folder.
    if (!current.empty()) fs::current_path(current, ec);
    if (!chosen || chosen->empty()) {
        if (finished) finished(SyncOutcome{});
        return;
    }
    run(direction, chosenFile(*chosen, direction), std::move(finished));
}

void Synchronizer::run(SyncDirection direction, const fs::path& file, Finished finished) {
    if (running()) return;
    m_finished = std::move(finished);
    m_file = file;
    m_run = std::make_unique<SyncRun>(direction, m_runtime);
    if (!m_run->begin(file)) {
        SyncOutcome outcome;
        outcome.refusal = m_run->refusal();
        m_run.reset();
        MessageBoxRequest box;
        box.title = std::string(kRefusedTitle);
        box.text = outcome.refusal;
        box.icon = MessageIcon::Exclamation;
        box.owner = Owner::Window;
        m_runtime.messageBox(box);
        Finished done = std::move(m_finished);
        if (done) done(outcome);
        return;
    }
    SyncNames::setFile(file.string());
    // An empty pass opens no window at all.
    if (!m_run->hasRecord()) {
        end(false);
        return;
    }
    ProgressOptions options;
    options.caption = std::string(kProgressCaption);
    options.line = direction == SyncDirection::Send ? std::string(kSendingLine) : std::string();
    m_work.setFinished([this](ProgressOutcome outcome) { end(outcome != ProgressOutcome::Completed); });
    m_work.start(m_makeView(), options, [this] { return m_run->step(); });
}

void Synchronizer::end(bool cancelled) {
    SyncOutcome outcome;
    outcome.ran = true;
    outcome.cancelled = cancelled;
    m_run->finish();
    outcome.counts = m_run->counts();
    m_run.reset();
    Finished done = std::move(m_finished);
    if (done) done(outcome);
}

}  // namespace cm
