/*
 * Refuses text whose size or bracket nesting passes a cap, without parsing it. Size is tested
 * first, so the nesting scan never walks more than maxBytes.
 */
#include "engine/core/BoundedJson.h"

#include <algorithm>

namespace kesto::engine {

// For {"a":[1,"]"]} the depth goes 1, 2, the quoted bracket is ignored, and the result is 2.
int BoundedJson::NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

Result<> BoundedJson::WithinLimits(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return Failure{"larger than " + std::to_string(maxBytes) + " bytes"};
    if (NestingDepth(text) > MAX_DEPTH) return Failure{"nested deeper than " + std::to_string(MAX_DEPTH) + " levels"};
    return {};
}

}  // namespace kesto::engine
