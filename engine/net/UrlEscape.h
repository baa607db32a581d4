#pragma once

#include <string>
#include <string_view>

namespace kesto::engine {

// Percent-encoding of text that goes into a link (RFC 3986): every byte of the UTF-8 text but
// the unreserved letters, digits, "-", ".", "_" and "~" becomes "%XX" (upper-case hex), so no
// character of the text can end its part of the link or start another. Any thread.
class UrlEscape {
public:
    static std::string PercentEncode(std::string_view text);
};

}  // namespace kesto::engine
