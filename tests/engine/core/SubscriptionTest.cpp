#include "engine/core/Subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Multicast.h"

namespace kesto::engine {
namespace {

// A subscriber that keeps its registration as a member and never unsubscribes by hand.
struct Listener {
    std::vector<int>* heard;
    Subscription subscription;

    Listener(Multicast<int>& list, std::vector<int>* heard)
        : heard(heard), subscription(list.Listen(this, &Listener::OnEvent)) {}
    void OnEvent(int value) { heard->push_back(value); }
};

// With a raw Subscribe(this, ...) the list would call the freed listener here (a use after free
// under ASan).
TEST(SubscriptionTest, ASubscriberDestroyedWithoutUnsubscribingIsNotCalled) {
    Multicast<int> list;
    std::vector<int> heard;
    auto staying = std::make_unique<Listener>(list, &heard);
    auto going = std::make_unique<Listener>(list, &heard);
    list.Invoke(1);
    going.reset();
    list.Invoke(2);
    EXPECT_EQ(heard, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(list.Count(), 1u);
}

TEST(SubscriptionTest, MovedKeepsItsRegistrationAndResetOrReassignmentRemovesIt) {
    Multicast<> list;
    int calls = 0;
    Subscription first = list.Listen([&] { ++calls; });
    Subscription moved = std::move(first);
    // NOLINTBEGIN(bugprone-use-after-move): what a moved-from subscription holds is the point
    EXPECT_FALSE(first.Active());
    first.Reset();  // holds nothing: removes nothing
    // NOLINTEND(bugprone-use-after-move)
    list.Invoke();
    EXPECT_EQ(calls, 1);

    moved = list.Listen([&] { calls += 10; });  // the old registration goes, the new one stays
    list.Invoke();
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(list.Count(), 1u);

    moved.Reset();
    list.Invoke();
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(list.Empty());
}

TEST(SubscriptionTest, AListThatWentFirstLeavesNothingToRemove) {
    std::optional<Subscription> subscription;
    {
        Multicast<int> list;
        subscription = list.Listen([](int) {});
    }
    subscription.reset();  // would touch the freed list otherwise
    SUCCEED();
}

TEST(SubscriptionTest, RemovedDuringAnInvocationItIsNotCalledLaterInIt) {
    Multicast<> list;
    std::vector<int> calls;
    Subscription second;
    Subscription first = list.Listen([&] {
        calls.push_back(1);
        second.Reset();
    });
    second = list.Listen([&] { calls.push_back(2); });
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

// Unsubscribing by key finds only registrations made under that key, and a list replaced by a
// fresh one (a service's state reset) takes its registrations with it.
TEST(SubscriptionTest, OnlyItsOwnerRemovesItAndAReplacedListForgetsIt) {
    Multicast<> list;
    int calls = 0;
    Subscription subscription = list.Listen([&] { ++calls; });
    list.Unsubscribe(nullptr);
    list.Unsubscribe(&subscription);
    list.Invoke();
    EXPECT_EQ(calls, 1);

    list = Multicast<>{};
    list.Invoke();
    EXPECT_EQ(calls, 1);
    subscription.Reset();
}

}  // namespace
}  // namespace kesto::engine
