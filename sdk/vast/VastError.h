#pragma once

#include <string>

namespace kesto::sdk::vast {

// The error codes of the VAST standard that this client reports to a tag's <Error> URLs (as
// [ERRORCODE]) and in the trace.
enum class VastError {
    XmlParse = 100,             // not well-formed XML, or past the size or depth bounds
    SchemaValidation = 101,     // XML, but no VAST document (root, missing parts)
    VersionNotSupported = 102,  // a VAST version this client does not read
    Trafficking = 200,          // an ad the app cannot use here
    Linearity = 201,            // a full-screen ad without a linear creative, a banner without an image
    WrapperGeneral = 300,
    WrapperTimeout = 301,    // a tag URI that did not answer (timeout, 404, refused)
    WrapperLimit = 302,      // more than the allowed wrappers, or a wrapper loop
    NoAdAfterWrapper = 303,  // an empty response (also of the first tag)
    LinearGeneral = 400,
    MediaNotFound = 401,  // the media file could not be fetched
    MediaTimeout = 402,
    NoSupportedMedia = 403,  // no media file the app can play (VPAID, streaming, unknown types, too large)
    MediaDisplay = 405,      // the fetched media file does not play
    CompanionGeneral = 600,  // no image for a banner could be fetched
    Undefined = 900,
};

int Code(VastError error);
// A short English description for log lines.
const char* Describe(VastError error);

// Why a load ended without an ad: the code and a sentence for the log.
struct VastFailure {
    VastError error = VastError::Undefined;
    std::string reason;
};

}  // namespace kesto::sdk::vast
