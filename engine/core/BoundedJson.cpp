/*
 * Scans JSON text once for size and bracket depth without building a document, so Parse can refuse
 * it before the parser allocates anything.
 */
#include "engine/core/BoundedJson.h"

#include <algorithm>

namespace kesto::engine {

// For {"a":["[["]} this returns 2: the brace and the bracket count, the two inside the string do
// not.
int BoundedJson::NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so \" does not end the string.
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

bool BoundedJson::WithinLimits(std::string_view text, std::string& error) {
    // Checking size first bounds the scan below.
    if (text.size() > MAX_BYTES) {
        error = "larger than " + std::to_string(MAX_BYTES) + " bytes";
        return false;
    }
    if (NestingDepth(text) > MAX_DEPTH) {
        error = "nested deeper than " + std::to_string(MAX_DEPTH) + " levels";
        return false;
    }
    return true;
}

}  // namespace kesto::engine
