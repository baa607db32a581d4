#include "sdk/vast/XmlBounds.h"

#include <string>

namespace kesto::sdk::vast {

namespace {

// The index just past `terminator` at or after `from`, or npos when the text ends first.
std::size_t After(std::string_view text, std::size_t from, std::string_view terminator) {
    const std::size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? at : at + terminator.size();
}

// The index just past the '>' of the tag that starts at `from`, skipping quoted values.
std::size_t EndOfTag(std::string_view text, std::size_t from) {
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

engine::Result<> XmlBounds::Check(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes) {
        return engine::Failure{"the document has " + std::to_string(text.size()) + " bytes, more than " +
                               std::to_string(maxBytes)};
    }
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        std::size_t next;
        if (rest.starts_with("<!--")) {
            next = After(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            next = After(text, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            next = After(text, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            next = EndOfTag(text, i + 2);
        } else if (rest.starts_with("</")) {
            next = EndOfTag(text, i + 2);
            if (depth > 0) --depth;
        } else {
            next = EndOfTag(text, i + 1);
            const bool empty = next != std::string_view::npos && next >= 2 && text[next - 2] == '/';
            if (!empty && ++depth > maxDepth) {
                return engine::Failure{"the document nests elements deeper than " + std::to_string(maxDepth)};
            }
        }
        // Whatever is left open is the parser's to refuse.
        if (next == std::string_view::npos) break;
        i = next;
    }
    return {};
}

}  // namespace kesto::sdk::vast
