// Display pictures from layouts and settings, and the values typed into their fields: the
// first line is the picture, then a date, a time and a number in raw bytes, then the text
// that the picture's parsers read.
#include <cstring>

#include "base/picture.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cm::fuzz::Input in(data, size);
    const std::string_view text = in.line();
    const cm::Picture picture = cm::Picture::compile(text);
    const std::int32_t date = in.int32();
    const std::int32_t time = in.int32();
    std::uint64_t bits = static_cast<std::uint32_t>(in.int32());
    bits = (bits << 32) | static_cast<std::uint32_t>(in.int32());
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    const std::string_view typed = in.rest();

    (void)picture.formatDate(date);
    (void)picture.formatTime(time);
    (void)picture.formatNumber(number);
    (void)picture.formatText(typed);
    const auto parsedDate = picture.parseDate(typed);
    const auto parsedTime = picture.parseTime(typed);
    (void)picture.parseNumber(typed);
    // What a picture reads, it can show.
    if (parsedDate) (void)picture.formatDate(*parsedDate);
    if (parsedTime) (void)picture.formatTime(*parsedTime);
    (void)cm::formatDate(date, text);
    (void)cm::formatTime(time, text);
    (void)cm::formatNumber(number, text);
    return 0;
}
