#pragma once

#include <functional>
#include <memory>

#include "sdk/review/ReviewOperation.h"

namespace kesto::sdk::review {

// The in-app review service as the app calls it: ask the store whether a review flow may be
// shown now, then launch the granted flow. Both are asynchronous operations that end with an
// error code; nothing tells the app whether the user wrote a review. UI thread.
class ReviewClient {
public:
    virtual ~ReviewClient() = default;

    virtual std::shared_ptr<ReviewFlowRequest> RequestReviewFlow() = 0;
    // Ends once the flow is over (the user left it) or could not be shown.
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;

    using Maker = std::function<std::shared_ptr<ReviewClient>()>;
    // A new client of this run's service: the local stand-in unless another maker was chosen.
    static std::shared_ptr<ReviewClient> Create();
    // Chooses the maker (tests); an empty one goes back to the stand-in.
    static void UseMaker(Maker maker);
};

}  // namespace kesto::sdk::review
