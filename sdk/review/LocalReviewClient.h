#pragma once

#include <memory>

#include "sdk/review/ReviewClient.h"

namespace kesto::sdk::review {

// Our own stand-in for the in-app review service. A request ends after LATENCY_SECONDS of real
// time, granted or refused as the answer in force when it was made says. A launch of a granted
// flow shows the stand-in's own review panel over everything and ends when the user closes it;
// a failing launch ends after the same latency without a panel. It keeps nothing about the
// device or the user. Each end is a "review" trace event. UI thread.
class LocalReviewClient : public ReviewClient {
public:
    // How the operations made from now on end: `Ok` grants and shows the flow, `Fail` refuses
    // the request, `LaunchFail` grants the request and fails the launch.
    enum class Answer { Ok, Fail, LaunchFail };
    static constexpr double LATENCY_SECONDS = 0.4;

    static void SetAnswer(Answer answer);
    static Answer GetAnswer();

    std::shared_ptr<ReviewFlowRequest> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;
};

}  // namespace kesto::sdk::review
