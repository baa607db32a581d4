/*
 * Replaces the bracketed macros of a URL in one pass from left to right. Fill finds each bracket
 * and decides whether it encloses a macro name, and Value supplies the text, which is
 * percent-encoded before it goes in. Inserted text is not scanned again.
 */
#include "sdk/vast/VastMacros.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "engine/net/UrlEscape.h"
#include "engine/time/WallClock.h"

namespace kesto::sdk::vast {

namespace {

// Lower-case letters and colons do not count, which is what leaves an IPv6 host such as [::1]
// untouched.
bool IsMacroLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Padded with zeros to eight digits: 4711 becomes 00004711. It runs for each occurrence, so two
// macros in one URL get separate draws. The generator is shared and has no lock.
std::string CacheBuster() {
    static std::mt19937 random{std::random_device{}()};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(random() % 100000000u));
    return digits;
}

// ISO 8601 with milliseconds, as the standard asks: 2026-01-02T10:00:00.000Z.
std::string Timestamp() {
    const auto now = engine::WallClock::Now();
    std::string text = engine::WallClock::Format(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis));
    // The fraction goes in just before the closing Z. A text without one is returned without
    // milliseconds.
    if (text.ends_with('Z')) text.insert(text.size() - 1, fraction);
    return text;
}

// An unknown name, or ERRORCODE when no error is being reported, gives an empty text, so the macro
// vanishes from the URL.
std::string Value(const std::string& name, const VastMacroValues& values, std::optional<int> errorCode) {
    if (name == "CACHEBUSTING") return CacheBuster();
    if (name == "TIMESTAMP") return Timestamp();
    if (name == "APPBUNDLE") return values.appBundle;
    if (name == "DEVICEUA") return values.userAgent;
    if (name == "REGULATIONS") return "coppa";
    if (name == "LIMITADTRACKING") return "1";
    if (name == "ERRORCODE" && errorCode) return std::to_string(*errorCode);
    return "";
}

}  // namespace

std::string VastMacros::Fill(const std::string& url, const VastMacroValues& values, std::optional<int> errorCode) {
    std::string filled;
    filled.reserve(url.size());
    std::size_t i = 0;
    while (i < url.size()) {
        const std::size_t open = url.find('[', i);
        if (open == std::string::npos) break;
        std::size_t close = open + 1;
        while (close < url.size() && IsMacroLetter(url[close])) ++close;
        filled.append(url, i, open - i);
        if (close < url.size() && url[close] == ']' && close > open + 1) {
            filled +=
                engine::UrlEscape::PercentEncode(Value(url.substr(open + 1, close - open - 1), values, errorCode));
            i = close + 1;
        } else {
            // Not a macro (an IPv6 host, a bracket in a path): kept as it is.
            filled += '[';
            // Only the bracket itself is passed over, so a macro right behind it is still found:
            // "[A[TIMESTAMP]" keeps "[A" and fills the rest.
            i = open + 1;
        }
    }
    // Adds what follows the last bracket, or the whole URL when it has none.
    filled.append(url, i, std::string::npos);
    return filled;
}

}  // namespace kesto::sdk::vast
