/*
 * Turns each client call into a fresh operation queued on LocalReviewStore, whose Update ends it
 * once the latency is over. The answer is shared by all clients and read when a call is made, so a
 * later change leaves queued operations alone.
 */
#include "sdk/review/LocalReviewClient.h"

#include "sdk/review/LocalReviewStore.h"

namespace kesto::sdk::review {

namespace {
LocalReviewClient::Answer& CurrentAnswer() {
    static LocalReviewClient::Answer answer = LocalReviewClient::Answer::Ok;
    return answer;
}
}  // namespace

void LocalReviewClient::SetAnswer(Answer answer) { CurrentAnswer() = answer; }

LocalReviewClient::Answer LocalReviewClient::GetAnswer() { return CurrentAnswer(); }

std::shared_ptr<ReviewFlowRequest> LocalReviewClient::RequestReviewFlow() {
    auto request = std::make_shared<ReviewFlowRequest>();
    const bool grant = GetAnswer() != Answer::Fail;
    LocalReviewStore::Get().AddRequest(request, grant, LATENCY_SECONDS);
    return request;
}

std::shared_ptr<ReviewOperation> LocalReviewClient::LaunchReviewFlow(const ReviewInfo& info) {
    auto launch = std::make_shared<ReviewOperation>();
    // Fail does not matter here: a flow granted before the answer became Fail still shows its
    // panel.
    const bool show = GetAnswer() != Answer::LaunchFail;
    LocalReviewStore::Get().AddLaunch(launch, info, show, LATENCY_SECONDS);
    return launch;
}

}  // namespace kesto::sdk::review
