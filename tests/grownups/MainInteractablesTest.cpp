/*
 * Taps the main screen's settings and quit buttons and checks that each raises the gate first,
 * with its dialog appearing only once the gate is solved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grownups/GrownupsFixture.h"

namespace kesto {
namespace {

using engine::Trace;
using Strings = std::vector<std::string>;

class MainInteractablesTest : public testing::GrownupsFixture {};

TEST_F(MainInteractablesTest, TheSettingsButtonOpensTheGateThenTheSettings) {
    Tap(std::string(CONTROLS) + "/Settings");
    const Strings errors = LogLines("error");
    // Guards the index below: with fewer than two lines, size() - 2 would wrap around. Only the
    // last two lines are compared, so earlier errors do no harm.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[errors.size() - 2], "settings button clicked");
    EXPECT_EQ(errors.back(), "after settings analtics");
    const auto events = Trace::Find("analytics", {{"name", "settings_clicked"}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["param"], "");
    EXPECT_EQ(events[0]["value"], "");
    EXPECT_FALSE(Active(SETTINGS));
    SolveGate();
    EXPECT_TRUE(Active(SETTINGS));
}

TEST_F(MainInteractablesTest, QuitAsksBehindTheGateWhereYesQuitsAndCancelCloses) {
    Tap(std::string(CONTROLS) + "/Quit");
    EXPECT_EQ(Count("gate", {{"op", "show"}}), 1u);
    EXPECT_FALSE(Active(GENERIC));
    SolveGate();
    ASSERT_TRUE(Active(GENERIC));
    EXPECT_EQ(Generic()->head->text, "Quit?");
    EXPECT_EQ(Generic()->content->text, "Are you sure you want to quit?");
    // With no close button showing, the question is left through B1 or B2.
    EXPECT_FALSE(Active(std::string(GENERIC) + "/Close"));
    Tap(std::string(GENERIC) + "/B2");
    EXPECT_FALSE(dialogs->isAnyDialogOpened);
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    // Cancelling used up the first pass, so the second attempt has to solve a new gate before B1
    // can confirm.
    Tap(std::string(CONTROLS) + "/Quit");
    SolveGate();
    Tap(std::string(GENERIC) + "/B1");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

}  // namespace
}  // namespace kesto
