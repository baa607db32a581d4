#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {

std::vector<std::string> calls;

// Records the per-frame hooks; `onUpdate` lets a test change the world in the middle of a phase.
class Ticker : public Component {
public:
    explicit Ticker(std::string tag) : tag(std::move(tag)) {}
    void Start() override { calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { calls.push_back(tag + ".Fixed"); }
    void Update() override {
        calls.push_back(tag + ".Update");
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { calls.push_back(tag + ".Late"); }

    std::function<void()> onUpdate;

private:
    std::string tag;
};

// Overrides only Update, and out of reach of the world: it must be visited all the same.
class PrivateUpdater : public Component {
    void Update() override { calls.push_back("private.Update"); }
};

// Inherits its Update from a class between it and Component.
class InheritedUpdater : public PrivateUpdater {};

class FramePhasesTest : public kesto::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        calls.clear();
    }

    // The calls of the last frames that end in `hook` (fixed steps do not come every frame).
    static std::vector<std::string> Only(const std::string& hook) {
        std::vector<std::string> picked;
        for (const auto& call : calls) {
            if (call.ends_with(hook)) picked.push_back(call);
        }
        return picked;
    }
    using Calls = std::vector<std::string>;
};

}  // namespace

TEST_F(FramePhasesTest, ChangesDuringAPhaseTakeEffectInCreationOrder) {
    auto* behind = GameObject::Create("Behind")->AddComponent<Ticker>("behind");
    auto* first = GameObject::Create("First")->AddComponent<Ticker>("first");
    auto* ahead = GameObject::Create("Ahead")->AddComponent<Ticker>("ahead");
    auto* asleep = GameObject::Create("Asleep")->AddComponent<Ticker>("asleep");
    auto* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject::Create("Child", parent)->AddComponent<Ticker>("child");
    Frames(1);
    behind->SetEnabled(false);
    asleep->SetEnabled(false);

    first->onUpdate = [&] {
        behind->SetEnabled(true);  // behind the phase's place: from the next phase on
        ahead->SetEnabled(false);  // ahead of it: skipped at once
        asleep->SetEnabled(true);  // ahead of it: visited in this phase
        parent->SetActive(true);   // ahead, but not started: its Start comes first, next frame
        GameObject::Create("New")->AddComponent<Ticker>("new");  // made during the phase
    };
    calls.clear();
    Frames(1);
    EXPECT_EQ(Only(".Start"), Calls{});
    EXPECT_EQ(Only(".Update"), (Calls{"first.Update", "asleep.Update"}));
    EXPECT_EQ(Only(".Late"), (Calls{"behind.Late", "first.Late", "asleep.Late"}));

    calls.clear();
    Frames(1);
    EXPECT_EQ(Only(".Start"), (Calls{"child.Start", "new.Start"}));
    EXPECT_EQ(Only(".Update"), (Calls{"behind.Update", "first.Update", "asleep.Update", "child.Update", "new.Update"}));
    EXPECT_EQ(Only(".Late"), (Calls{"behind.Late", "first.Late", "asleep.Late", "child.Late", "new.Late"}));
    // Fixed steps visit every active component, started or not, in creation order.
    calls.clear();
    Frames(6);
    ASSERT_FALSE(Only(".Fixed").empty());
    EXPECT_EQ(Only(".Fixed").front(), "behind.Fixed");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ahead.Fixed"), 0);
}

TEST_F(FramePhasesTest, ComponentsLeaveAndRejoinThePhasesWithTheirObjects) {
    auto* holder = GameObject::Create("Holder");
    auto* inactive = GameObject::Create("Inactive");
    inactive->SetActive(false);
    auto* object = GameObject::Create("Object", holder);
    object->AddComponent<Ticker>("t");
    auto* destroyed = GameObject::Create("Destroyed")->AddComponent<Ticker>("d");
    Frames(1);

    struct Step {
        const char* what;
        std::function<void()> change;
        Calls updates;
    };
    const Step steps[] = {
        {"parent switched off", [&] { holder->SetActive(false); }, {"d.Update"}},
        {"parent back on", [&] { holder->SetActive(true); }, {"t.Update", "d.Update"}},
        {"moved under an inactive object", [&] { object->SetParent(inactive); }, {"d.Update"}},
        {"moved to the root", [&] { object->SetParent(nullptr); }, {"t.Update", "d.Update"}},
        {"its component destroyed", [&] { GameObject::Destroy(destroyed); }, {"t.Update"}},
        {"its object destroyed", [&] { GameObject::Destroy(object); }, {}},
    };
    for (const Step& step : steps) {
        step.change();
        calls.clear();
        Frames(1);
        EXPECT_EQ(Only(".Update"), step.updates) << step.what;
    }
}

TEST_F(FramePhasesTest, HooksOverriddenOutOfReachOrInheritedStillRun) {
    auto* object = GameObject::Create("Object");
    object->AddComponent<PrivateUpdater>();
    object->AddComponent<InheritedUpdater>();
    Frames(2);
    EXPECT_EQ(calls, (Calls{"private.Update", "private.Update", "private.Update", "private.Update"}));
}

TEST_F(FramePhasesTest, StartRunsOnceBeforeTheFirstUpdateWheneverTheComponentFirstWakes) {
    auto* object = GameObject::Create("Object");
    auto* ticker = object->AddComponent<Ticker>("t");
    ticker->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(Only(".Start"), Calls{});

    ticker->SetEnabled(true);
    Frames(1);
    ticker->SetEnabled(false);
    object->SetActive(false);
    Frames(1);
    object->SetActive(true);
    ticker->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Only(".Start"), Calls{"t.Start"});
    EXPECT_EQ(Only(".Update"), (Calls{"t.Update", "t.Update"}));
}
