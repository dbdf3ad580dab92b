// Keystroke texts of scripts, cut into send groups: the first byte is the stored group size.
#include "fuzz_input.h"
#include "script/keystroke_text.h"

using cm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cm::fuzz::Input in(data, size);
    const long stored = static_cast<std::int8_t>(in.byte());
    const std::size_t groupSize = cm::KeystrokeText::effectiveGroupSize(stored);
    require(groupSize >= 1 && groupSize <= cm::KeystrokeText::kMaxGroupSize, "the group size is one byte, not 0");
    const std::string_view text = in.rest();

    cm::KeystrokeText cutter(text);
    std::size_t groups = 0;
    while (!cutter.finished()) {
        const std::size_t left = cutter.remaining().size();
        const cm::SendGroup group = cutter.takeGroup(groupSize);
        require(cutter.remaining().size() < left, "every group takes something");
        if (group.kind == cm::SendGroup::Kind::Text) require(!group.text.empty(), "a text group types something");
        ++groups;
    }
    require(groups <= text.size() + 1, "no more groups than characters");
    (void)cm::KeystrokeText::cut(text, groupSize);
    (void)cm::groupForToken(text.substr(0, 64));
    return 0;
}
