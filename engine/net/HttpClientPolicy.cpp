/*
 * Sets the shared curl options for a transfer and decides which file: URLs may be fetched. Apply
 * asks AllowedLocalFile, which decodes the URL to a normalised path and compares it with the one
 * folder kept in Local(). That folder is process-wide state behind a mutex, and it has to be set
 * before Apply runs for a local transfer to be permitted.
 */
#include "engine/net/HttpClientPolicy.h"

#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/Application.h"

namespace kesto::engine {

namespace {

constexpr std::string_view FILE_SCHEME = "file://";

struct LocalContent {
    std::mutex mutex;
    std::filesystem::path folder;
};

LocalContent& Local() {
    static LocalContent local;
    return local;
}

// The path of a file: URL with its percent-escapes decoded, as libcurl opens it; absent for a
// URL of a remote host or one that decodes to a NUL.
std::optional<std::filesystem::path> PathOfFileUrl(const std::string& url) {
    if (url.rfind(FILE_SCHEME, 0) != 0) return std::nullopt;
    std::string rest = url.substr(FILE_SCHEME.size());
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, std::string_view("localhost").size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    int length = 0;
    const std::unique_ptr<char, decltype(&curl_free)> decoded(
        curl_easy_unescape(nullptr, rest.data(), static_cast<int>(rest.size()), &length), &curl_free);
    if (!decoded) return std::nullopt;
    const std::string path(decoded.get(), static_cast<std::size_t>(length));
    if (path.find('\0') != std::string::npos) return std::nullopt;
    // Normalising comes after decoding, so that an escaped ".." is resolved like a plain one.
    return std::filesystem::path(path).lexically_normal();
}

}  // namespace

void HttpClientPolicy::AllowLocalContent(const std::filesystem::path& folder) {
    std::lock_guard lock(Local().mutex);
    Local().folder = folder.empty() ? folder : folder.lexically_normal();
}

std::optional<std::filesystem::path> HttpClientPolicy::AllowedLocalFile(const std::string& url) {
    const auto path = PathOfFileUrl(url);
    if (!path) return std::nullopt;
    std::filesystem::path folder;
    {
        // Copies the folder under the lock, leaving the path comparison outside it.
        std::lock_guard lock(Local().mutex);
        folder = Local().folder;
    }
    if (folder.empty()) return std::nullopt;
    // After normalisation no ".." is left in a path that stays inside; one that climbs keeps it
    // at its start relative to the folder.
    const auto inside = path->lexically_relative(folder);
    // With folder /data/videos, /data/videos/a.mp4 gives "a.mp4" and passes, while
    // /data/videos/../x is normalised to /data/x, gives "../x" and is refused. An empty result
    // means no relative path exists, as with a relative folder.
    if (inside.empty() || *inside.begin() == "..") return std::nullopt;
    return path;
}

std::string HttpClientPolicy::FileUrl(const std::filesystem::path& path, bool folder) {
    std::string url(FILE_SCHEME);
    for (const auto& part : path.lexically_normal()) {
        if (part == "/") continue;
        const std::string name = part.string();
        if (name.empty()) continue;
        const std::unique_ptr<char, decltype(&curl_free)> escaped(
            curl_easy_escape(nullptr, name.data(), static_cast<int>(name.size())), &curl_free);
        url += "/" + std::string(escaped ? escaped.get() : "");
    }
    if (folder) url += "/";
    return url;
}

void HttpClientPolicy::Apply(CURL* handle, const std::string& url) {
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, AllowedLocalFile(url) ? "file" : "http,https");
    // Redirects have their own list, so even a transfer that began as file: cannot be redirected
    // to another file.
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
