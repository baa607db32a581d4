/*
 * Gives an easy handle the shared transfer options and runs libcurl's global set-up, which belongs
 * before the first handle is made.
 */
#include "engine/net/HttpClientPolicy.h"

#include <mutex>
#include <string>

#include "engine/platform/Application.h"

namespace kesto::engine {

void HttpClientPolicy::Apply(CURL* handle) {
    // curl_easy_setopt is variadic, so numeric options must be passed as a real long: hence 1L, 2L
    // and a MAX_REDIRECTS declared long.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // curl keeps its own copy of the text.
    const std::string userAgent = Application::Identity().userAgent;
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
}

void HttpClientPolicy::InitialiseLibrary() {
    static std::once_flag ready;
    std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace kesto::engine
