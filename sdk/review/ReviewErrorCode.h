#pragma once

#include <string>

namespace kesto::sdk::review {

// How a review operation ended. The service reports a number; 0 is the only success.
enum class ReviewErrorCode {
    NoError = 0,
    // The store cannot offer a review flow now (no store app, no account, no network).
    ServiceUnavailable = 1,
    // The flow was granted but could not be shown.
    LaunchFailed = 2,
    // The review info handed to a launch did not come from a granted request.
    InvalidRequest = 3,
};

// The code as it is written in logs ("LaunchFailed").
std::string ErrorCodeName(ReviewErrorCode code);

}  // namespace kesto::sdk::review
