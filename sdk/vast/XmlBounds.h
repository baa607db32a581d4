#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Result.h"

namespace kesto::sdk::vast {

// Checks the size and the element nesting of an XML text before anything parses it, so that an ad
// server cannot make the app build a huge or deeply nested tree. The scan knows comments, CDATA
// sections, processing instructions, declarations, quoted attribute values and empty-element
// tags; it does not judge whether the text is well-formed (the parser does).
class XmlBounds {
public:
    static constexpr std::size_t MAX_BYTES = 256 * 1024;
    static constexpr int MAX_DEPTH = 48;

    static engine::Result<> Check(std::string_view text, std::size_t maxBytes = MAX_BYTES, int maxDepth = MAX_DEPTH);
};

}  // namespace kesto::sdk::vast
