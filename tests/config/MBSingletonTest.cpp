/*
 * Tests a component singleton through a small class that adds no code of its own. The first
 * instance() call makes a game object with the component on it, and later calls give back the same
 * pointer. The cases then put that pointer through a scene load, a rival component, calls from
 * inside a scene builder, and destruction.
 */
#include "config/MBSingleton.h"

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

class Jukebox : public MBSingleton<Jukebox> {};

class MBSingletonTest : public kesto::testing::AppFixture {};

}  // namespace

TEST_F(MBSingletonTest, InstanceIsMadeOnAnObjectNamedAfterTheClassAndKeptAcrossLoads) {
    Jukebox* jukebox = Jukebox::instance();
    ASSERT_NE(jukebox, nullptr);
    EXPECT_EQ(jukebox->gameObject()->name(), "Jukebox");
    EXPECT_EQ(Jukebox::instance(), jukebox);

    // The builder makes nothing, so the Jukebox object found by path after the load was not put
    // there by the new scene.
    SceneManager::Register("Next", [] {});
    SceneManager::LoadScene("Next");
    Frames(1);
    EXPECT_EQ(Jukebox::instance(), jukebox);
    EXPECT_EQ(World::FindByPath("Jukebox"), jukebox->gameObject());
}

TEST_F(MBSingletonTest, SecondComponentRemovesOnlyItself) {
    Jukebox* jukebox = Jukebox::instance();
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->AddComponent<Jukebox>();
    Frames(1);
    EXPECT_EQ(Jukebox::instance(), jukebox);
    // The losing component is taken off, but its host stays and is not marked as kept, because
    // Shelf has a life of its own.
    EXPECT_EQ(shelf->GetComponent<Jukebox>(), nullptr);
    EXPECT_EQ(World::FindByPath("Shelf"), shelf);
    EXPECT_FALSE(shelf->IsKeptAcrossLoads());
}

TEST_F(MBSingletonTest, InstanceAskedForWhileASceneIsBuiltIsOneComponent) {
    Jukebox* seen[2] = {};
    SceneManager::Register("Built", [&seen] {
        seen[0] = Jukebox::instance();
        seen[1] = Jukebox::instance();
    });
    SceneManager::LoadSceneNow("Built");
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(Jukebox::instance(), seen[0]);
    EXPECT_TRUE(seen[0]->gameObject()->IsKeptAcrossLoads());
}

TEST_F(MBSingletonTest, DestroyedInstanceIsReplacedNotReused) {
    Jukebox* jukebox = Jukebox::instance();
    GameObject::Destroy(jukebox->gameObject());
    Frames(1);
    Jukebox* next = Jukebox::instance();
    ASSERT_NE(next, nullptr);
    // A new component may land at the freed address, so the test checks that the replacement is
    // live and findable, not that the pointers differ.
    EXPECT_TRUE(next->IsActiveAndEnabled());
    EXPECT_EQ(World::FindByPath("Jukebox"), next->gameObject());
}
