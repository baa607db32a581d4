#pragma once

#include <optional>
#include <string>

namespace kesto::sdk::vast {

// What the app fills into the macros of a tag or tracking URL.
struct VastMacroValues {
    // The store application id ([APPBUNDLE]).
    std::string appBundle;
    // The user agent of the app's requests ([DEVICEUA]).
    std::string userAgent;
};

// Fills the VAST macros of a URL. The app fills those it can honestly fill: [CACHEBUSTING] (eight
// random digits), [TIMESTAMP] (the wall clock, ISO 8601), [APPBUNDLE], [DEVICEUA], [REGULATIONS]
// ("coppa": the app is directed at children), [LIMITADTRACKING] (1), and [ERRORCODE] when an
// error is reported. Every other macro ([IFA], [DEVICEIP], [LATLONG], ...) is left empty: no
// device identifier ever leaves the machine. Values are percent-encoded. UI thread.
class VastMacros {
public:
    static std::string Fill(const std::string& url, const VastMacroValues& values,
                            std::optional<int> errorCode = std::nullopt);
};

}  // namespace kesto::sdk::vast
