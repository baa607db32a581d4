/*
 * Drives the gate that comes up when a generic dialog is requested: three digits are shown as
 * words, and tapping them in order lets the requested dialog appear. The fixture opens the gate
 * and empties the trace, so a test sees only what it causes itself. Most puzzles are scripted: the
 * test queues the draws, calls Reset to build a puzzle from them, taps keys and moves the clock
 * past the 0.3 s pause. Results are read from the gate's fields and from the trace, which also
 * shows the order of sounds, closings and shows.
 */
#include "dialogs/ParentalDialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Scenario.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "scenes/SceneRegistry.h"
#include "tests/dialogs/DialogsFixture.h"
#include "tests/support/ScenarioText.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::misc::LabelledAction;
using kesto::ui::dialogs::ParentalDialog;
using Strings = std::vector<std::string>;

namespace {

class ParentalDialogTest : public kesto::testing::DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        dialogs->ShowGenericDialog("Quit?", "Sure?", {LabelledAction("Yes"), LabelledAction("Cancel")}, false);
        gate = Gate();
        // A fatal failure here makes gtest skip the test body, so the tests can use gate without
        // checking it for null.
        ASSERT_NE(gate, nullptr);
        Trace::ClearRecorded();
    }

    // Makes the gate draw the given values, in order, then the platform's random ones.
    void Script(std::vector<int> values) {
        // Held through a shared pointer, so that copies of the lambda draw from one queue and the
        // queue lives as long as they do. Scripted values are returned without regard to the
        // requested range.
        auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
        gate->SetRandomSource([queue](int minInclusive, int maxExclusive) {
            if (queue->empty()) return Application::RandomRange(minInclusive, maxExclusive);
            const int value = queue->front();
            queue->pop_front();
            return value;
        });
    }

    // Counts the shows of the dialog behind the gate since the last clear, which is how the tests
    // see whether the callback has run.
    int GenericShows() const {
        return static_cast<int>(Trace::Find("dialog", {{"op", "show"}, {"name", "GenericDialog"}}).size());
    }

    bool KeysAt(const Color& color) const {
        for (const Image* key : gate->keys) {
            if (!(key->color == color)) return false;
        }
        return true;
    }

    ParentalDialog* gate = nullptr;
};

// The three digits of the gate's answer.
std::vector<int> Digits(int pin) { return {pin / 100, pin / 10 % 10, pin % 10}; }

}  // namespace

TEST_F(ParentalDialogTest, EveryDrawGivesThreeDifferentDigitsMatchingTheWords) {
    // All 9 x 9 x 9 = 729 draws, so every way for digits to collide is covered, such as {8, 8, 3}
    // or {9, 9, 9}.
    for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b) {
            for (int c = 1; c <= 9; ++c) {
                Script({a, b, c});
                gate->Reset();
                const auto digits = Digits(gate->verificationPin);
                SCOPED_TRACE(std::to_string(a) + std::to_string(b) + std::to_string(c));
                for (int digit : digits) {
                    EXPECT_GE(digit, 1);
                    EXPECT_LE(digit, 9);
                }
                // A set drops duplicates, so a size of 3 means that no two digits are equal.
                EXPECT_EQ(std::set<int>(digits.begin(), digits.end()).size(), 3u);
                EXPECT_EQ(gate->p_text->text, ParentalDialog::GetWord(digits[0]) + " " +
                                                  ParentalDialog::GetWord(digits[1]) + " " +
                                                  ParentalDialog::GetWord(digits[2]));
            }
        }
    }
}

TEST_F(ParentalDialogTest, ThePlatformsRandomDigitsStayInRangeAndApartOverManyResets) {
    // A fixed seed repeats the same sequence on each run, so a failing puzzle can be reproduced.
    Application::SeedRandom(20240501);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        gate->Reset();
        const auto digits = Digits(gate->verificationPin);
        ASSERT_EQ(std::set<int>(digits.begin(), digits.end()).size(), 3u) << gate->verificationPin;
        for (int digit : digits) {
            ASSERT_GE(digit, 1);
            ASSERT_LE(digit, 9);
            seen.insert(digit);
        }
    }
    EXPECT_EQ(seen.size(), 9u) << "every digit, 9 included, comes up";
}

// The second digit is settled against the first, then the third against both, and counting goes
// from 9 back to 1. For {8, 8, 3} the second digit moves 8, 9, 1 and the answer is 813. For {3, 4,
// 3} the third digit leaves 3 for 4, meets the second digit there and moves on to 5, giving 345.
TEST_F(ParentalDialogTest, EqualDrawsAreRepairedByCountingOn) {
    struct Case {
        std::vector<int> draws;
        int pin;
        const char* why;
    };
    const Case cases[] = {
        {{8, 8, 3}, 813, "b = a: two on, 8 -> 1"},
        {{9, 9, 3}, 923, "b = a: two on, 9 -> 2"},
        {{4, 4, 3}, 463, "b = a: two on"},
        {{3, 5, 3}, 354, "c = a: one on"},
        {{9, 5, 9}, 951, "c = a: one on, 9 -> 1"},
        {{3, 5, 5}, 356, "c = b: one on from b"},
        {{3, 4, 3}, 345, "c = a gives b, then one on from b"},
        {{5, 4, 4}, 546, "c = b gives a, then one on from a"},
    };
    for (const auto& c : cases) {
        Script(c.draws);
        gate->Reset();
        EXPECT_EQ(gate->verificationPin, c.pin) << c.why;
    }
    // The words have to follow the repaired digits, not the drawn ones.
    Script({8, 8, 3});
    gate->Reset();
    EXPECT_EQ(gate->p_text->text, "Eight One Three");
}

TEST_F(ParentalDialogTest, DigitWords) {
    // The index is the number asked for. Both ends, 0 and 10, lie outside the digits and give an
    // empty word; -1 cannot be an index, so it is checked apart.
    const Strings words = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", ""};
    for (int n = 0; n <= 10; ++n) EXPECT_EQ(ParentalDialog::GetWord(n), words[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(ParentalDialog::GetWord(-1), "");
}

TEST_F(ParentalDialogTest, TapsColourTheirKeysAndTheCallbackRunsOnceAfterThePause) {
    const auto digits = ShownDigits();
    TapKeys({digits[0], digits[1]});
    // Keys are stored from digit 1 upwards, so the key of digit 7 is at index 6.
    EXPECT_TRUE(gate->keys[static_cast<std::size_t>(digits[0] - 1)]->color == gate->k_active_color);
    EXPECT_TRUE(gate->keys[static_cast<std::size_t>(digits[1] - 1)]->color == gate->k_active_color);
    EXPECT_TRUE(gate->keys[static_cast<std::size_t>(digits[2] - 1)]->color == gate->k_default_color);
    TapKeys({digits[2]});
    EXPECT_EQ(gate->p_anim->CurrentClipName(), "correct");
    // The two waits bracket the pause: 0.25 s is still inside it, 0.35 s in total is past it.
    Seconds(0.25);
    EXPECT_EQ(GenericShows(), 0) << "not before 0.3 s";
    Seconds(0.1);
    EXPECT_EQ(GenericShows(), 1);
    Seconds(1);
    EXPECT_EQ(GenericShows(), 1) << "exactly once";
    EXPECT_FALSE(gate->_input_enabled) << "taps stay off until the next Show";
}

TEST_F(ParentalDialogTest, TheRightDigitsInTheWrongOrderAreWrongAndDrawANewPuzzle) {
    // Six draws for two puzzles: this Reset takes 2, 5, 7, and the one that follows the wrong
    // answer takes 6, 1, 4.
    Script({2, 5, 7, 6, 1, 4});
    gate->Reset();
    TapKeys({7, 5, 2});
    EXPECT_EQ(gate->p_anim->CurrentClipName(), "incorrect");
    Seconds(0.35);
    EXPECT_EQ(Steps(), (Strings{"gate incorrect", "sound PASSINCORRECT"}));
    EXPECT_EQ(gate->p_text->text, "Six One Four");
    EXPECT_TRUE(KeysAt(gate->k_default_color)) << "every key back at rest";
    EXPECT_TRUE(gate->_input_enabled);
    EXPECT_TRUE(dialogs->isAnyDialogOpened) << "the gate stays up";

    TapKeys({6, 1, 4});
    Seconds(0.35);
    EXPECT_EQ(GenericShows(), 1) << "no limit on attempts";
}

TEST_F(ParentalDialogTest, ADigitTappedTwiceCountsTwice) {
    Script({1, 2, 3});
    gate->Reset();
    TapKeys({1, 1, 2});
    EXPECT_EQ(gate->enteredKeys, (std::vector<std::int32_t>{1, 1, 2}));
    Seconds(0.35);
    EXPECT_EQ(Steps(), (Strings{"gate incorrect", "sound PASSINCORRECT"}));
}

TEST_F(ParentalDialogTest, TapsDuringThePauseAreIgnoredAndColourNothing) {
    Script({1, 2, 3});
    gate->Reset();
    TapKeys({3, 2, 1});
    // The first three taps would be the right answer if they were accepted, and 9 is a key not
    // touched before, so its colour shows whether a late tap had an effect.
    TapKeys({1, 2, 3, 9});
    EXPECT_EQ(gate->enteredKeys, (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_TRUE(gate->keys[8]->color == gate->k_default_color) << "key 9 was tapped during the pause";
    Seconds(0.3);
    EXPECT_EQ(GenericShows(), 0) << "the wrong answer stands";
}

TEST_F(ParentalDialogTest, HidingTheGateDuringThePauseEndsTheVerification) {
    struct Case {
        bool correct;
        const char* what;
    };
    for (const Case c : {Case{true, "a correct answer"}, Case{false, "a wrong answer"}}) {
        SCOPED_TRACE(c.what);
        // Requested on each pass, because the pass before ends with the gate closed.
        dialogs->ShowGenericDialog("Quit?", "Sure?", {LabelledAction("Yes"), LabelledAction("Cancel")}, false);
        // The values 7, 8, 9 are there for a reset that must not come: if it did, the words would
        // no longer match the ones saved below.
        Script({4, 5, 6, 7, 8, 9});
        gate->Reset();
        const std::string words = gate->p_text->text;
        TapKeys(c.correct ? std::vector<int>{4, 5, 6} : std::vector<int>{6, 5, 4});
        // Drops what the taps themselves recorded, leaving only the closing and whatever follows
        // it.
        Trace::ClearRecorded();
        Tap("Rhyme/DialogCanvas/Dialogs/ParentalDialog/Close");
        Seconds(1);
        EXPECT_EQ(Steps(), (Strings{"close ParentalDialog", "sound CLOSE"})) << "no sound, callback or reset follows";
        EXPECT_EQ(gate->p_text->text, words);
        EXPECT_FALSE(dialogs->isAnyDialogOpened);
    }
}

TEST_F(ParentalDialogTest, ScenarioCommandsSolveTheGateOrAnswerItWrongly) {
    scenes::RegisterScenarioCommands();
    const auto run = kesto::testing::ScenarioFailure;
    // Each wait outlasts the pause, so the wrong answer has been dealt with and a new puzzle drawn
    // before the gate is solved.
    EXPECT_EQ(run("gate wrong\nwait 0.4\ngate solve\nwait 0.4"), "");
    EXPECT_EQ(Steps(), (Strings{"gate incorrect", "sound PASSINCORRECT", "gate correct", "close ParentalDialog",
                                "sound CLOSE", "sound PASSCORRECT", "close ParentalDialog", "sound CLOSE",
                                "show GenericDialog", "sound PLOP"}));
    EXPECT_EQ(run("gate solve"), "line 1: gate: no parental gate on screen");
    // No gate is up at this point either, yet the usage message comes back: the argument is
    // checked before the gate is looked for.
    EXPECT_EQ(run("gate open"), "line 1: usage: gate solve|wrong");
}

TEST_F(ParentalDialogTest, KeySOpensTheGateInAScenario) {
    scenes::RegisterScenarioCommands();
    // Closes the gate opened by SetUp, so the one solved below can only come from the key.
    dialogs->lastDialogOpened->Close();
    Trace::ClearRecorded();
    EXPECT_EQ(kesto::testing::ScenarioFailure("key s\ngate solve\nwait 0.4"), "");
    EXPECT_EQ(Trace::Find("gate", {{"op", "show"}}).size(), 1u);
    EXPECT_EQ(Trace::Find("gate", {{"op", "correct"}}).size(), 1u);
}
