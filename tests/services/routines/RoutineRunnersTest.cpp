/*
 * Compares how long different routine runners live. Named RoutineHost runners and the shared
 * generic one survive a scene load, while the shared RoutineService runner ends with its scene and
 * is made anew on request. Each test starts endless tickers on the runners, loads a scene or stops
 * a runner, and reads from the common tick list which routines are still running.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "services/RoutineService.h"
#include "services/routines/RoutineHost.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::routines::RoutineHost;

namespace {

class RoutineRunnersTest : public kesto::testing::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The scene's setup is empty, so a runner found after the load was kept, not created by
        // the scene.
        SceneManager::Register("Other", [] {});
    }

    // Records "<tag> tick" once a second, for ever.
    Routine Ticker(std::string tag) {
        // The loop has no exit, so a ticker ends only when its routine is stopped or its runner
        // goes. The tag is taken by value because the coroutine keeps its own copy across each
        // wait; a reference to the caller's temporary would dangle.
        while (true) {
            co_await WaitForSeconds(1);
            ticks.push_back(tag + " tick");
        }
    }

    std::vector<std::string> ticks;
};

}  // namespace

TEST_F(RoutineRunnersTest, NamedRunnersAreIndependentObjectsThatSurviveSceneLoads) {
    // Asking twice for the same name gives two runners: the name labels the object and is not a
    // lookup key.
    RoutineHost* first = RoutineHost::GetInstance("Worker");
    RoutineHost* second = RoutineHost::GetInstance("Worker");
    ASSERT_NE(first, second);
    EXPECT_NE(first->gameObject(), second->gameObject());
    EXPECT_EQ(first->gameObject()->name(), "Worker");
    EXPECT_EQ(second->gameObject()->name(), "Worker");

    first->StartRoutine(Ticker("a"));
    second->StartRoutine(Ticker("b"));
    SceneManager::LoadScene("Other");
    Seconds(1);
    EXPECT_EQ(ticks, (std::vector<std::string>{"a tick", "b tick"}));

    // Stopping all of one runner's routines leaves the other's running.
    first->StopAllRoutines();
    Seconds(1);
    EXPECT_EQ(ticks, (std::vector<std::string>{"a tick", "b tick", "b tick"}));

    // Destroying a runner takes its object and its routines with it.
    second->Destroy();
    Seconds(2);
    EXPECT_EQ(ticks.size(), 3u);
    // Stopping its routines did not remove the first runner's object, and it is the one the shared
    // name now finds.
    EXPECT_EQ(World::FindByPath("Worker"), first->gameObject());
}

TEST_F(RoutineRunnersTest, SharedRunnerIsOneGenericObjectKeptAcrossLoads) {
    routines::IRoutineService* shared = RoutineHost::GetGenericInstance();
    EXPECT_EQ(RoutineHost::GetGenericInstance(), shared);
    // The shared runner is handed out as an interface, so the cast is needed to reach its game
    // object.
    auto* host = dynamic_cast<RoutineHost*>(shared);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->gameObject()->name(), "GENERIC");

    auto handle = shared->StartRoutine(Ticker("g"));
    SceneManager::LoadScene("Other");
    Seconds(1);
    EXPECT_EQ(ticks, (std::vector<std::string>{"g tick"}));
    // Stops a single routine by its handle; the runner itself stays and is returned again below.
    shared->StopRoutine(handle);
    Seconds(1);
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_EQ(RoutineHost::GetGenericInstance(), shared);
}

TEST_F(RoutineRunnersTest, AppLevelRunnerEndsWithTheSceneAndIsMadeAgainAfterIt) {
    IRoutineService* shared = RoutineService::GetGenericInstance();
    EXPECT_EQ(RoutineService::GetGenericInstance(), shared);
    EXPECT_NE(RoutineService::GetNewInstance(), shared);
    shared->StartRoutine(Ticker("old"));

    SceneManager::LoadScene("Other");
    Frames(1);
    // A full second after the load, long enough for the "old" ticker to have recorded a tick had
    // it survived.
    Seconds(1);
    EXPECT_TRUE(ticks.empty());

    // The runner went with the scene; the next request gets a working one instead.
    IRoutineService* fresh = RoutineService::GetGenericInstance();
    // Not compared with the old pointer: that runner is gone, and a new object may be given the
    // same address.
    ASSERT_NE(fresh, nullptr);
    fresh->StartRoutine(Ticker("new"));
    Seconds(1);
    EXPECT_EQ(ticks, (std::vector<std::string>{"new tick"}));
}
