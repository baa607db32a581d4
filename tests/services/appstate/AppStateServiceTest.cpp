/*
 * Follows engine pause, resume and quit callbacks through AppStateHost and AppStateService to
 * subscribed listeners. Two records are compared: what the listener received, one entry per
 * subscription, and what the trace holds, one entry per published state. Together they tell a
 * doubled subscription from a doubled publication.
 */
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "services/appstate/AppStateService.h"
#include "tests/support/AppFixture.h"

using namespace kesto::engine;
using kesto::appstate::AppStateHost;
using kesto::appstate::AppStateService;
using kesto::appstate::APPSTATETYPE;

namespace {

class AppStateServiceTest : public kesto::testing::AppFixture {
protected:
    // Subscribes through a member function, so the object and member pointer together identify the
    // registration when it is removed.
    struct Listener {
        std::vector<APPSTATETYPE> received;
        void OnChange(APPSTATETYPE value) { received.push_back(value); }
    };
    Listener listener;
    std::vector<APPSTATETYPE>& received = listener.received;
};

// Gives the published states in trace order, regardless of how many subscribers heard them.
std::vector<std::string> TracedStates() {
    std::vector<std::string> states;
    for (const auto& event : Trace::Find("appstate")) states.push_back(event["state"]);
    return states;
}

}  // namespace

TEST_F(AppStateServiceTest, PauseResumeAndQuitArePublishedEveryTime) {
    AppStateService::SubscribeAppStatusChange(&listener, &Listener::OnChange);
    EXPECT_TRUE(received.empty()) << "subscribing does not call the subscriber";

    Engine::SetPaused(true);
    Engine::SetPaused(false);
    Engine::SetPaused(false);  // a repeated callback is published again
    Engine::Quit();

    const std::vector<APPSTATETYPE> expected{APPSTATETYPE::PAUSE_OR_QUIT, APPSTATETYPE::RESUME, APPSTATETYPE::RESUME,
                                             APPSTATETYPE::PAUSE_OR_QUIT};
    // Four callbacks give four entries: pausing and quitting share one value, and the second
    // resume is not filtered out as a duplicate.
    EXPECT_EQ(received, expected);
    EXPECT_EQ(TracedStates(), (std::vector<std::string>{"PAUSE_OR_QUIT", "RESUME", "RESUME", "PAUSE_OR_QUIT"}));
}

TEST_F(AppStateServiceTest, HostIsOneGenericObjectKeptAcrossSceneLoads) {
    AppStateService::SubscribeAppStatusChange(&listener, &Listener::OnChange);
    AppStateHost* host = AppStateHost::GenericInstance();
    EXPECT_EQ(host->gameObject()->name(), "GENERIC");

    SceneManager::Register("Other", [] {});
    SceneManager::LoadScene("Other");
    // Gives the scene load a frame to take effect before the host is looked up again.
    Frames(1);
    AppStateService::SubscribeAppStatusChange(&listener, &Listener::OnChange);
    EXPECT_EQ(AppStateHost::GenericInstance(), host);

    // Two subscriptions, but the service registered with its host only once.
    Engine::SetPaused(true);
    // One pause reaches the same listener twice, once per subscription. A single trace entry shows
    // that the service itself was called once; a second registration with the host would have
    // doubled both counts.
    EXPECT_EQ(received, (std::vector<APPSTATETYPE>{APPSTATETYPE::PAUSE_OR_QUIT, APPSTATETYPE::PAUSE_OR_QUIT}));
    EXPECT_EQ(TracedStates().size(), 1u);
}

TEST_F(AppStateServiceTest, UnsubscribingOneOfTwoIdenticalRegistrationsLeavesOne) {
    AppStateService::SubscribeAppStatusChange(&listener, &Listener::OnChange);
    AppStateService::SubscribeAppStatusChange(&listener, &Listener::OnChange);
    // Removes one matching registration, not all of them, so every subscribe needs its own
    // unsubscribe.
    AppStateService::UnsubscribeAppStatusChange(&listener, &Listener::OnChange);

    Engine::SetPaused(true);
    EXPECT_EQ(received, (std::vector<APPSTATETYPE>{APPSTATETYPE::PAUSE_OR_QUIT}));

    AppStateService::UnsubscribeAppStatusChange(&listener, &Listener::OnChange);
    Engine::SetPaused(false);
    // The count stays at 1 because the resume finds no registration left.
    EXPECT_EQ(received.size(), 1u);
}
