#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "sdk/review/LocalReviewClient.h"
#include "sdk/review/LocalReviewStore.h"
#include "tests/support/EngineFixture.h"

namespace kesto::sdk::review {
namespace {

using Answer = LocalReviewClient::Answer;

class LocalReviewClientTest : public testing::EngineFixture {
protected:
    // The answer is static and outlives the test, so it is put back to Ok for the next one.
    void TearDown() override {
        LocalReviewClient::SetAnswer(Answer::Ok);
        EngineFixture::TearDown();
    }

    // Runs frames for a little less, then a little more, than the stand-in's latency.
    static void JustBeforeTheLatency() { Seconds(LocalReviewClient::LATENCY_SECONDS - 0.05); }
    // Meant to follow JustBeforeTheLatency: 0.05 s short plus 0.1 s ends 0.05 s past the latency.
    static void PastTheLatency() { Seconds(0.1); }

    // A granted request's info, the latency waited out.
    ReviewInfo Granted() {
        auto request = client.RequestReviewFlow();
        Seconds(LocalReviewClient::LATENCY_SECONDS + 0.05);
        // A refused request has no result. The empty info returned then would make a later launch
        // end with InvalidRequest.
        return request->GetResult().value_or(ReviewInfo{});
    }

    // Looks for the close button inside the card, so a panel object without its contents does not
    // count as shown.
    static bool PanelShown() { return engine::World::FindByPath("ReviewPanel/Card/Close") != nullptr; }

    LocalReviewClient client;
};

TEST_F(LocalReviewClientTest, ARequestEndsAfterTheLatencyGrantedOrRefusedAsTheAnswerInForceSaid) {
    struct Case {
        Answer answer;
        ReviewErrorCode code;
        bool granted;
    };
    // LaunchFail concerns the launch alone, so a request made under it is still granted.
    const Case cases[] = {
        {Answer::Ok, ReviewErrorCode::NoError, true},
        {Answer::Fail, ReviewErrorCode::ServiceUnavailable, false},
        {Answer::LaunchFail, ReviewErrorCode::NoError, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ErrorCodeName(c.code));
        LocalReviewClient::SetAnswer(c.answer);
        auto request = client.RequestReviewFlow();
        LocalReviewClient::SetAnswer(Answer::Ok);  // a later change does not touch a made request
        JustBeforeTheLatency();
        EXPECT_FALSE(request->IsDone());
        PastTheLatency();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), c.code);
        EXPECT_EQ(request->GetResult().has_value(), c.granted);
        // Grant returns false on an ended operation, whether it had been granted or refused.
        EXPECT_FALSE(request->Grant(ReviewInfo{99})) << "an ended operation stays as it ended";
    }
}

TEST_F(LocalReviewClientTest, AGrantedLaunchShowsThePanelUntilTheUserClosesIt) {
    auto launch = client.LaunchReviewFlow(Granted());
    JustBeforeTheLatency();
    EXPECT_FALSE(PanelShown());
    PastTheLatency();
    ASSERT_TRUE(PanelShown());
    Seconds(5);
    EXPECT_FALSE(launch->IsDone()) << "the flow lasts as long as the user stays in it";
    // Stands for the user closing the panel, which is what ends the launch; the five seconds
    // before it did not.
    LocalReviewStore::Get().ClosePanel();
    Frames(1);
    EXPECT_FALSE(PanelShown());
    ASSERT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
}

TEST_F(LocalReviewClientTest, ALaunchFailsWithoutAPanelWhenToldOrWhenItsFlowWasNotGranted) {
    struct Case {
        const char* name;
        Answer answer;
        bool fromGrantedRequest;
        ReviewErrorCode code;
    };
    const Case cases[] = {
        {"told to fail", Answer::LaunchFail, true, ReviewErrorCode::LaunchFailed},
        {"info of no request", Answer::Ok, false, ReviewErrorCode::InvalidRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The info is obtained before the answer changes, so the case's answer applies to the
        // launch and not to the request. The second case uses an empty info that no request
        // granted.
        const ReviewInfo info = c.fromGrantedRequest ? Granted() : ReviewInfo{};
        LocalReviewClient::SetAnswer(c.answer);
        auto launch = client.LaunchReviewFlow(info);
        JustBeforeTheLatency();
        // Even a launch that is bound to fail reports it only after the latency.
        EXPECT_FALSE(launch->IsDone());
        PastTheLatency();
        ASSERT_TRUE(launch->IsDone());
        EXPECT_EQ(launch->Error(), c.code);
        EXPECT_FALSE(PanelShown());
        LocalReviewClient::SetAnswer(Answer::Ok);
    }
}

TEST_F(LocalReviewClientTest, AGrantedFlowIsShownOnceAndTheStoreGoingAwayEndsWhatWaits) {
    const ReviewInfo info = Granted();
    auto first = client.LaunchReviewFlow(info);
    // Both launches carry the same info and wait at the same time. The first one uses it up and
    // shows the panel, so the second ends with InvalidRequest.
    auto second = client.LaunchReviewFlow(info);
    Seconds(LocalReviewClient::LATENCY_SECONDS + 0.05);
    ASSERT_TRUE(second->IsDone());
    EXPECT_EQ(second->Error(), ReviewErrorCode::InvalidRequest);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(first->IsDone());

    auto request = client.RequestReviewFlow();
    // At this point one launch has its panel open and one request is still inside its latency.
    // Destroying the store's object must end both, or their callers would wait forever.
    engine::GameObject::Destroy(engine::World::FindByPath(LocalReviewStore::OBJECT_NAME));
    Frames(1);
    EXPECT_EQ(first->Error(), ReviewErrorCode::ServiceUnavailable);
    EXPECT_TRUE(request->IsDone());
}

// The panel is an object of its own: its Close button outlives a store destroyed while it shows,
// and a press then reaches no freed store.
TEST_F(LocalReviewClientTest, APanelLeftByAStoreThatWentCallsNothingWhenClosed) {
    auto launch = client.LaunchReviewFlow(Granted());
    Seconds(LocalReviewClient::LATENCY_SECONDS + 0.05);
    ASSERT_TRUE(PanelShown());
    engine::GameObject::Destroy(engine::World::FindByPath(LocalReviewStore::OBJECT_NAME));
    Frames(1);
    EXPECT_EQ(launch->Error(), ReviewErrorCode::ServiceUnavailable);
    auto* close = engine::World::FindByPath("ReviewPanel/Card/Close")->GetComponent<engine::Button>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->onClick.Count(), 0u);
    close->onClick.Invoke();
    Frames(1);
    EXPECT_TRUE(PanelShown());
}

}  // namespace
}  // namespace kesto::sdk::review
