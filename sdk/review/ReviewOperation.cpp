/*
 * Ends review operations once: the first end wins.
 */
#include "sdk/review/ReviewOperation.h"

namespace kesto::sdk::review {

bool ReviewOperation::End(ReviewErrorCode code) {
    if (done) return false;
    done = true;
    error = code;
    return true;
}

bool ReviewFlowRequest::Grant(ReviewInfo info) {
    if (IsDone()) return false;
    // Stored before End, so a request that reads as granted already has its info.
    result = info;
    return End(ReviewErrorCode::NoError);
}

}  // namespace kesto::sdk::review
