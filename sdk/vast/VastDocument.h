#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/vast/VastAd.h"
#include "sdk/vast/VastError.h"

namespace kesto::sdk::vast {

// One VAST response (versions 2.0 to 4.x) as this client reads it: its ads in document order and,
// for a response without ads, the <Error> URLs at its root. Everything this client does not use
// (extensions, verification, pricing, ...) is left out.
struct VastDocument {
    std::string version;
    std::vector<VastAd> ads;
    std::vector<std::string> errors;

    // The outcome of reading a text: the document, or the failure with its VAST error code.
    struct Parsed;
    // Checks the bounds first (XmlBounds), then parses with pugixml: CDATA sections and entities
    // are read as text, surrounding white space trimmed. Any text gives an answer, never a crash.
    static Parsed Parse(std::string_view text);
};

struct VastDocument::Parsed {
    VastDocument document;
    std::optional<VastFailure> failure;
};

}  // namespace kesto::sdk::vast
