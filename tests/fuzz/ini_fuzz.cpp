// INI files as found on disk, read and written back. The first line names a section, the
// second a key, the third a value; the rest is the file.
#include <optional>
#include <string>

#include "base/ascii.h"
#include "base/ini_file.h"
#include "fuzz_input.h"

using cm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cm::fuzz::Input in(data, size);
    const std::string_view section = cm::ascii::trim(in.line());
    const std::string_view key = cm::ascii::trim(in.line());
    const std::string_view value = cm::ascii::trim(in.line());
    const std::string original(in.rest());

    cm::IniText text(original);
    (void)text.find(section, key);
    (void)text.find("Settings", "Debug");
    if (!cm::IniText::validSection(section) || !cm::IniText::validKey(key) || !cm::IniText::validValue(value)) return 0;

    // A write sets the key and leaves the text before the changed line alone.
    const std::optional<std::string_view> before = text.find(section, key);
    cm::IniText written(original);
    written.set(section, key, value);
    const std::optional<std::string_view> after = written.find(section, key);
    require(after && *after == value, "a written key reads back as written");
    require(cm::IniText(written.content()).find(section, key) == after, "the written text parses alike");
    if (before && *before == value) require(written.content() == original, "an unchanged value leaves the text");

    // A second write of the same value changes nothing more.
    cm::IniText again(written.content());
    again.set(section, key, value);
    require(again.content() == written.content(), "a repeated write is idempotent");

    // Removing a key leaves at most a later duplicate of it.
    cm::IniText removed(written.content());
    require(removed.remove(section, key), "a written key can be removed");
    require(removed.content().size() < written.content().size(), "a removal shortens the text");
    return 0;
}
