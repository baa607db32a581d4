// The house ad's data file "InternalAd/PromoData".
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/adapters/InternalAds/PromoJsonData.h"
#include "engine/core/Log.h"

// The bytes go in with their length, so a zero byte inside the input stays part of the text
// instead of ending it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kesto::engine::Log::SetEcho(false);
    kesto::ads::InternalAds::PromoJsonDatas::Parse(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
