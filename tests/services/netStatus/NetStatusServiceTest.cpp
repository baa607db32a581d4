/*
 * Exercises a network status that is polled every 2 seconds of virtual time instead of being read
 * on demand. It starts as AVAILABLE whatever the real network is, and a check publishes only when
 * its result differs from the current status. A new subscriber is called immediately with the
 * current status. The tests force reachability and step the clock to just before or onto a check.
 */
#include <vector>

#include "engine/platform/Application.h"
#include "services/netStatus/NetStatusService.h"
#include "tests/support/AppFixture.h"

using namespace kesto::engine;
using kesto::netStatus::NETSTATUS;
using kesto::netStatus::NetStatusService;

namespace {

class NetStatusServiceTest : public kesto::testing::AppFixture {
protected:
    struct Listener {
        std::vector<NETSTATUS> received;
        void OnChange(NETSTATUS value) { received.push_back(value); }
    };
    Listener listener;
    std::vector<NETSTATUS>& received = listener.received;
};

// Holds only changes found by a check; the value handed to a new subscriber is not traced.
std::vector<std::string> TracedStatuses() {
    std::vector<std::string> statuses;
    for (const auto& event : Trace::Find("netstatus")) statuses.push_back(event["status"]);
    return statuses;
}

}  // namespace

TEST_F(NetStatusServiceTest, SubscriberHearsAvailableAtOnceAndTheTruthOnlyAtTheFirstCheck) {
    Application::ForceReachability(NetworkReachability::NotReachable);
    NetStatusService::SubscribeNetStatusChange(&listener, &Listener::OnChange);
    EXPECT_EQ(received, (std::vector<NETSTATUS>{NETSTATUS::AVAILABLE}));

    // A frame is 1/60 s, so 119 frames make about 1.98 s and the 120th reaches the check at 2 s.
    Frames(119);  // just short of 2 s: no check yet
    EXPECT_EQ(NetStatusService::Status(), NETSTATUS::AVAILABLE);
    EXPECT_EQ(received.size(), 1u);

    Frames(1);  // t = 2 s, the first check
    EXPECT_EQ(NetStatusService::Status(), NETSTATUS::NOT_AVAILABLE);
    EXPECT_EQ(received, (std::vector<NETSTATUS>{NETSTATUS::AVAILABLE, NETSTATUS::NOT_AVAILABLE}));
    EXPECT_EQ(TracedStatuses(), (std::vector<std::string>{"NOT_AVAILABLE"}));
}

TEST_F(NetStatusServiceTest, EqualChecksPublishNothingAndChangesWaitForTheNextCheck) {
    Application::ForceReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    NetStatusService::SubscribeNetStatusChange(&listener, &Listener::OnChange);
    Seconds(6);  // three checks, all reachable
    EXPECT_EQ(received, (std::vector<NETSTATUS>{NETSTATUS::AVAILABLE}));
    EXPECT_TRUE(TracedStatuses().empty());

    Application::ForceReachability(NetworkReachability::NotReachable);
    // Checks fall on even seconds. This stops at 7.5 s, after the check at 6 s and before the one
    // at 8 s, so the lost network has not been noticed yet.
    Seconds(1.5);
    EXPECT_EQ(received.size(), 1u);
    Seconds(0.5);  // t = 8 s
    // Forced just after the 8 s check, so the return of the network is published only at 10 s.
    Application::ForceReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Seconds(2);  // t = 10 s
    EXPECT_EQ(received, (std::vector<NETSTATUS>{NETSTATUS::AVAILABLE, NETSTATUS::NOT_AVAILABLE, NETSTATUS::AVAILABLE}));
    EXPECT_EQ(TracedStatuses(), (std::vector<std::string>{"NOT_AVAILABLE", "AVAILABLE"}));
}

TEST_F(NetStatusServiceTest, LateSubscriberHearsTheCurrentStatusAtOnce) {
    Application::ForceReachability(NetworkReachability::NotReachable);
    // The 2 seconds below count from this call. The network is already forced offline, but the
    // initial status stands until the first check.
    EXPECT_EQ(NetStatusService::Status(), NETSTATUS::AVAILABLE);  // the first use starts the checker
    Seconds(2);

    std::vector<NETSTATUS> late;
    // The address of the vector serves as the subscriber's key, which lets the lambda be
    // unsubscribed later without naming it again.
    NetStatusService::SubscribeNetStatusChange(&late, [&late](NETSTATUS status) { late.push_back(status); });
    EXPECT_EQ(late, (std::vector<NETSTATUS>{NETSTATUS::NOT_AVAILABLE}));

    NetStatusService::UnsubscribeNetStatusChange(&late);
    Application::ForceReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Seconds(2);
    // The check at 4 s still updates the status, but the removed subscriber does not hear of it.
    EXPECT_EQ(late.size(), 1u);
    EXPECT_EQ(NetStatusService::Status(), NETSTATUS::AVAILABLE);
}
