/*
 * Checks the order in which a list of callbacks runs and how subscribing and unsubscribing change
 * it, also from inside a running call. A registration is removed by its key, by object and method,
 * or by a returned token.
 */
#include "engine/core/Multicast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kesto::engine::Multicast;

namespace {
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnEvent(int value) { calls->push_back(name + std::to_string(value)); }
};
}  // namespace

TEST(Multicast, RunsInOrderAndUnsubscribesTheMostRecentOfIdenticalRegistrations) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Multicast<int> list;
    list.Subscribe(&a, &Listener::OnEvent);
    list.Subscribe(&b, &Listener::OnEvent);
    list.Subscribe(&a, &Listener::OnEvent);
    list.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));

    calls.clear();
    // Removing the later of a's two entries leaves a, b; removing the earlier would give b2, a2.
    list.Unsubscribe(&a, &Listener::OnEvent);
    list.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
}

TEST(Multicast, EmptyListDoesNothingAndUnknownUnsubscribeIsHarmless) {
    Multicast<> list;
    list.Invoke();
    list.Unsubscribe(&list);
    EXPECT_TRUE(list.Empty());
}

TEST(Multicast, ChangesDuringInvokeAreSafe) {
    Multicast<> list;
    std::vector<int> calls;
    int keyA = 0, keyB = 0;
    // Each run adds one more callback: the first Invoke gives 1, the second 1 and 3, and a third
    // would give 1, 3, 3.
    list.Subscribe(&keyA, [&] {
        calls.push_back(1);
        list.Unsubscribe(&keyB);                             // removed during the call: no longer runs
        list.Subscribe(&keyA, [&] { calls.push_back(3); });  // added: runs next time
    });
    list.Subscribe(&keyB, [&] { calls.push_back(2); });
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(Multicast, TokenUnsubscribesAnAnonymousCallable) {
    Multicast<int> list;
    int sum = 0;
    // No key is given here, so the returned token is what removes the lambda; the 5 is then not
    // added.
    const void* token = list.Subscribe([&](int v) { sum += v; });
    list.Invoke(2);
    list.Unsubscribe(token);
    list.Invoke(5);
    EXPECT_EQ(sum, 2);
}
