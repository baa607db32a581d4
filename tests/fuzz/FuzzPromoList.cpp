// Promo lists: the server's catalogue file (and the built-in default) and the device's cache.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "promo/PromoListFile.h"

using kesto::promo::PromoListFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto catalogue = PromoListFile::ReadCatalogue(text, nullptr);
    const auto cache = PromoListFile::ReadCache(text, nullptr);
    // What was read is written back and must read again.
    if (catalogue && !PromoListFile::ReadCache(PromoListFile::CacheJson(*catalogue), nullptr)) {
        __builtin_trap();
    }
    (void)cache;
    return 0;
}
