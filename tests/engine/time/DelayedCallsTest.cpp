/*
 * Checks when delayed calls on a component fire, by noting the frame number of each call. The
 * expected numbers rest on the fixture's step of 1/60 s per frame, so seconds times 60 gives the
 * frame.
 */
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {
class Host : public Component {};

class DelayedCallsTest : public kesto::testing::EngineFixture {
protected:
    Host* host = nullptr;
    std::vector<long long> firedAt;  // frame numbers
    void SetUp() override {
        EngineFixture::SetUp();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    void Record() { firedAt.push_back(Time::FrameCount()); }
};
}  // namespace

TEST_F(DelayedCallsTest, OneShotFiresOnceAtItsDueTime) {
    host->Invoke([&] { Record(); }, 0.5);
    Frames(60);
    EXPECT_EQ(firedAt, (std::vector<long long>{30}));
}

TEST_F(DelayedCallsTest, RepeatingAddsThePeriodToTheLastDueTime) {
    // First due at 1.0 s, frame 60, then every 0.25 s, or 15 frames; the call due exactly at frame
    // 120 still fires.
    host->InvokeRepeating([&] { Record(); }, 1.0, 0.25);
    Frames(120);
    EXPECT_EQ(firedAt, (std::vector<long long>{60, 75, 90, 105, 120}));
}

TEST_F(DelayedCallsTest, CancelOneOrAll) {
    auto a = host->Invoke([&] { firedAt.push_back(1); }, 0.1);
    host->Invoke([&] { firedAt.push_back(2); }, 0.1);
    host->CancelInvoke(a);
    Frames(10);
    EXPECT_EQ(firedAt, (std::vector<long long>{2}));

    firedAt.clear();
    host->InvokeRepeating([&] { firedAt.push_back(3); }, 0.1, 0.1);
    host->Invoke([&] { firedAt.push_back(4); }, 0.1);
    host->CancelInvoke();
    Frames(30);
    EXPECT_TRUE(firedAt.empty());
}

TEST_F(DelayedCallsTest, KeepFiringWhileInactiveAndDieWithTheComponent) {
    // Due at frames 6 and 12, both while the object is inactive. The 30 frames after Destroy would
    // otherwise bring five more.
    host->InvokeRepeating([&] { Record(); }, 0.1, 0.1);
    host->gameObject()->SetActive(false);
    Frames(12);
    EXPECT_EQ(firedAt.size(), 2u);
    GameObject::Destroy(host->gameObject());
    Frames(30);
    EXPECT_EQ(firedAt.size(), 2u);
}

TEST_F(DelayedCallsTest, CallsAddedWhileFiringWaitForTheNextFrame) {
    host->Invoke(
        [&] {
            Record();
            // A delay of 0 is due at once, yet runs in frame 7, so a call that re-adds itself
            // cannot loop within one frame.
            host->Invoke([&] { Record(); }, 0);
        },
        0.1);
    Frames(6);
    EXPECT_EQ(firedAt, (std::vector<long long>{6}));
    Frames(1);
    EXPECT_EQ(firedAt, (std::vector<long long>{6, 7}));
}
