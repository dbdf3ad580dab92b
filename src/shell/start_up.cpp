#include "shell/start_up.h"

#include <array>
#include <system_error>

#include "base/date.h"
#include "base/picture.h"
#include "engine/event_log.h"
#include "ports/clock.h"
#include "ports/runtime.h"
#include "ports/settings.h"
#include "shell/settings_store.h"
#include "base/version.h"
#include "store/standard_warnings.h"
#include "store/store_check.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {
namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};

std::string declaredName(std::string_view table) { return std::string(findTable(table)->declaredName); }

}  // namespace

StartUp::StartUp(Runtime& runtime, const Clock& clock, Settings& settings, EventLog& log, FrameHost& frame,
                 std::filesystem::path dataFolder)
    : m_runtime(runtime),
      m_clock(clock),
      m_settings(settings),
      m_log(log),
      m_frame(frame),
      m_dataFolder(std::move(dataFolder)),
      m_clipboard(clipboardLayout(), declaredName("Clipboard")),
      m_configuration(configurationLayout(), declaredName("Configuration")),
      m_schedule(scheduleLayout(), declaredName("Schedule")),
      m_scripting(scriptingLayout(), declaredName("Scripting")),
      m_windowLookup(windowLookupLayout(), declaredName("WindowLookup")) {}

StartUp::~StartUp() { m_uses.clear(); }

void StartUp::programBody() {
    StoreFiles::setDataFolder(m_dataFolder);
    registerTables();
    std::error_code ec;
    m_startUpDirectory = std::filesystem::current_path(ec);
}

bool StartUp::openFrame() {
    if (!storeIsSound()) return false;
    for (TableHandle* table :
         std::array<TableHandle*, 5>{&m_clipboard, &m_configuration, &m_schedule, &m_scripting, &m_windowLookup}) {
        auto use = std::make_unique<TableUse>(*table, m_runtime);
        if (!use->open()) return false;
        m_uses.push_back(std::move(use));
    }
    m_opened = true;
    m_frame.restorePlacement();
    const Moment now = m_clock.current();
    m_runtime.setStatusText(3, std::string(kWeekdayNames[static_cast<std::size_t>(Date::weekday(now.date))]) + ", " +
                                   formatDate(now.date, kStatusDatePicture));
    m_runtime.setStatusText(4, formatTime(now.time, kStatusTimePicture));
    return true;
}

// A damaged store is found before anything opens it for writing, shown with SQLite's own words,
// and left exactly as it is, so that "chronomate-cli recover" can still read all it holds.
void StartUp::startStoreCheck(const std::filesystem::path& dataFolder) {
    StoreFiles::setDataFolder(dataFolder);
    const std::filesystem::path store = StoreFiles::locate(StoreFiles::kStoreFile);
    std::error_code ec;
    if (!store.empty() && std::filesystem::exists(store, ec)) StoreCheck::startQuick(store);
}

bool StartUp::storeIsSound() {
    const std::filesystem::path store = StoreFiles::locate(StoreFiles::kStoreFile);
    std::error_code ec;
    if (store.empty() || !std::filesystem::exists(store, ec)) return true;
    const StoreHealth health = StoreCheck::quick(store);
    if (health.ok) return true;
    // Warning 1 ends the program once it is answered.
    StandardWarnings::show(m_runtime, kWarnInvalidFile, store.string(), {}, health.error());
    return false;
}

std::vector<StartUpWindow> StartUp::settingsStep() {
    m_runtime.setFrameTitle(Version::kFullTitle);
    SettingsStore store(m_configuration, m_runtime, {m_dataFolder, {}});
    // The window-monitoring values and "Debug" come with loadSettings().
    store.storeVersion();
    store.loadSettings(m_settings);
    std::vector<StartUpWindow> windows = startUpWindows(m_settings);
    const bool minimized = m_settings.startUpMinimized || m_startInTray;
    if (minimized) m_frame.iconize();
    m_startDate = m_clock.today();
    m_log.logEvent(kStartedEvent, Version::kFullTitle);
    if (minimized) m_frame.sendToTray();
    m_normalTrayIcon = kInitialTrayIcon;
    return windows;
}

void StartUp::shutDown() {
    if (m_shutDown) return;
    m_shutDown = true;
    m_uses.clear();
    if (m_opened) m_frame.savePlacement();
    m_log.logEvent(kExitEvent, {});
}

std::int32_t StartUp::frameTimerPeriod(std::int32_t requested) {
    return requested >= 1 && requested <= kMaxTimerPeriod ? requested : kMaxTimerPeriod;
}

std::span<const StartUpWindowEntry> StartUp::startUpWindowTable() {
    static constexpr StartUpWindowEntry kTable[] = {
        {StartUpWindow::Contacts, &Settings::startUpContacts, FrameCommand::Contacts},
        {StartUpWindow::Clipboard, &Settings::startUpClipboardSaver, FrameCommand::ClipboardSaver},
        {StartUpWindow::ToDo, &Settings::startUpToDo, FrameCommand::ToDoList},
        {StartUpWindow::Schedule, &Settings::startUpSchedule, FrameCommand::ViewSchedule},
    };
    return kTable;
}

FrameCommand StartUp::openingCommand(StartUpWindow window) {
    for (const StartUpWindowEntry& entry : startUpWindowTable())
        if (entry.window == window) return entry.command;
    return FrameCommand::ViewSchedule;
}

std::vector<StartUpWindow> StartUp::startUpWindows(const Settings& settings) {
    std::vector<StartUpWindow> out;
    for (const StartUpWindowEntry& entry : startUpWindowTable())
        if (settings.*entry.setting) out.push_back(entry.window);
    return out;
}

}  // namespace cm
