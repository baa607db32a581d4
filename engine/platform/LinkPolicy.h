#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace kesto::engine {

// Which links the app may hand to the platform to open (Application::OpenURL checks every one,
// whoever asks): the desktop's handler takes its first argument as a link or as an option, and
// opens whatever program is registered for a scheme. Allowed are http, https and mailto, and the
// one scheme of the operator's store-link form; a link must not start with "-" (an option to
// the handler) nor hold control characters, spaces or NUL (which would cut or split the
// argument). Process-wide, any thread.
class LinkPolicy {
public:
    // The scheme allowed besides http, https and mailto ("market" for "market://details?id=");
    // empty allows none. Replaces the one set before.
    static void SetStoreScheme(std::string scheme);
    // Succeeds when `url` may be opened; the failure says why not, in words fit for a log line.
    static Result<> Check(std::string_view url);
    // The scheme of a link, lower case ("https" of "HTTPS://a"); empty when it has none.
    static std::string SchemeOf(std::string_view url);
};

}  // namespace kesto::engine
