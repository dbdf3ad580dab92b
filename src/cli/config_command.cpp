#include "cli/config_command.h"

#include "base/fixed_text.h"
#include "cli/task_commands.h"
#include "cli/terminal_runtime.h"
#include "shell/settings_store.h"
#include "store/table_name.h"
#include "store/table_registry.h"
#include "store/tables/configuration_record.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

using cli::fail;

std::string knownNames() {
    std::string names;
    for (const KnownSetting& setting : SettingsStore::knownSettings())
        names += (names.empty() ? "" : ", ") + std::string(setting.name);
    return names;
}

const char* sourceName(SettingSource source) {
    switch (source) {
        case SettingSource::Store:
            return "store";
        case SettingSource::Ini:
            return "INI";
        default:
            return "default";
    }
}

// NAME, value and where it came from, tab-separated, one line per setting.
int listSettings(SettingsStore& store) {
    std::string out;
    for (const KnownSetting& setting : SettingsStore::knownSettings()) {
        SettingSource source = SettingSource::Default;
        const std::string value = store.peekSetting(setting, source);
        if (!store.lastError().ok())
            return fail("the setting " + std::string(setting.name) + " cannot be read: " + store.lastError().text);
        out += std::string(setting.name) + '\t' + value + '\t' + sourceName(source) + '\n';
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

void printConfigUsage(std::FILE* out) {
    std::fprintf(out,
                 "  config list             every setting: name, value, and where the value comes from\n"
                 "                          (store, INI or default), tab-separated\n"
                 "  config get NAME         print a setting\n"
                 "  config set NAME VALUE   store a setting (at most %zu characters)\n",
                 SettingsStore::kValueWidth);
}

int runConfigCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder) {
    const bool get = args.size() == 2 && args[0] == "get";
    const bool set = args.size() == 3 && args[0] == "set";
    const bool list = args.size() == 1 && args[0] == "list";
    if (!get && !set && !list) return fail("usage: config list | config get NAME | config set NAME VALUE");
    std::string name;
    const KnownSetting* known = nullptr;
    if (!list) {
        known = SettingsStore::findKnown(args[1]);
        if (!known) return fail("unknown setting \"" + args[1] + "\"; known settings: " + knownNames());
        name = std::string(known->name);
    }
    // Checked here, since the store would cut a long value without a word.
    if (set) {
        if (std::string error = cli::refuseControlCharacters(args[2], "the value for " + name); !error.empty())
            return fail(error);
        if (FixedText::characterCount(args[2]) > SettingsStore::kValueWidth)
            return fail("the value for \"" + name + "\" is longer than " + std::to_string(SettingsStore::kValueWidth) +
                        " characters");
    }

    StoreFiles::setDataFolder(dataFolder);
    registerTables();
    TerminalRuntime runtime;
    Table<ConfigurationRecord> configuration(configurationLayout(),
                                             std::string(findTable("Configuration")->declaredName));
    if (!openOrCreateTable(configuration, runtime)) return TerminalRuntime::kFailureStatus;
    SettingsStore store(configuration, runtime, {dataFolder, {}});

    int status = 0;
    if (list) {
        status = listSettings(store);
    } else if (get) {
        const std::string value = store.getSetting(
            name, known->defaultValue,
            known->systemIni ? std::filesystem::path() : std::filesystem::path(SettingsStore::kProgramIni));
        if (store.lastError().ok())
            std::printf("%s\n", value.c_str());
        else
            status = TerminalRuntime::kFailureStatus;
    } else if (!store.putSetting(name, std::string_view(args[2]))) {
        status = TerminalRuntime::kFailureStatus;
    }
    configuration.close();
    return status;
}

}  // namespace cm
