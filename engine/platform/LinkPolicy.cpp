/*
 * Decides by text and scheme whether a link may be opened. Check stops at the first rule the link
 * breaks, then compares its lower-case scheme with the three fixed ones and last with the store
 * scheme, which a mutex guards.
 */
#include "engine/platform/LinkPolicy.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace kesto::engine {

namespace {

struct StoreScheme {
    std::mutex mutex;
    std::string scheme;
};

StoreScheme& Store() {
    static StoreScheme store;
    return store;
}

// Takes an unsigned char so that UTF-8 bytes from 0x80 up pass; as negative chars they would count
// as below the space.
bool IsControlOrSpace(unsigned char c) { return c <= ' ' || c == 0x7f; }

}  // namespace

void LinkPolicy::SetStoreScheme(std::string scheme) {
    // SchemeOf gives lower case, so a stored "Market" would otherwise match no link.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::lock_guard lock(Store().mutex);
    Store().scheme = std::move(scheme);
}

std::string LinkPolicy::SchemeOf(std::string_view url) {
    // RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":".
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (const char c : url.substr(0, colon)) {
        const auto letter = static_cast<unsigned char>(c);
        // A colon further on does not make a scheme: "a/b:c" stops at "/" and gives an empty
        // result, which Check refuses.
        if (!std::isalnum(letter) && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(static_cast<char>(std::tolower(letter)));
    }
    return scheme;
}

Result<> LinkPolicy::Check(std::string_view url) {
    if (url.empty()) return Failure{"the link is empty"};
    if (url.front() == '-') return Failure{"the link starts with \"-\""};
    if (std::any_of(url.begin(), url.end(), [](char c) { return IsControlOrSpace(static_cast<unsigned char>(c)); })) {
        return Failure{"the link holds a control character, a space or NUL"};
    }
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) return Failure{"the link has no scheme"};
    if (scheme == "http" || scheme == "https" || scheme == "mailto") return {};
    std::lock_guard lock(Store().mutex);
    if (!Store().scheme.empty() && scheme == Store().scheme) return {};
    return Failure{"the scheme \"" + scheme + "\" is not one the app opens"};
}

}  // namespace kesto::engine
