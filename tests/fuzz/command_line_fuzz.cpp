// Command texts of tasks, as the user typed them: split into words and read as programs.
#include "engine/command_line.h"
#include "fuzz_input.h"

using cm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = cm::CommandLine::splitWords(text);
    std::size_t total = 0;
    for (const std::string& w : words) total += w.size();
    require(total <= text.size(), "words hold no more than the text");
    const std::vector<cm::ProgramCall> readings = cm::CommandLine::readings(text);
    for (const cm::ProgramCall& call : readings) require(!call.program.empty(), "no reading has an empty program");
    (void)cm::CommandLine::isUrl(text);
    return 0;
}
