#include "engine/core/Alive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "tests/support/EngineFixture.h"

namespace kesto::engine {
namespace {

// An object that is no component: its life is a member, declared last so that it ends first.
struct Owner {
    std::vector<int> values{1, 2, 3};
    Lifetime life;
};

TEST(AliveTest, AnObjectReadsAsAbsentOnceItWentOrEndedItsLife) {
    std::optional<Owner> owner{std::in_place};
    const Alive<Owner> alive(&*owner, owner->life);
    ASSERT_EQ(alive.Get(), &*owner);
    int sum = 0;
    EXPECT_TRUE(alive.Run([&](Owner& o) { sum = o.values[0] + o.values[2]; }));
    EXPECT_EQ(sum, 4);
    owner.reset();
    EXPECT_EQ(alive.Get(), nullptr);
    EXPECT_FALSE(alive.Run([&](Owner&) { ADD_FAILURE() << "ran on a destroyed object"; }));

    Owner ending;
    const Alive<Owner> early(&ending, ending.life);
    ending.life.End();
    EXPECT_FALSE(early);
    EXPECT_FALSE(Alive<Owner>{});
}

class AliveComponentTest : public testing::EngineFixture {};

TEST_F(AliveComponentTest, AComponentReadsAsAbsentFromTheMomentItsDestructionIsMarked) {
    struct Probe : Component {};
    auto* object = GameObject::Create("Holder");
    auto* probe = object->AddComponent<Probe>();
    Alive<Probe> alive(probe);
    EXPECT_EQ(alive.Get(), probe);
    GameObject::Destroy(object);
    EXPECT_EQ(alive.Get(), nullptr) << "marked: absent before the end of the frame";
    Frames(1);
    EXPECT_EQ(alive.Get(), nullptr);
}

// Work on another thread runs only while the owner lives, and the owner cannot go while that work
// runs: the thread reads the owner's vector while the UI thread destroys it (TSan and ASan would
// report a race or a use after free).
TEST(AliveTest, TheOwnerCannotGoWhileAnotherThreadRunsWorkOnIt) {
    auto owner = std::make_unique<Owner>();
    const Alive<Owner> alive(owner.get(), owner->life);
    std::atomic<bool> started{false};
    std::atomic<int> ranAfterEnd{0};
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        long sum = 0;
        while (true) {
            const bool ran = alive.Run([&](Owner& o) {
                for (int value : o.values) sum += value;
                if (ended.load()) ++ranAfterEnd;
                started = true;
            });
            if (!ran) break;
        }
        EXPECT_GT(sum, 0);
    });
    while (!started.load()) std::this_thread::yield();
    owner->life.End();  // as the first thing of a destructor that is not the last member's
    ended = true;
    owner.reset();
    worker.join();
    EXPECT_EQ(ranAfterEnd.load(), 0);
}

}  // namespace
}  // namespace kesto::engine
