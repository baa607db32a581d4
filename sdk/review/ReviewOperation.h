#pragma once

#include <optional>

#include "engine/time/AsyncOperation.h"
#include "sdk/review/ReviewErrorCode.h"

namespace kesto::sdk::review {

// What a granted review request hands to the launch: which flow the store agreed to show.
struct ReviewInfo {
    unsigned long long flowId = 0;
};

// An asynchronous operation of the review service. It ends once, with an error code; a routine
// waits for it with `co_await`. The service ends it; the app only reads it. UI thread.
class ReviewOperation : public engine::AsyncOperation {
public:
    bool IsDone() const override { return done; }
    // The code it ended with; NoError while it runs.
    ReviewErrorCode Error() const { return error; }

    // The service's side: ends the operation. A second end is ignored: false.
    bool End(ReviewErrorCode code);

private:
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
};

// A request for the review flow: once it has ended without an error it carries the review info
// the launch needs.
class ReviewFlowRequest : public ReviewOperation {
public:
    // Present only after a successful end.
    const std::optional<ReviewInfo>& GetResult() const { return result; }

    // The service's side: a successful end with the info of the granted flow.
    bool Grant(ReviewInfo info);

private:
    std::optional<ReviewInfo> result;
};

}  // namespace kesto::sdk::review
