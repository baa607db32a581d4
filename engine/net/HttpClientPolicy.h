#pragma once

#include <curl/curl.h>

namespace kesto::engine {

// The rules every HTTP transfer of the app follows, set in one place: only http and https (a URL
// or a redirect to file:// or another scheme is refused), a bounded number of redirects, TLS
// certificates and host names verified, no signals (transfers run on background threads), and
// the app's user agent.
class HttpClientPolicy {
public:
    static constexpr long MAX_REDIRECTS = 5;

    static void Apply(CURL* handle);
    // libcurl's one global set-up, done once whichever part of the engine starts a transfer first.
    static void InitialiseLibrary();
};

}  // namespace kesto::engine
