#include "engine/net/ReachabilityProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/StepUntil.h"
#include "tests/support/TestHttpServer.h"

using kesto::engine::NetworkReachability;
using kesto::engine::ReachabilityProbe;
using kesto::testing::StepUntil;
using kesto::testing::TestHttpServer;

namespace {

constexpr std::chrono::milliseconds QUICK{20};

// Waits until the probe has answered twice more than now: the second answer started after this
// call, so it saw the server as it is now.
NetworkReachability FreshAnswer(const ReachabilityProbe& probe) {
    const auto wanted = probe.ProbeCount() + 2;
    EXPECT_TRUE(StepUntil([&] { return probe.ProbeCount() >= wanted; },
                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }));
    return probe.Current();
}

}  // namespace

TEST(ReachabilityProbeTest, FollowsTheServerAsItIsStartedAndStopped) {
    TestHttpServer server;
    ASSERT_TRUE(server.Start());
    ReachabilityProbe probe(server.Url("/content/"), QUICK);
    EXPECT_EQ(FreshAnswer(probe), NetworkReachability::ReachableViaLocalAreaNetwork);

    server.Stop();
    EXPECT_EQ(FreshAnswer(probe), NetworkReachability::NotReachable);
}

TEST(ReachabilityProbeTest, NothingListeningIsNotReachableAndALongWaitDoesNotHoldUpTheEnd) {
    // Nothing listens on the port of a stopped server.
    TestHttpServer server;
    ASSERT_TRUE(server.Start());
    const std::string url = server.Url("/");
    server.Stop();

    // Destroyed while it waits an hour for its next probe.
    ReachabilityProbe probe(url, std::chrono::hours(1));
    ASSERT_TRUE(StepUntil([&] { return probe.ProbeCount() >= 1; }, [] {}));
    EXPECT_EQ(probe.Current(), NetworkReachability::NotReachable);
}
