/*
 * Drives the settings dialog by tapping widgets at their paths and checks the effects in the
 * store, the widgets' paint and the recorded trace. The tests cover the three switches, the
 * question before all videos are deleted, the way to the feedback dialog, the outside links and
 * the rating flow. Where a count or a list must hold only what a tap caused, the trace is cleared
 * after the dialog is open and before that tap. The deletion tests add a real folder on disk and
 * follow the scene reload that replaces the dialog manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/FileUtils.h"
#include "config/OperatorConfig.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "tests/grownups/GrownupsFixture.h"

namespace kesto {
namespace {

using engine::Trace;
using Strings = std::vector<std::string>;

class SettingsDialogTest : public testing::GrownupsFixture {
protected:
    static constexpr float ON = ui::dialogs::SettingsDialog::TOGGLE_ON_ANCHOR_X;
    static constexpr float OFF = ui::dialogs::SettingsDialog::TOGGLE_OFF_ANCHOR_X;

    // A knob's side is read from the x of its pivot, and that is the number compared with the ON
    // and OFF constants.
    static float KnobX(const engine::Image* knob) {
        return knob->gameObject()->GetComponent<engine::RectTransform>()->pivot.x;
    }
    static std::string Panel(const char* panel, const char* widget) {
        return std::string(SETTINGS) + "/" + panel + "/" + widget;
    }
    // The analytics events of the dialog, without the one the analytics component sends on its own.
    static Strings DialogEvents() {
        Strings events = AnalyticsEvents();
        // With a start position of 0, rfind matches only at the beginning, so "Firebase|" further
        // along in an event does not drop it.
        std::erase_if(events, [](const std::string& e) { return e.rfind("Firebase|", 0) == 0; });
        return events;
    }
};

TEST_F(SettingsDialogTest, OpeningPaintsTheSwitchesFromTheStoreAndTheirFirstFlipStoresTheOtherValue) {
    Settings().SetBGMusicVal(false);
    Settings().SetSoundsVal(true);
    Settings().SetAutoPlayVal(true);
    auto* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);

    // The music value is the only one stored as false, so it is the "False" here. The line is
    // logged at error level although nothing failed, and it must be the last one that opening
    // leaves there.
    EXPECT_EQ(LogLines("error").back(), "False+True=True");
    EXPECT_EQ(settings->t_bgmusic_bg->color, settings->uncheck_color);
    EXPECT_EQ(settings->t_music_bg->color, settings->check_color);
    EXPECT_EQ(settings->t_autoplay_bg->color, settings->check_color);
    EXPECT_FLOAT_EQ(KnobX(settings->t_bgmusic_c), OFF);
    EXPECT_FLOAT_EQ(KnobX(settings->t_music_c), ON);
    EXPECT_FLOAT_EQ(KnobX(settings->t_autoplay_c), ON);
    EXPECT_EQ(settings->version_label->text, "v " + engine::Application::Version());

    // The switches start as the template made them; they follow the store once shown, so the
    // first tap turns the music on rather than storing the "off" that is stored already.
    EXPECT_FALSE(settings->t_bgmusic->IsOn());
    EXPECT_TRUE(settings->t_music->IsOn());
    // Setting up the store and opening the dialog must not count, so that the single 1 expected
    // below can only come from the tap.
    Trace::ClearRecorded();
    Tap(Panel("SettingsPanel", "Music"));
    EXPECT_EQ(Writes("bgmusic"), (std::vector<Trace::Json>{1}));
    EXPECT_EQ(Count("music", {{"op", "play"}}), 1u);
    EXPECT_EQ(settings->t_bgmusic_bg->color, settings->check_color);
}

TEST_F(SettingsDialogTest, EachSwitchStoresItsValueAndOnlyTheSoundSwitchesSendAnEvent) {
    struct Case {
        const char* widget;
        const char* key;
        const char* event;  // empty: none
    };
    const Case cases[] = {
        {"Music", "bgmusic", "music_clicked|1|"},
        {"Sounds", "sound", "sound_clicked|1|"},
        {"Autoplay", "autoplay", ""},
    };
    auto* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widget);
        Trace::ClearRecorded();
        Tap(Panel("SettingsPanel", c.widget));
        Tap(Panel("SettingsPanel", c.widget));
        EXPECT_EQ(Writes(c.key), (std::vector<Trace::Json>{0, 1})) << "first run: every switch starts on";
        // The first character of an empty event string is the terminating zero, which selects the
        // empty list. Otherwise the same text is expected twice: the event says 1 for both taps,
        // while the stored value goes to 0 and back to 1.
        const Strings expected = *c.event ? Strings{c.event, c.event} : Strings{};
        EXPECT_EQ(DialogEvents(), expected);
    }
    EXPECT_TRUE(Settings().GetBGMusicVal());
}

TEST_F(SettingsDialogTest, TheMusicSwitchPausesAndResumesTheMusic) {
    OpenSettings();
    Trace::ClearRecorded();
    Tap(Panel("SettingsPanel", "Music"));
    EXPECT_EQ(Count("music", {{"op", "pause"}}), 1u);
    EXPECT_FALSE(Settings().GetBGMusicVal());
    Tap(Panel("SettingsPanel", "Music"));
    EXPECT_EQ(Count("music", {{"op", "play"}}), 1u);
}

class DeleteAllVideosTest : public SettingsDialogTest {
protected:
    std::filesystem::path VideoFolder() const { return dataDir / FileUtils::VIDEO_FOLDER; }

    // The file lies one folder down, so deleting has to remove a tree and not just an empty
    // folder. The stream is a temporary, so the file is closed before any tap follows.
    void StoreAVideo() {
        std::filesystem::create_directories(VideoFolder() / "rhyme");
        std::ofstream(VideoFolder() / "rhyme" / "rhyme.mp4") << "video";
    }

    // Leaves the question on screen, where B1 deletes and B2 cancels. A failed ASSERT returns from
    // this helper only, before Generic() is used; the calling test still goes on.
    void AskToDelete() {
        OpenSettings();
        Tap(Panel("SettingsPanel", "DeleteAll"));
        ASSERT_TRUE(Active(GENERIC));
        EXPECT_EQ(Generic()->head->text, "Delete?");
        EXPECT_EQ(Generic()->content->text, "Are you sure you want to delete all videos?");
        EXPECT_FALSE(Active(SETTINGS)) << "the question closed the settings dialog";
    }
};

TEST_F(DeleteAllVideosTest, CancelLeavesTheVideosAndNoDialogOnScreen) {
    StoreAVideo();
    AskToDelete();
    Tap(std::string(GENERIC) + "/B2");
    EXPECT_FALSE(dialogs->isAnyDialogOpened);
    EXPECT_FALSE(Active(GENERIC));
    EXPECT_TRUE(std::filesystem::exists(VideoFolder() / "rhyme" / "rhyme.mp4"));
    EXPECT_EQ(Count("scene"), 0u);
}

TEST_F(DeleteAllVideosTest, DeleteRemovesTheVideoFolderAndLoadsTheCatalogueAfresh) {
    StoreAVideo();
    AskToDelete();
    // Taken before the tap because the manager goes away with its scene: this handle can still be
    // asked whether it lives. The new manager is then reached through Master and not through the
    // old pointer.
    const auto oldManager = dialogs->Life();
    Tap(std::string(GENERIC) + "/B1");
    Frames(2);
    EXPECT_FALSE(std::filesystem::exists(VideoFolder()));
    EXPECT_EQ(Count("scene", {{"name", "Rhyme"}}), 1u);
    EXPECT_FALSE(oldManager->Alive()) << "the old scene went with its dialog manager";
    ASSERT_NE(Master::instance()->dialogs(), nullptr) << "a new dialog manager came with the new scene";
    EXPECT_FALSE(Master::instance()->dialogs()->isAnyDialogOpened);
}

TEST_F(DeleteAllVideosTest, WithNothingStoredDeleteLogsTheMissingFolderAndStillReloads) {
    AskToDelete();
    Tap(std::string(GENERIC) + "/B1");
    Frames(2);
    const std::string path = engine::Application::PersistentDataPath() + "/" + FileUtils::VIDEO_FOLDER;
    const Strings infos = LogLines("info");
    // Searched for in the whole list and not expected last, since the reload that follows the
    // deletion may log lines of its own.
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Folder Not Found: " + path), infos.end());
    EXPECT_EQ(Count("scene", {{"name", "Rhyme"}}), 1u);
}

TEST_F(SettingsDialogTest, FeedbackClosesTheDialogTwiceAndReopeningSelectsTheSettingsTab) {
    auto* settings = OpenSettings();
    Tap(std::string(SETTINGS) + "/OthersTab");
    EXPECT_TRUE(Active(Panel("OthersPanel", "Feedback")));
    EXPECT_FALSE(Active(Panel("SettingsPanel", "Music")));
    EXPECT_EQ(settings->others_label->color, settings->label_active_color);
    // Cleared once the dialog is open, so a gate passed on the way in is not counted below.
    Trace::ClearRecorded();
    Tap(Panel("OthersPanel", "Feedback"));
    EXPECT_EQ(Steps(), (Strings{"close SettingsDialog", "sound CLOSE", "close SettingsDialog", "sound CLOSE",
                                "show FeedbackDialog", "sound PLOP"}))
        << "the dialog closes itself, then the manager closes it as the dialog opened last";
    EXPECT_EQ(Count("gate"), 0u) << "no second gate inside the settings";

    OpenSettings();
    EXPECT_TRUE(Active(Panel("SettingsPanel", "Music")));
    EXPECT_FALSE(Active(Panel("OthersPanel", "Feedback")));
    // This reads the pointer from the first opening: the dialog is the same object when shown
    // again, so opening has to select the settings tab anew or the Others tab would still be
    // active.
    EXPECT_EQ(settings->settings_label->color, settings->label_active_color);
    EXPECT_EQ(settings->others_bg->color, settings->label_inactive_bg_color);
}

TEST_F(SettingsDialogTest, ThePrivacyAndStoreLinksOpenThroughThePlatform) {
    OpenSettings();
    Tap(std::string(SETTINGS) + "/OthersTab");
    Trace::ClearRecorded();
    Tap(Panel("OthersPanel", "Privacy"));
    Tap(Panel("OthersPanel", "StorePage"));
    EXPECT_EQ(Urls(), (Strings{OperatorConfig::Current().privacyUrl, "market://details?id=com.kesto.rhymes"}));
    EXPECT_EQ(DialogEvents(), (Strings{"privacy_clicked|1|"}));
    EXPECT_EQ(LogLines("error").back(), "Privacy clicked");
    EXPECT_TRUE(Active(SETTINGS)) << "the store link closes nothing";
}

TEST_F(SettingsDialogTest, RateRunsTheReviewOnTheDialogSoClosingItAtOnceLaunchesNothing) {
    OpenSettings();
    Tap(std::string(SETTINGS) + "/OthersTab");
    Trace::ClearRecorded();
    Tap(Panel("OthersPanel", "Rate"));
    Tap(std::string(SETTINGS) + "/Close");
    // The same two seconds are enough for the launch in the second half of the test, so the zero
    // counts here come from the closing and not from too short a wait.
    Seconds(2);
    EXPECT_EQ(Count("review", {{"op", "panel"}}), 0u);
    EXPECT_EQ(Count("analytics", {{"name", "rate_us"}}), 0u) << "the event belongs to the manager's request";

    OpenSettings();
    Tap(std::string(SETTINGS) + "/OthersTab");
    Tap(Panel("OthersPanel", "Rate"));
    Seconds(2);
    // The trace was not cleared in between, so the count of one spans both attempts and also rules
    // out a late launch from the first.
    EXPECT_EQ(Count("review", {{"op", "panel"}, {"shown", true}}), 1u) << "left open, the dialog launches the flow";
}

}  // namespace
}  // namespace kesto
