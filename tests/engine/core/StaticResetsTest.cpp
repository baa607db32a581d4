#include "engine/core/StaticResets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kesto::engine {
namespace {

using Layer = StaticResets::Layer;

// What the resets of this file did, in order.
std::vector<std::string>& Ran() {
    static std::vector<std::string> ran;
    return ran;
}

// Registered sdk first, as the link order may well do: the app's still run first.
[[maybe_unused]] const bool sdkRegistered = StaticResets::Register(Layer::Sdk, [] { Ran().push_back("sdk"); });
[[maybe_unused]] const bool appRegistered = StaticResets::Register(Layer::App, [] { Ran().push_back("app"); });

TEST(StaticResetsTest, ResetsTheAppBeforeTheStandInsItCalls) {
    Ran().clear();
    StaticResets::ResetAll();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"app", "sdk"}));
}

// State made on first use registers its reset then, which may be inside another part's reset:
// it runs in the same pass when its layer is still to come, and every later pass.
TEST(StaticResetsTest, AResetRegisteredDuringAResetRunsInItsLayer) {
    static bool madeLate = false;
    static bool registeredOnce = false;
    Ran().clear();
    StaticResets::Register(Layer::App, [] {
        if (registeredOnce) return;
        registeredOnce = true;
        StaticResets::Register(Layer::Sdk, [] { Ran().push_back("late sdk"); });
        // Enough registrations to make the list grow under the running call.
        for (int i = 0; i < 64; ++i) StaticResets::Register(Layer::Sdk, [] { madeLate = true; });
    });
    StaticResets::ResetAll();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"app", "sdk", "late sdk"}));
    EXPECT_TRUE(madeLate);
    Ran().clear();
    StaticResets::ResetAll();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"app", "sdk", "late sdk"}));
}

}  // namespace
}  // namespace kesto::engine
