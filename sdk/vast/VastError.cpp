/*
 * Turns an error value into its two reported forms: the number for [ERRORCODE] and the trace, and
 * a short text for log lines. Both functions are stateless.
 */
#include "sdk/vast/VastError.h"

namespace kesto::sdk::vast {

// The enumerators carry the standard's codes as their values, so the cast is the whole mapping:
// NoAdAfterWrapper gives 303.
int Code(VastError error) { return static_cast<int>(error); }

// Returns string literals, so the caller never frees them. The switch has no default, which lets a
// compiler warn when a new enumerator is missing here.
const char* Describe(VastError error) {
    switch (error) {
        case VastError::XmlParse: return "XML parsing error";
        case VastError::SchemaValidation: return "not a VAST document";
        case VastError::VersionNotSupported: return "VAST version not supported";
        case VastError::Trafficking: return "trafficking error";
        case VastError::Linearity: return "unexpected linearity";
        case VastError::WrapperGeneral: return "wrapper error";
        case VastError::WrapperTimeout: return "tag URI unavailable or timed out";
        case VastError::WrapperLimit: return "wrapper limit reached";
        case VastError::NoAdAfterWrapper: return "no ad in the response";
        case VastError::LinearGeneral: return "linear ad error";
        case VastError::MediaNotFound: return "media file not found";
        case VastError::MediaTimeout: return "media file timed out";
        case VastError::NoSupportedMedia: return "no supported media file";
        case VastError::MediaDisplay: return "media file does not play";
        case VastError::CompanionGeneral: return "companion image error";
        case VastError::Undefined: break;
    }
    // Also reached by a value outside the enumerators, such as one cast from another number.
    return "undefined error";
}

}  // namespace kesto::sdk::vast
