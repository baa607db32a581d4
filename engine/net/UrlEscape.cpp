#include "engine/net/UrlEscape.h"

#include <curl/curl.h>

#include <climits>

namespace kesto::engine {

std::string UrlEscape::PercentEncode(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    // libcurl escapes exactly the bytes outside the unreserved set; it needs no handle for it.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

}  // namespace kesto::engine
