// VAST responses: whatever an ad server sends is read, bounded, and the media choice and the
// macros of every URL it names work on what was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/vast/VastDocument.h"
#include "sdk/vast/VastMacros.h"
#include "sdk/vast/VastMediaChoice.h"

using kesto::sdk::vast::VastDocument;
using kesto::sdk::vast::VastMacros;
using kesto::sdk::vast::VastMediaChoice;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = VastDocument::Parse(text);
    // A failure leaves no half-read ads behind.
    if (parsed.failure && !parsed.document.ads.empty()) __builtin_trap();
    const kesto::sdk::vast::VastMacroValues values{"com.kesto.rhymes", "KestoRhymes/0"};
    for (const auto& ad : parsed.document.ads) {
        if (ad.wrapper && ad.adTagUri.empty()) __builtin_trap();
        const auto chosen = VastMediaChoice::Choose(ad.mediaFiles, 1280, 720);
        if (chosen && !VastMediaChoice::Playable(*chosen)) __builtin_trap();
        for (const auto& tracking : ad.tracking) (void)VastMacros::Fill(tracking.url, values, 303);
        for (const auto& url : ad.errors) (void)VastMacros::Fill(url, values, 100);
    }
    return 0;
}
