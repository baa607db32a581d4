/*
 * Checks when lifecycle hooks run, and how destruction, scene loads, prefabs and path lookups
 * treat objects. Recorder components append tagged hook names to one shared list, which is
 * compared with the exact expected order. Some changes act at once, as activation does; others,
 * such as destruction and LoadScene, only mark work that the next Frames call carries out. Several
 * tests therefore look at the state on both sides of that call.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {

std::vector<std::string> calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag(std::move(tag)) {}
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }

private:
    std::string tag;
};

class LifecycleTest : public kesto::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The list is global, so entries left by an earlier test in the same process would
        // otherwise show up in this one's comparison.
        calls.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, HooksRunInContractOrder) {
    auto* object = GameObject::Create("A");
    object->AddComponent<Recorder>("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    // Start and the first Update come in the same frame; the second frame adds only another
    // Update.
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));

    calls.clear();
    object->SetActive(false);
    Frames(1);
    object->SetActive(true);
    Frames(1);
    // Destroy only marks the object: the check right below still finds no second OnDisable. The
    // next frame skips its Update and runs OnDisable before OnDestroy.
    GameObject::Destroy(object);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update"}));
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivationThroughTheHierarchy) {
    auto* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("Child", parent);
    child->AddComponent<Recorder>("c");
    // The child's own switch is on but its parent is off, so nothing has woken. Switching the
    // parent on below runs Awake, then OnEnable, inside the SetActive call, without a frame.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyedObjectsAreSkippedByLookupsAtOnceAndFreedAtFrameEnd) {
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Item", root);
    child->AddComponent<Recorder>("i");
    GameObject::Create("Item", root);
    ASSERT_EQ(root->Find("Item[1]") != nullptr, true);

    // Lookups count live objects only: the second Item moves from index 1 to 0 as soon as the
    // first is marked.
    GameObject::Destroy(child);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->Find("Item[1]"), nullptr);  // only one live "Item" left
    EXPECT_NE(root->Find("Item[0]"), nullptr);
    EXPECT_EQ(root->Children().size(), 2u);  // still there until the frame ends
    Frames(1);
    EXPECT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(calls.back(), "i.OnDestroy");
}

TEST_F(LifecycleTest, WhatIsDestroyedSeveralTimesInOneFrameIsFreedOnce) {
    SceneManager::Register("Scene", [] {});
    SceneManager::LoadSceneNow("Scene");
    auto* twice = GameObject::Create("Twice");
    twice->AddComponent<Recorder>("t");
    auto* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", parent);
    child->AddComponent<Recorder>("c");
    auto* holder = GameObject::Create("Holder");
    auto* component = holder->AddComponent<Recorder>("h");
    // Destroyed before the scene load of the same frame marks every scene root again.
    auto* reloaded = GameObject::Create("Reloaded");
    reloaded->AddComponent<Recorder>("r");
    calls.clear();

    GameObject::Destroy(twice);
    GameObject::Destroy(twice);
    GameObject::Destroy(parent);
    GameObject::Destroy(child);
    // Only the component is marked here; its holder goes with the scene load, which must not run
    // the component's OnDestroy a second time.
    GameObject::Destroy(component);
    GameObject::Destroy(component);
    GameObject::Destroy(reloaded);
    SceneManager::LoadScene("Scene");
    Frames(1);

    for (const char* tag : {"t", "c", "h", "r"}) {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(tag) + ".OnDestroy"), 1) << tag;
    }
    EXPECT_TRUE(World::Roots().empty());
}

TEST_F(LifecycleTest, SceneLoadKeepsKeptObjectsAndRebuildsTheRest) {
    int builds = 0;
    SceneManager::Register("First", [&] {
        ++builds;
        // The build number in the tag tells the old object (s1) from its replacement (s2).
        GameObject::Create("SceneThing")->AddComponent<Recorder>("s" + std::to_string(builds));
    });
    SceneManager::LoadSceneNow("First");
    auto* kept = GameObject::Create("Kept");
    kept->AddComponent<Recorder>("k");
    GameObject::DontDestroyOnLoad(kept);

    std::vector<std::string> loaded;
    int key = 0;
    // Subscribed after the immediate load, so only the deferred one is heard and the list holds
    // one name.
    SceneManager::SceneLoaded().Subscribe(&key, [&](SceneHandle h, LoadSceneMode) { loaded.push_back(h.name); });

    // Drops the Awake and OnEnable of s1 and k. Neither has been through a frame yet, so the next
    // one opens with their Start calls.
    calls.clear();
    SceneManager::LoadScene("First");
    EXPECT_TRUE(calls.empty());  // carried out in the frame's scene-load phase
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"First"}));
    EXPECT_NE(World::FindByPath("Kept"), nullptr);
    EXPECT_NE(World::FindByPath("First/SceneThing"), nullptr);
    // The old scene object went away, the new one woke; the kept one was untouched.
    EXPECT_EQ(calls, (std::vector<std::string>{"s1.Start", "k.Start", "s1.Update", "k.Update", "s1.OnDisable",
                                               "s1.OnDestroy", "s2.Awake", "s2.OnEnable"}));
    // s2 woke in the scene-load phase, after that frame's Start and Update calls had passed, so
    // its Start comes only now.
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"s2.Start", "k.Update", "s2.Update"}));
    EXPECT_EQ(kesto::engine::Trace::Find("scene", {{"name", "First"}}).size(), 2u);
}

TEST_F(LifecycleTest, TemplateComponentsWakeOnlyOnceTheWholeTreeExists) {
    Prefabs::Register("Dialogs/Panel", [](GameObject* parent) {
        auto* root = GameObject::Create("Panel", parent);
        root->AddComponent<Recorder>("panel");
        // Recorded after the root got its component but before any Awake: waking is held back
        // until the builder has also put the button in place.
        calls.push_back("built root");
        GameObject::Create("Button", root)->AddComponent<Recorder>("button");
        return root;
    });
    auto* canvas = GameObject::Create("Canvas");
    auto* panel = Prefabs::Instantiate("Dialogs/Panel", canvas);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"built root", "panel.Awake", "panel.OnEnable", "button.Awake",
                                               "button.OnEnable"}));
    EXPECT_EQ(Prefabs::Instantiate("Missing", canvas), nullptr);
}

TEST_F(LifecycleTest, DestroyingOnlyAComponentKeepsItsObject) {
    auto* object = GameObject::Create("Master");
    auto* first = object->AddComponent<Recorder>("first");
    object->AddComponent<Recorder>("second");
    GameObject::Destroy(first);
    Frames(1);
    EXPECT_EQ(object->Components().size(), 1u);
    EXPECT_NE(World::FindByPath("Master"), nullptr);
}

TEST_F(LifecycleTest, PathsPickNamedChildrenByIndexAndMalformedIndexesMatchNothing) {
    auto* root = GameObject::Create("Root");
    auto* first = GameObject::Create("Item", root);
    auto* second = GameObject::Create("Item", root);
    struct Case {
        const char* path;
        GameObject* expected;
    };
    // A bare name means the first match, the same as index 0. An index past the last match, a
    // non-number, a negative number and a missing bracket each give null, from a parent and from
    // the world alike.
    for (const Case& c :
         {Case{"Item", first}, Case{"Item[0]", first}, Case{"Item[1]", second}, Case{"Item[2]", nullptr},
          Case{"Item[x]", nullptr}, Case{"Item[-1]", nullptr}, Case{"Item[1", nullptr}}) {
        EXPECT_EQ(root->Find(c.path), c.expected) << c.path;
        EXPECT_EQ(World::FindByPath(std::string("Root/") + c.path), c.expected) << c.path;
    }
    EXPECT_EQ(World::FindByPath("Root[x]"), nullptr);
}
