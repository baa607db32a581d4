/*
 * Follows the rate-us and feedback paths from the tap to what leaves the app: the in-app review, a
 * store link or a mail link. The local review client answers after a fixed latency, so the review
 * tests step time past the request and then past the launch. Links, review steps and analytics are
 * checked through the trace, the rest through the dialogs' own state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/OperatorConfig.h"
#include "engine/core/Prefabs.h"
#include "engine/net/UrlEscape.h"
#include "engine/ui/InputField.h"
#include "grownups/FeedbackDialog.h"
#include "grownups/MailtoLink.h"
#include "grownups/RateUsDialog.h"
#include "sdk/review/LocalReviewClient.h"
#include "tests/grownups/GrownupsFixture.h"

namespace kesto {
namespace {

using engine::Input;
using engine::Key;
using engine::Trace;
using sdk::review::LocalReviewClient;
using Strings = std::vector<std::string>;

class ReviewAndFeedbackTest : public testing::GrownupsFixture {
protected:
    // The review panel lies outside the dialog layer, so this path does not start at the dialogs;
    // finding it tells that the panel is up.
    static constexpr const char* PANEL_CLOSE = "ReviewPanel/Card/Close";

    static bool HasInfoLine(const std::string& line) {
        const Strings lines = LogLines("info");
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Sends key events only, no text: a letter pressed this way leaves an input field's content as
    // it was.
    static void PressKey(Key key) {
        Input::QueueKeyDown(key);
        Input::QueueKeyUp(key);
        Frames(2);
    }

    // Opens without the gate, so no SolveGate is needed.
    ui::dialogs::FeedbackDialog* OpenFeedback() {
        dialogs->ShowDialogDirect(DialogType::Feedback);
        return dynamic_cast<ui::dialogs::FeedbackDialog*>(dialogs->DialogOf(DialogType::Feedback));
    }

    // The tap gives the box the focus that the queued text needs. While the focus stays there,
    // tests queue further text without tapping again.
    static void Type(const std::string& text) {
        Tap(std::string(FEEDBACK) + "/Content");
        Input::QueueText(text);
        Frames(1);
    }
};

TEST_F(ReviewAndFeedbackTest, RateUsBehindTheGateSendsOneEventAndLaunchesTheReviewWithNoDialogLeft) {
    Tap(std::string(CONTROLS) + "/RateUs");
    EXPECT_EQ(Count("gate", {{"op", "show"}}), 1u);
    EXPECT_EQ(Count("analytics", {{"name", "rate_us"}}), 0u) << "nothing before the gate is passed";
    SolveGate();
    EXPECT_EQ(Trace::Find("analytics", {{"name", "rate_us"}}).size(), 1u);
    EXPECT_EQ(Trace::Find("analytics", {{"name", "rate_us"}})[0]["param"], "1");
    EXPECT_FALSE(dialogs->isAnyDialogOpened);
    EXPECT_FALSE(dialogs->OverlayStatus());
    ASSERT_NE(dialogs->reviewManager, nullptr);

    // Request and launch each take one latency. At one latency plus 0.1 s the request has been
    // answered but the panel is not up yet; one more latency brings the launch to its panel.
    Seconds(LocalReviewClient::LATENCY_SECONDS + 0.1);
    EXPECT_EQ(Count("review", {{"op", "request"}, {"code", 0}}), 1u);
    EXPECT_FALSE(Active(PANEL_CLOSE)) << "the launch takes its own moment";
    Seconds(LocalReviewClient::LATENCY_SECONDS);
    ASSERT_TRUE(Active(PANEL_CLOSE));
    EXPECT_EQ(Count("review", {{"op", "launch"}}), 0u) << "the flow runs until the user leaves it";
    Tap(PANEL_CLOSE);
    EXPECT_EQ(Count("review", {{"op", "launch"}, {"code", 0}}), 1u);
    EXPECT_TRUE(HasInfoLine("In-app review launch ended: 0 (NoError)"));
    EXPECT_TRUE(Urls().empty());
}

TEST_F(ReviewAndFeedbackTest, AFailedRequestOrLaunchEndsTheReviewWithoutAFallback) {
    struct Case {
        LocalReviewClient::Answer answer;
        int requestCode;
        std::size_t launches;
        std::string lastLine;
    };
    // A refused request never gets as far as a launch, hence 0 launches. With LaunchFail the
    // request still succeeds with code 0, and the one launch ends with code 2.
    const Case cases[] = {
        {LocalReviewClient::Answer::Fail, 1, 0, "In-app review request refused: 1 (ServiceUnavailable)"},
        {LocalReviewClient::Answer::LaunchFail, 0, 1, "In-app review launch ended: 2 (LaunchFailed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastLine);
        // Each case counts from zero; otherwise the second would also see the first one's request.
        Trace::ClearRecorded();
        LocalReviewClient::SetAnswer(c.answer);
        dialogs->ShowDialog(DialogType::RateUs);
        SolveGate();
        // Long enough for both latencies, so a launch or panel that should not come would have
        // shown up by now.
        Seconds(2 * LocalReviewClient::LATENCY_SECONDS + 0.2);
        EXPECT_EQ(Count("review", {{"op", "request"}, {"code", c.requestCode}}), 1u);
        EXPECT_EQ(Count("review", {{"op", "launch"}}), c.launches);
        EXPECT_EQ(Count("review", {{"op", "panel"}}), 0u);
        EXPECT_TRUE(HasInfoLine(c.lastLine));
        EXPECT_TRUE(Urls().empty()) << "no store page instead";
        EXPECT_FALSE(dialogs->isAnyDialogOpened);
    }
}

TEST_F(ReviewAndFeedbackTest, FeedbackSendsNothingWhileEmptyAndTheEncodedMailOnceTyped) {
    auto* feedback = OpenFeedback();
    ASSERT_NE(feedback, nullptr);
    Tap(std::string(FEEDBACK) + "/Send");
    EXPECT_TRUE(Urls().empty());
    EXPECT_TRUE(Active(FEEDBACK)) << "an empty text leaves the dialog open";

    Type("Love it & more? 100%");
    Tap(std::string(FEEDBACK) + "/Send");
    const std::string subject =
        engine::Application::Identity().productName + " Ver: " + engine::Application::Version() + " (Google)";
    EXPECT_EQ(ui::dialogs::FeedbackDialog::Subject(), subject);
    EXPECT_EQ(Urls(), (Strings{"mailto:support@kesto.example?subject=" + engine::UrlEscape::PercentEncode(subject) +
                               "&body=Love%20it%20%26%20more%3F%20100%25"}));
    // The expected subject above comes from UrlEscape itself, so the colon, spaces and brackets
    // are spelled out here by hand as an independent check.
    EXPECT_NE(Urls()[0].find("%20Ver%3A%20" + engine::Application::Version() + "%20%28Google%29&"), std::string::npos);
    EXPECT_FALSE(Active(FEEDBACK));
    EXPECT_FALSE(dialogs->isAnyDialogOpened);

    // The pointer from the first opening is still used: reopening shows the same dialog object,
    // with its text.
    OpenFeedback();
    EXPECT_EQ(feedback->content->Text(), "Love it & more? 100%") << "the text stays between openings";
}

TEST_F(ReviewAndFeedbackTest, TheShortcutsAreTextWhileTheFeedbackBoxHasTheFocus) {
    auto* feedback = OpenFeedback();
    Tap(std::string(FEEDBACK) + "/Content");
    Trace::ClearRecorded();
    // These keys are shortcuts elsewhere, S for the settings among them; with the focus in the box
    // none may raise a gate.
    for (Key key : {Key::S, Key::F, Key::R, Key::O}) PressKey(key);
    EXPECT_EQ(Count("gate"), 0u);
    EXPECT_TRUE(Active(FEEDBACK));

    PressKey(Key::Enter);
    EXPECT_EQ(Count("gate"), 0u);
    EXPECT_EQ(feedback->content->Text(), "\n") << "Enter is a new line of the message, not the end of the edit";
    // Tapping the title moves the focus off the box, which ends the edit and hands the keys back
    // to the shortcuts.
    Tap(std::string(FEEDBACK) + "/Title");
    PressKey(Key::S);
    EXPECT_EQ(Count("gate", {{"op", "show"}}), 1u) << "once the edit has ended S asks for the settings again";
}

// The message keeps its lines: each line break reaches the mail as CRLF, and the count under
// the box follows every change down to the limit.
TEST_F(ReviewAndFeedbackTest, FeedbackKeepsItsLineBreaksAndCountsWhatIsLeftOfTheLimit) {
    auto* feedback = OpenFeedback();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->charactersLeft->text, "500 characters left");
    Type("Hello");
    PressKey(Key::Enter);
    Input::QueueText("Bye");
    Frames(1);
    // "Hello", the line break and "Bye" make 5 + 1 + 3 = 9 characters, and 500 - 9 = 491. The
    // break counts as one here although the mail carries it as CR LF.
    EXPECT_EQ(feedback->charactersLeft->text, "491 characters left");
    Input::QueueText(std::string(490, 'x'));
    Frames(1);
    EXPECT_EQ(feedback->charactersLeft->text, "1 character left");
    // One place is left for two characters: the y is taken and the z dropped, rather than the
    // whole input being refused. The backspace below then removes the y and frees one place again.
    Input::QueueText("yz");
    Frames(1);
    EXPECT_EQ(feedback->charactersLeft->text, "0 characters left");
    EXPECT_EQ(feedback->content->Text(), "Hello\nBye" + std::string(490, 'x') + "y");
    PressKey(Key::Backspace);
    EXPECT_EQ(feedback->charactersLeft->text, "1 character left");

    Tap(std::string(FEEDBACK) + "/Send");
    ASSERT_EQ(Urls().size(), 1u);
    EXPECT_NE(Urls()[0].find("&body=Hello%0D%0ABye" + std::string(490, 'x')), std::string::npos) << Urls()[0];
}

TEST_F(ReviewAndFeedbackTest, TheRateUsDialogOpensTheStorePageOrAsksForFeedbackBehindTheGate) {
    // Asking for DialogType::RateUs starts the in-app review instead of this dialog, so the test
    // places a copy of the prefab under the dialogs itself.
    engine::GameObject* copy =
        engine::Prefabs::Instantiate(scenes::DialogTemplates::RATE_US_DIALOG, dialogs->gameObject());
    ASSERT_NE(copy, nullptr);
    auto* rateUs = copy->GetComponent<ui::dialogs::RateUsDialog>();
    const std::string path = "Rhyme/DialogCanvas/Dialogs/RateUsDialog";

    rateUs->Show();
    Tap(path + "/Rate");
    EXPECT_EQ(Urls(), (Strings{"market://details?id=com.kesto.rhymes"}));
    EXPECT_FALSE(Active(path));

    rateUs->Show();
    Tap(path + "/Feedback");
    EXPECT_FALSE(Active(path));
    // The count covers the Rate tap as well, so a single gate shows that the store page opened
    // without one and only the feedback asked for it.
    EXPECT_EQ(Count("gate", {{"op", "show"}}), 1u);
    SolveGate();
    EXPECT_TRUE(Active(FEEDBACK));
}

}  // namespace
}  // namespace kesto
