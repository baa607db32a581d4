// Colour codes of catalogue entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/MediaObject.h"

// A code that parses must give red and alpha within 0 to 1; otherwise the trap ends the run as a
// crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto color = kesto::MediaObject::ParseColorCode(std::string(reinterpret_cast<const char*>(data), size));
    if (color && (color->r < 0 || color->r > 1 || color->a < 0 || color->a > 1)) __builtin_trap();
    return 0;
}
