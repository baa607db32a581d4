/*
 * Checks that reading KestoInternet::Status() returns the current reachability and also raises
 * statusChanged when the value differs from the last one announced. The tests force a network
 * state, read the status, and compare what was returned with what subscribers received.
 */
#include <vector>

#include "engine/platform/Application.h"
#include "services/KestoInternet.h"
#include "tests/support/AppFixture.h"

using namespace kesto::engine;
using kesto::KestoInternet;

namespace {

using Reach = NetworkReachability;

// Reads and results run in parallel, one result per read. The announcements can be fewer, because
// a read that repeats the last status adds none.
struct Case {
    const char* name;
    std::vector<Reach> reads;         // the network at each read
    std::vector<bool> results;        // what each read returns
    std::vector<bool> announcements;  // what statusChanged received over all reads
};

class KestoInternetTest : public kesto::testing::AppFixture {};

}  // namespace

TEST_F(KestoInternetTest, AnnouncesOnlyChangesFromTheLastAnnouncedStatus) {
    const Case cases[] = {
        {"reachable twice: announced once",
         {Reach::ReachableViaLocalAreaNetwork, Reach::ReachableViaLocalAreaNetwork},
         {true, true},
         {true}},
        // lastStatus starts false, so an offline start announces nothing.
        {"offline twice: never announced", {Reach::NotReachable, Reach::NotReachable}, {false, false}, {}},
        {"carrier data counts as reachable", {Reach::ReachableViaCarrierDataNetwork}, {true}, {true}},
        {"online, offline, online",
         {Reach::ReachableViaCarrierDataNetwork, Reach::NotReachable, Reach::ReachableViaLocalAreaNetwork},
         {true, false, true},
         {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the remembered status back at false. "Offline twice" follows a case that
        // ended online, and a leftover true would make its first read announce false.
        Restart();
        std::vector<bool> announced;
        KestoInternet::statusChanged.Subscribe([&announced](bool status) { announced.push_back(status); });
        std::vector<bool> results;
        for (Reach reach : c.reads) {
            Application::ForceReachability(reach);
            results.push_back(KestoInternet::Status());
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(announced, c.announcements);
    }
}

TEST_F(KestoInternetTest, ChangeWithoutSubscribersIsStillRemembered) {
    Application::ForceReachability(Reach::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(KestoInternet::Status());

    // The read above already moved the remembered status to true with nobody listening, so this
    // late subscriber hears nothing when the next read gives true again.
    std::vector<bool> announced;
    KestoInternet::statusChanged.Subscribe([&announced](bool status) { announced.push_back(status); });
    EXPECT_TRUE(KestoInternet::Status());
    EXPECT_TRUE(announced.empty());
}
