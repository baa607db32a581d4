/*
 * Splits a path step at its first '[' into a name and a zero-based index.
 */
#include "engine/core/PathSegment.h"

#include <charconv>

namespace kesto::engine {

PathSegment PathSegment::Parse(std::string_view segment) {
    const auto open = segment.find('[');
    if (open == std::string_view::npos || segment.back() != ']') return {std::string(segment), 0};
    const std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    int index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars stops at the first character that isn't a digit, so "2x" leaves end short; that,
    // "[]" and "[-3]" all become -1.
    if (error != std::errc() || end != digits.data() + digits.size() || index < 0) index = -1;
    return {std::string(segment.substr(0, open)), index};
}

}  // namespace kesto::engine
