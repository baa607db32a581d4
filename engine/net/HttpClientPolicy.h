#pragma once

#include <curl/curl.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kesto::engine {

// The rules every HTTP transfer of the app follows, set in one place: only http and https (a URL
// or a redirect to file:// or another scheme is refused), a bounded number of redirects, TLS
// certificates and host names verified, no signals (transfers run on background threads), and
// the app's user agent. The one exception is the local content folder: an installed app serves
// its own videos from disk, so file: URLs inside that folder (and nowhere else) are fetched too.
class HttpClientPolicy {
public:
    static constexpr long MAX_REDIRECTS = 5;

    // The rules for a transfer of `url` (already set on the handle).
    static void Apply(CURL* handle, const std::string& url);
    // Lets file: URLs inside `folder` be fetched; no call, or an empty folder, lets none.
    static void AllowLocalContent(const std::filesystem::path& folder);
    // The file a file: URL names when it lies inside the allowed folder; absent for any other
    // URL, a path that climbs out of the folder, or when no folder is allowed.
    static std::optional<std::filesystem::path> AllowedLocalFile(const std::string& url);
    // The file: URL of a folder or file (its path percent-encoded), ending in "/" for a folder.
    static std::string FileUrl(const std::filesystem::path& path, bool folder);
    // libcurl's one global set-up, done once whichever part of the engine starts a transfer first.
    static void InitialiseLibrary();
};

}  // namespace kesto::engine
