// The built-in catalogue "thumbnaildata": parsed, and every entry's colour code read, as the
// playlist does when it builds the items.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/MediaObject.h"
#include "catalogue/VideoPlayerData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kesto::engine::Log::SetEcho(false);
    const auto catalogue = kesto::VideoPlayerData::FromJson(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& entry : catalogue.mediaButtonInfo) kesto::MediaObject::ParseColorCode(entry.colorCodeForThumbBG);
    return 0;
}
