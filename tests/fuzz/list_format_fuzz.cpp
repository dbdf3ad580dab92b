// List column formats as stored in layouts ("SRCF?Browse:1"): a format that parses goes back
// out unchanged, and its text parses again to the same columns.
#include "fuzz_input.h"
#include "shell/list_format.h"

using cm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<cm::ListFormat> format = cm::ListFormat::parse(text, &error);
    (void)cm::ListFormat::withDatePicture(text, "d17");
    if (!format) return 0;
    const std::string out = format->text();
    const std::optional<cm::ListFormat> again = cm::ListFormat::parse(out);
    require(again.has_value(), "a format's own text parses");
    require(again->text() == out, "a format's text comes back unchanged");
    require(again->columns() == format->columns(), "a format's text gives the same columns");
    (void)format->sameColumns(*again);
    cm::ListFormat resized = *format;
    if (!resized.columns().empty()) {
        resized.setWidth(0, 2147483647);
        resized.setWidth(static_cast<int>(resized.columns().size()) - 1, -1);
        (void)cm::ListFormat::parse(resized.text());
    }
    return 0;
}
