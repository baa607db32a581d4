/*
 * Maps a review error code to its name for logs; a number outside the enum, such as 7 cast to it,
 * gives "Unknown".
 */
#include "sdk/review/ReviewErrorCode.h"

namespace kesto::sdk::review {

std::string ErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ServiceUnavailable: return "ServiceUnavailable";
        case ReviewErrorCode::LaunchFailed: return "LaunchFailed";
        case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    }
    return "Unknown";
}

}  // namespace kesto::sdk::review
