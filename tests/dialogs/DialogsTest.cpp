/*
 * Drives the dialog manager with taps, keys and calls, and judges it by the order of traced steps,
 * the overlay and the dialogs' own fields. A gated request first raises the parental gate; the
 * right digits start a short pause, after which the gate closes and the wanted dialog or action
 * follows. The Direct calls skip the gate. Generic requests refill one reused dialog, so captions
 * and callbacks of an earlier use can still be in it. Tests clear the trace between phases,
 * because steps pile up.
 */
#include "dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/ManagerLocator.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Key.h"
#include "tests/dialogs/DialogsFixture.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::misc::LabelledAction;
using Strings = std::vector<std::string>;

namespace {

// The buttons and the close widget hang below this path, so tests append "/B0", "/B1", "/B2" or
// "/Close".
constexpr const char* GENERIC = "Rhyme/DialogCanvas/Dialogs/GenericDialog";

class DialogsTest : public kesto::testing::DialogsFixture {
protected:
    // The overlay and the flag are two records of the same state and must change together, so both
    // are checked at each point.
    void ExpectOpen(bool open, const char* when) const {
        EXPECT_EQ(dialogs->OverlayStatus(), open) << when;
        EXPECT_EQ(dialogs->isAnyDialogOpened, open) << when;
    }

    // Null stands both for a hidden object and for one never made. Tests that need the difference
    // also look at the manager's pointer to the dialog.
    static bool Active(const std::string& path) { return World::FindByPath(path) != nullptr; }
};

}  // namespace

TEST_F(DialogsTest, TheGateStandsInFrontOfAGenericDialogAndPassingItShowsTheDialog) {
    int yes = 0;
    dialogs->ShowGenericDialog("Quit?", "Are you sure you want to quit?",
                               {LabelledAction("Yes", [&] { ++yes; }), LabelledAction("Cancel")}, false);
    ExpectOpen(true, "the gate is up");
    EXPECT_EQ(dialogs->lastDialogOpened, Gate());
    EXPECT_EQ(Generic(), nullptr) << "the generic dialog is made only when the gate is passed";
    EXPECT_EQ(Steps(), (Strings{"show ParentalDialog", "sound PLOP", "sound CALLGROWNUPS", "gate show"}));

    Trace::ClearRecorded();
    // The digits are read from the words on screen, so the test passes whatever puzzle was drawn.
    TapKeys(ShownDigits());
    // The right answer is noted at once, but closing waits for a pause, which the 0.3 seconds
    // below outlast. The overlay stays up meanwhile.
    EXPECT_EQ(Steps(), (Strings{"gate correct"}));
    ExpectOpen(true, "during the pause");
    Seconds(0.3);
    EXPECT_EQ(Steps(), (Strings{"gate correct", "close ParentalDialog", "sound CLOSE", "sound PASSCORRECT",
                                "close ParentalDialog", "sound CLOSE", "show GenericDialog", "sound PLOP"}))
        << "the gate closes itself, then the manager closes it again as the previous dialog";
    // Other parts of the scene (push messaging's start-up, finishing on its own thread) may log
    // after the gate, so the line is looked for rather than expected last.
    const Strings lines = LogLines("info");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "closedParentalDialog"), lines.end());
    ExpectOpen(true, "the generic dialog is up");
    ASSERT_NE(Generic(), nullptr);
    EXPECT_EQ(dialogs->lastDialogOpened, Generic());
    EXPECT_EQ(Generic()->head->text, "Quit?");
    EXPECT_EQ(Generic()->content->text, "Are you sure you want to quit?");
    EXPECT_EQ(Generic()->bt1->text, "Yes");
    EXPECT_EQ(Generic()->bt2->text, "Cancel");
    EXPECT_FALSE(Generic()->close->activeSelf());

    // A button's action does not close the dialog by itself; an action that should end it has to
    // call Close. The button without an action closes it instead.
    Tap(std::string(GENERIC) + "/B1");
    EXPECT_EQ(yes, 1);
    ExpectOpen(true, "a button with an action leaves the dialog open");
    Tap(std::string(GENERIC) + "/B2");
    ExpectOpen(false, "a button without an action closes the dialog");
    EXPECT_FALSE(Active(GENERIC));
    EXPECT_EQ(yes, 1);
}

TEST_F(DialogsTest, ClosingTheGateInsteadOfAnsweringShowsNothingAndTheNextShowStartsAFreshPuzzle) {
    dialogs->ShowGenericDialog("Quit?", "Sure?", {LabelledAction("Yes"), LabelledAction("Cancel")}, false);
    Tap("Rhyme/DialogCanvas/Dialogs/ParentalDialog/Close");
    ExpectOpen(false, "the gate closed");
    // A full second is well past the gate's pause, so a callback that was merely delayed would
    // have made the generic dialog by now.
    Seconds(1);
    EXPECT_EQ(Generic(), nullptr) << "the callback did not run";

    Trace::ClearRecorded();
    dialogs->ShowGenericDialog("Quit?", "Sure?", {LabelledAction("Yes"), LabelledAction("Cancel")}, false);
    EXPECT_EQ(Steps(), (Strings{"close ParentalDialog", "sound CLOSE", "show ParentalDialog", "sound PLOP",
                                "sound CALLGROWNUPS", "gate show"}))
        << "the gate is still the last dialog opened, so the manager closes it once more";
    ExpectOpen(true, "the gate is up again");
}

TEST_F(DialogsTest, TheTargetOfAGatedRequestExistsBeforeTheGateIsPassedAndShowsAfterTheSecondClose) {
    dialogs->ShowDialog(DialogType::Settings);
    // Unlike a generic dialog, which is made after the gate, this one is made along with the gate
    // and stays inactive until the digits are right.
    ASSERT_NE(dialogs->DialogOf(DialogType::Settings), nullptr) << "the target is made when the gate opens";
    EXPECT_FALSE(Active("Rhyme/DialogCanvas/Dialogs/SettingsDialog"));
    Trace::ClearRecorded();
    TapKeys(ShownDigits());
    Seconds(0.3);
    EXPECT_EQ(Steps(), (Strings{"gate correct", "close ParentalDialog", "sound CLOSE", "sound PASSCORRECT",
                                "close ParentalDialog", "sound CLOSE", "show SettingsDialog", "sound PLOP"}));
    ExpectOpen(true, "the settings dialog is up");
}

TEST_F(DialogsTest, RateUsThroughTheGateEndsWithNoDialogOnScreen) {
    dialogs->ShowDialog(DialogType::RateUs);
    EXPECT_TRUE(Trace::Find("analytics", {{"name", "rate_us"}}).empty()) << "not before the gate is passed";
    TapKeys(ShownDigits());
    Seconds(0.3);
    EXPECT_EQ(Trace::Find("analytics", {{"name", "rate_us"}, {"param", "1"}, {"value", ""}}).size(), 1u);
    ExpectOpen(false, "rate-us shows no dialog");
    // After rate-us there is no last dialog, unlike after a gate closed by hand, which stays the
    // last one opened. The next request therefore has nothing to close first.
    EXPECT_EQ(dialogs->lastDialogOpened, nullptr);
    EXPECT_EQ(dialogs->DialogOf(DialogType::RateUs), nullptr);
    // Having no dialog for this type is normal, so no error line may name it.
    for (const auto& line : LogLines("error")) EXPECT_EQ(line.find("RateUs"), std::string::npos) << line;
}

TEST_F(DialogsTest, KeyboardShortcutsOpenTheGateForGrownUpFeaturesAndThePromoDirectly) {
    struct Case {
        Key key;
        bool gate;
    };
    // The dialogs are not closed between keys, so each key also has to work while the previous
    // request is still on screen.
    const Case cases[] = {{Key::S, true}, {Key::F, true}, {Key::R, true}, {Key::O, false}};
    for (const auto& c : cases) {
        Trace::ClearRecorded();
        Input::QueueKeyDown(c.key);
        Input::QueueKeyUp(c.key);
        Frames(2);
        const Strings steps = Steps();
        SCOPED_TRACE(std::string(KeyName(c.key)));
        EXPECT_TRUE(dialogs->isAnyDialogOpened);
        // The gate's own step comes last when it opens, so the last step tells whether this key
        // led to the gate. An empty list is ruled out first, as back() on it is undefined.
        EXPECT_EQ(!steps.empty() && steps.back() == "gate show", c.gate);
        if (!c.gate) {
            EXPECT_NE(std::find(steps.begin(), steps.end(), "show PromoDialog"), steps.end());
        }
    }
}

TEST_F(DialogsTest, ASecondGenericDialogWithOneButtonShowsOnlyTheSingleButton) {
    int first = 0, second = 0, single = 0;
    // With two buttons the first goes to B1 and the second to B2, and B0 stays hidden. With a
    // single button it is the other way round.
    dialogs->ShowGenericDialogDirect(
        "Delete?", "Delete all videos?",
        {LabelledAction("Delete", [&] { ++first; }), LabelledAction("Keep", [&] { ++second; })}, true);
    ExpectOpen(true, "first dialog");
    EXPECT_TRUE(Active(std::string(GENERIC) + "/Close"));
    EXPECT_FALSE(Active(std::string(GENERIC) + "/B0"));
    EXPECT_TRUE(Active(std::string(GENERIC) + "/B1"));
    EXPECT_TRUE(Active(std::string(GENERIC) + "/B2"));

    Trace::ClearRecorded();
    dialogs->ShowGenericDialogDirect("Storage", "Allow storage to save videos.",
                                     {LabelledAction("OK", [&] { ++single; })}, false);
    // Both requests use the same dialog object, so it is closed as the previous dialog before it
    // is shown with its new content.
    EXPECT_EQ(Steps(), (Strings{"close GenericDialog", "sound CLOSE", "show GenericDialog", "sound PLOP"}));
    ExpectOpen(true, "second dialog");
    EXPECT_FALSE(Active(std::string(GENERIC) + "/Close"));
    EXPECT_TRUE(Active(std::string(GENERIC) + "/B0"));
    EXPECT_FALSE(Active(std::string(GENERIC) + "/B1"));
    EXPECT_FALSE(Active(std::string(GENERIC) + "/B2"));
    EXPECT_EQ(Generic()->bt0->text, "OK");
    EXPECT_EQ(Generic()->bt1->text, "Delete") << "the hidden pair keeps its captions";

    Tap(std::string(GENERIC) + "/B0");
    EXPECT_EQ(single, 1);
    ExpectOpen(true, "an action leaves the dialog open");
    // The hidden pair's callbacks are still stored, but nothing can reach them.
    Generic()->ba1();
    // The callback stored for B1 is still the one from the two-button request, since filling the
    // dialog with one button replaced just B0's.
    EXPECT_EQ(first, 1);

    // Any other count of buttons keeps what the previous use left.
    dialogs->ShowGenericDialogDirect("Note", "No buttons given", {}, false);
    EXPECT_TRUE(Active(std::string(GENERIC) + "/B0"));
    EXPECT_EQ(Generic()->bt0->text, "OK");
}

TEST_F(DialogsTest, AnActionCanCloseItsDialogThroughTheLastDialogOpened) {
    // The action looks up the last dialog when it runs, not when it is made, so it closes the one
    // that is on screen at that time.
    dialogs->ShowGenericDialogDirect("Storage", "Allow?",
                                     {LabelledAction("OK", [this] { dialogs->lastDialogOpened->Close(); })}, false);
    Tap(std::string(GENERIC) + "/B0");
    ExpectOpen(false, "the action closed the dialog");
}

TEST_F(DialogsTest, AnActionThatFillsTheDialogAnewDoesNotPullItsOwnCallbackAway) {
    int confirmed = 0;
    // The first action refills the dialog that is calling it, which replaces the stored callback
    // while it still runs. The dialog must keep the running callback alive until it returns;
    // otherwise its captured references would be used after being destroyed.
    dialogs->ShowGenericDialogDirect(
        "Delete?", "Sure?",
        {LabelledAction("Delete",
                        [&] {
                            dialogs->ShowGenericDialogDirect(
                                "Again?", "Really sure?",
                                {LabelledAction("Yes", [&] { ++confirmed; }), LabelledAction("No")}, false);
                        }),
         LabelledAction("Cancel")},
        false);
    Tap(std::string(GENERIC) + "/B1");
    EXPECT_EQ(Generic()->head->text, "Again?");
    // B1 now carries the inner action, so this tap raises the count to 1. Had the outer one
    // remained, the tap would ask again and leave it at 0.
    Tap(std::string(GENERIC) + "/B1");
    EXPECT_EQ(confirmed, 1);
}

TEST_F(DialogsTest, TheMasterForgetsAManagerThatIsDestroyed) {
    Dialogs* manager = Master::instance()->dialogs();
    ASSERT_NE(manager, nullptr);
    GameObject::Destroy(manager->gameObject());
    // Checked before a frame has run: the manager must be forgotten when Destroy is called, not
    // when the frame ends. Otherwise callers could still be handed an object on its way out.
    EXPECT_EQ(Master::instance()->dialogs(), nullptr);
    EXPECT_EQ(ManagerLocator<Dialogs>::Find(), nullptr);
    Frames(1);
    EXPECT_EQ(ManagerLocator<Dialogs>::Find(), nullptr);
}

TEST_F(DialogsTest, ANewManagerRegistersItselfWhenTheCatalogueSceneLoadsAgain) {
    // The load replaces the manager, so from here the fixture's dialogs pointer is stale, and the
    // test uses the one the Master gives.
    SceneManager::LoadScene("Rhyme");
    Frames(2);
    Dialogs* fresh = Master::instance()->dialogs();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parentalDialog(), nullptr) << "a new manager with no dialogs made yet";
    fresh->ShowDialog(DialogType::Settings);
    EXPECT_TRUE(fresh->isAnyDialogOpened);
    EXPECT_TRUE(Active("Rhyme/DialogCanvas/Dialogs/ParentalDialog"));
}
