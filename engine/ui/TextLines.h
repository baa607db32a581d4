#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::engine {

// Breaks text into the lines it shows on in a box of a given width: at every line break, and
// between words so that no line is wider than the box; a word wider than the box on its own is
// broken between its characters. The spaces after a word stay on its line (the caret after a
// typed space sits after it), and do not count towards the line's width.
class TextLines {
public:
    // The width in pixels `line` takes when drawn.
    using MeasureLine = std::function<float(std::string_view line)>;

    // Line breaks may be "\n", "\r\n" or "\r"; they are not part of the lines. Empty text is one
    // empty line, as is the text after a final line break (where the caret then stands).
    static std::vector<std::string> Wrap(std::string_view text, float width, const MeasureLine& measure);
};

}  // namespace kesto::engine
