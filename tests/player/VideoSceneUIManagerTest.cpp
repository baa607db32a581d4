/*
 * Runs the whole player screen with a playlist, scripted taps and keys, and checks that its parts
 * stay in step: the panel, the controls, the catalogue behind it, the music and the dialogs above.
 * Choosing a video in the playlist opens the player at once, while totals and the up-next picture
 * follow when the video is prepared. Results are read from the widgets, from the playlist's
 * recorded calls and from the trace, which keeps growing during a test. Tests therefore clear it,
 * or note a count or a start time first, and look only at what came later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Master.h"
#include "dialogs/Dialogs.h"
#include "dialogs/LabelledAction.h"
#include "dialogs/MainSceneUserInput.h"
#include "engine/media/VideoPlayer.h"
#include "engine/store/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTree.h"
#include "player/PlayerSceneUserInput.h"
#include "storage/UserSetting.h"
#include "tests/support/PlayerScreenFixture.h"

namespace kesto {
namespace {

using engine::Input;
using engine::Time;
using engine::Trace;

class VideoSceneUIManagerTest : public testing::PlayerScreenFixture {
protected:
    void TearDown() override {
        // Put back here and not in the test that clears it, because TearDown also runs when a
        // failed ASSERT has cut that test short.
        sliderStatus = true;
        PlayerScreenFixture::TearDown();
    }

    // The scaled times at which the controls were shown (true) or hidden (false), since `since`.
    static std::vector<std::pair<bool, double>> ControlsSince(double since) {
        std::vector<std::pair<bool, double>> events;
        for (const auto& event : Trace::Find("controls")) {
            // The small margin keeps an event stamped with the very time given in since, should
            // rounding put it a hair earlier.
            if (event["t"].get<double>() >= since - 1e-9) events.emplace_back(event["shown"], event["t"]);
        }
        return events;
    }

    // A touch on the video, away from every button, held for `frames` frames before it lifts.
    static void Touch(int frames) {
        // The lift is queued after the held frames and needs one more frame to be handled, so a
        // touch takes frames + 1 engine frames in all.
        Input::QueuePointerDown(900, 250);
        Frames(frames);
        Input::QueuePointerUp(900, 250);
        Frames(1);
    }

    // The image shows the picture of that resource.
    static bool Shows(const engine::Image* image, const char* resource) {
        // Compares pixels, so it doesn't matter whether the image and this call share one texture
        // object. A missing sprite, texture or resource gives false instead of a crash.
        auto picture = engine::Resources::LoadPicture(resource);
        return image->sprite && image->sprite->texture && picture && image->sprite->texture->pixels == picture->pixels;
    }

    // Taps a button of the controls, bringing the controls up first when they have hidden
    // themselves meanwhile (preparing a video takes a varying number of frames).
    void TapControl(const std::string& name) {
        ShowControls();
        Script("tap Rhyme/PlayerCanvas/Player/Controls/" + name);
    }
    void ShowControls() {
        // State 0 means hidden. A lone tap brings the controls up only 0.3 s after it ends, so
        // waiting 0.6 s covers that delay and leaves some time for them to unfold. Controls
        // already up are left alone, since another touch would restart their period.
        if (screen->videoPlayerControlAnim->GetInteger("VideoPlayerControl") == 0) {
            Touch(1);
            Seconds(0.6);
        }
    }

    static std::vector<Trace::Json> Seeks() { return Trace::Find("video", {{"op", "seek"}}); }

    engine::GameObject* PlayerObject() const { return screen->videoPlayerObject; }
    engine::VideoPlayer* Video() const { return screen->playerListenerObject->GetComponent<engine::VideoPlayer>(); }
};

// One engine frame in seconds, the finest step at which an event can be timed here.
constexpr double FRAME = 1.0 / 60;

TEST_F(VideoSceneUIManagerTest, StartDressesThePanelAndLeavesItClosed) {
    EXPECT_FALSE(screen->IsVideoPlayerOpened());
    EXPECT_TRUE(Shows(screen->pause_playImage, "videoplayerui/Pause"));
    EXPECT_TRUE(Shows(screen->homeButtonImage, "videoplayerui/Home"));
    EXPECT_TRUE(Shows(screen->sliderHandleImage, "videoplayerui/SliderHandle"));
    EXPECT_TRUE(Shows(screen->fillAreaImage, "videoplayerui/FillArea"));
    EXPECT_TRUE(Shows(screen->fillAreaBGImage, "videoplayerui/FillArea"));
    EXPECT_TRUE(Shows(screen->videoPlayerBGImage, "videoplayerui/VideoPlayerBG"));
    EXPECT_TRUE(Shows(screen->videoSceneBGImage, "videoplayerui/VideoPlayerSceneBG"));
    EXPECT_TRUE(screen->mainSceneUserInput->gameObject()->activeInHierarchy());
    EXPECT_FALSE(screen->userInput->gameObject()->activeInHierarchy());
    EXPECT_TRUE(catalogueCanvas->enabled());
    // Starting closed must not be traced as a close, or the counts of opens and closes in other
    // tests would be off.
    EXPECT_TRUE(Trace::Find("player").empty());
}

TEST_F(VideoSceneUIManagerTest, AVideoPathOpensThePlayerAndHomeHandsTheCatalogueBack) {
    // These three are deliberately set wrong, so the checks below prove that opening puts them
    // right instead of finding them right by chance.
    screen->aspectRatioFitter->SetEnabled(false);
    screen->videoPanelAnim->SetBool("Zoom", true);
    screen->framedPanel->SetActive(false);
    playlist->OnMediaClicked(playlist->Media(0));

    // At once, in the call that set the path.
    EXPECT_TRUE(screen->IsVideoPlayerOpened());
    EXPECT_EQ(Trace::Find("player", {{"op", "open"}}).size(), 1u);
    EXPECT_TRUE(screen->aspectRatioFitter->enabled());
    EXPECT_FALSE(screen->videoPanelAnim->GetBool("Zoom"));
    EXPECT_TRUE(screen->framedPanel->activeSelf());
    EXPECT_TRUE(screen->playerBorder->activeSelf());
    EXPECT_TRUE(screen->userInput->gameObject()->activeInHierarchy());
    EXPECT_FALSE(screen->mainSceneUserInput->gameObject()->activeInHierarchy());
    EXPECT_FALSE(catalogueCanvas->enabled());
    EXPECT_EQ(screen->videoPlayerControlAnim->GetInteger("VideoPlayerControl"), 1);
    // Nothing was prepared before: no total yet.
    EXPECT_EQ(screen->totalTime->text, "");

    ASSERT_TRUE(WaitUntilPrepared());
    EXPECT_EQ(screen->totalTime->text, "00:04");
    EXPECT_EQ(screen->seekBarSlider->Value(), 0);
    ASSERT_TRUE(screen->upNextImage->sprite);
    EXPECT_EQ(screen->upNextImage->sprite->texture, playlist->Media(1)->thumbnail.texture);
    // The 1 s report has come by now and the 2 s one has not, so the text is 00:01.
    Seconds(1.2);
    EXPECT_EQ(screen->currentTime->text, "00:01");

    // Drops the click that opened the video, leaving just the calls made by closing, whose order
    // is checked too.
    playlist->calls.clear();
    TapControl("Home");
    EXPECT_FALSE(screen->IsVideoPlayerOpened());
    // Closing shrinks the player object to nothing.
    EXPECT_EQ(PlayerObject()->transform.scale, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Trace::Find("player", {{"op", "close"}}).size(), 1u);
    EXPECT_FALSE(Video()->IsPlaying());
    EXPECT_EQ(Video()->Frame(), 0);
    EXPECT_EQ(playlist->calls, (std::vector<std::string>{"closed", "animations on"}));
    EXPECT_FALSE(screen->userInput->gameObject()->activeInHierarchy());
    EXPECT_TRUE(screen->mainSceneUserInput->gameObject()->activeInHierarchy());
    EXPECT_TRUE(catalogueCanvas->enabled());
    EXPECT_EQ(Trace::Find("app", {{"op", "unload_unused_assets"}}).size(), 1u);
}

TEST_F(VideoSceneUIManagerTest, NextWhilePlayingKeepsThePlayerOpenAndMovesUpNextOn) {
    PlayAndWaitUntilPrepared(0);
    const double before = Time::TimeSinceStart();
    TapControl("Next");
    EXPECT_EQ(playlist->calls.back(), "clicked Green");
    EXPECT_TRUE(screen->IsVideoPlayerOpened());
    // The count stays at one: a new video in an open player replaces the old one and is no second
    // opening.
    EXPECT_EQ(Trace::Find("player", {{"op", "open"}}).size(), 1u);
    // The new video restarted the controls' period.
    EXPECT_EQ(ControlsSince(before).front().first, true);
    // Until the new video is prepared the total is the one before.
    EXPECT_EQ(screen->totalTime->text, "00:04");
    ASSERT_TRUE(WaitUntilPrepared());
    EXPECT_EQ(screen->upNextImage->sprite->texture, playlist->Media(2)->thumbnail.texture);

    // Going back to Red makes Green the up-next video again, so UpNext must choose the same video
    // that Next did.
    TapControl("Previous");
    EXPECT_EQ(playlist->calls.back(), "clicked Red");
    ASSERT_TRUE(WaitUntilPrepared());
    TapControl("UpNext");
    EXPECT_EQ(playlist->calls.back(), "clicked Green");
}

// The picture shows what a press would do, not the present state: Pause while playing, Play while
// paused.
TEST_F(VideoSceneUIManagerTest, PlayPauseTogglesThePlayerAndItsPicture) {
    PlayAndWaitUntilPrepared(0);
    ASSERT_TRUE(Video()->IsPlaying());
    TapControl("PlayPause");
    EXPECT_FALSE(Video()->IsPlaying());
    EXPECT_TRUE(Shows(screen->pause_playImage, "videoplayerui/Play"));
    TapControl("PlayPause");
    EXPECT_TRUE(Video()->IsPlaying());
    EXPECT_TRUE(Shows(screen->pause_playImage, "videoplayerui/Pause"));
    // Two quick taps on the button are two presses of it.
    Script("doubletap Rhyme/PlayerCanvas/Player/Controls/PlayPause");
    // One pause came from the first single tap and one from the first half of the double tap; its
    // second half plays again. Were the double tap taken as one press, the video would now be
    // paused.
    EXPECT_EQ(Trace::Find("video", {{"op", "pause"}}).size(), 2u);
    EXPECT_TRUE(Video()->IsPlaying());
}

TEST_F(VideoSceneUIManagerTest, TheSeekButtonsJumpThreeSecondsOfFrames) {
    PlayAndWaitUntilPrepared(0);
    const std::size_t before = Seeks().size();
    ShowControls();
    const std::int64_t from = Video()->Frame();
    // The press and the click are a frame apart; the video moves on meanwhile.
    TapControl("SeekForward");
    auto seeks = Seeks();
    ASSERT_EQ(seeks.size(), before + 1);
    const auto forwardTarget = seeks.back()["target"].get<std::int64_t>();
    // Three seconds at 25 fps are 75 frames. The two spare frames allow for the video moving on
    // between the reading of from and the click.
    EXPECT_GE(forwardTarget, from + 75);
    EXPECT_LE(forwardTarget, from + 75 + 2);
    // The seeks before this one have completed, so one more completion than before is this seek's
    // own. The wait is needed because a seek asked for while another runs is dropped. The forward
    // jump also leaves the video at frame 75 or later, so the jump back has room before frame 0.
    ASSERT_TRUE(FramesUntil([&] { return Trace::Find("video", {{"op", "seek_completed"}}).size() > before; }));

    ShowControls();
    const std::int64_t at = Video()->Frame();
    TapControl("SeekBack");
    seeks = Seeks();
    ASSERT_EQ(seeks.size(), before + 2);
    const auto backTarget = seeks.back()["target"].get<std::int64_t>();
    EXPECT_GE(backTarget, at - 75);
    EXPECT_LE(backTarget, at - 75 + 2);
}

TEST_F(VideoSceneUIManagerTest, TheDesktopKeysWorkTheOpenPlayerAsItsButtonsDo) {
    PlayAndWaitUntilPrepared(0);
    Script("key space");
    EXPECT_FALSE(Video()->IsPlaying());
    EXPECT_TRUE(Shows(screen->pause_playImage, "videoplayerui/Play"));
    Script("key space");
    EXPECT_TRUE(Video()->IsPlaying());

    const std::size_t before = Seeks().size();
    const std::int64_t from = Video()->Frame();
    Script("key right");
    ASSERT_EQ(Seeks().size(), before + 1);
    // Just a lower limit, as the video plays on until the key is handled; for the jump back the
    // limit that matters is the upper one.
    EXPECT_GE(Seeks().back()["target"].get<std::int64_t>(), from + 75);
    ASSERT_TRUE(FramesUntil([&] { return Trace::Find("video", {{"op", "seek_completed"}}).size() > before; }));
    const std::int64_t at = Video()->Frame();
    Script("key left");
    ASSERT_EQ(Seeks().size(), before + 2);
    EXPECT_LE(Seeks().back()["target"].get<std::int64_t>(), at - 75 + 2);

    Script("key n");
    EXPECT_EQ(playlist->calls.back(), "clicked Green");
    ASSERT_TRUE(WaitUntilPrepared());
    Script("key p");
    EXPECT_EQ(playlist->calls.back(), "clicked Red");

    // Closed, the player takes no keys.
    Script("key back");
    // An ASSERT, since the check after it means nothing while the player is still open.
    ASSERT_FALSE(screen->IsVideoPlayerOpened());
    const std::size_t calls = playlist->calls.size();
    Script("key n");
    EXPECT_EQ(playlist->calls.size(), calls);
}

TEST_F(VideoSceneUIManagerTest, WithoutTheSliderFlagTheBarIgnoresTouchesAndTheSeekButtonsAreHidden) {
    // The flag has to be cleared before Restart, so that the screen starts up with it off.
    sliderStatus = false;
    Restart();
    PlayAndWaitUntilPrepared(0);
    EXPECT_FALSE(screen->seekForward->activeSelf());
    EXPECT_FALSE(screen->seekBack->activeSelf());
    EXPECT_EQ(At("Rhyme/PlayerCanvas/Player/Controls/SeekForward"), nullptr);
    const std::size_t before = Seeks().size();
    TapControl("BottomBar/SeekBar");
    EXPECT_TRUE(Trace::Find("ui", {{"op", "slider"}}).empty());
    // The arrow keys stand for the hidden buttons, so they do nothing either.
    Script("key right");
    Script("key left");
    EXPECT_EQ(Seeks().size(), before);
}

TEST_F(VideoSceneUIManagerTest, WithTheSliderFlagATapOnTheBarSeeksThere) {
    PlayAndWaitUntilPrepared(0);
    EXPECT_TRUE(screen->seekForward->activeSelf());
    const std::size_t before = Seeks().size();
    TapControl("BottomBar/SeekBar");
    ASSERT_EQ(Seeks().size(), before + 1);
    // The tap lands in the middle of the bar, and 0.5 x 100 frames is frame 50. The slider may be
    // off by 0.02, which is two frames.
    EXPECT_EQ(Seeks().back()["target"].get<int>(), 50);
    EXPECT_NEAR(screen->seekBarSlider->Value(), 0.5f, 0.02f);
}

TEST_F(VideoSceneUIManagerTest, TheControlsHideFiveSecondsAfterTheLastShow) {
    PlayAndWaitUntilPrepared(0);
    const double opened = Trace::Find("player", {{"op", "open"}}).front()["t"];
    Seconds(6);
    auto events = ControlsSince(opened);
    // Exactly one show and one hide. The show carries the time of the opening or a later one, so
    // the list since then has to begin with it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NEAR(events[1].second - events[0].second, 5.0, FRAME);
    EXPECT_FALSE(events[1].first);
    EXPECT_EQ(screen->videoPlayerControlAnim->GetInteger("VideoPlayerControl"), 0);
    // Hidden controls fold away, so a press where a button was reaches none.
    EXPECT_EQ(screen->videoPlayerControlAnim->CurrentClipName(), "Hidden");
    Script("tap Rhyme/PlayerCanvas/Player/Controls/PlayPause");
    EXPECT_TRUE(Trace::Find("ui", {{"op", "press"}}).empty());
}

// One gesture and what it should bring about. A gesture with n shows must leave n + 1 events,
// because a later show moves the pending hide instead of adding another.
struct TapCase {
    const char* name;
    std::vector<int> holdFrames;  // one touch each, held that many frames
    int gapFrames;                // between the end of one touch and the next press
    // Shows after the gesture, in seconds after the first touch ended, then a hide 5 s after
    // the last show; empty: nothing at all.
    std::vector<double> shownAfter;
};

// A tap is acted on 0.3 s after it ends, which leaves time for a second touch to make it a double
// tap. With a gap of 5 frames the second press comes in that time and neither touch shows
// anything; with 59 frames the first has already been acted on and both count.
TEST_F(VideoSceneUIManagerTest, ATapShowsTheControlsOnlyWhenItIsShortAndSingle) {
    const std::vector<TapCase> cases = {
        {"a short tap", {1}, 0, {0.3}},
        // 11 frames down plus the frame it lifts in: just under 0.2 s.
        {"a tap just under 0.2 s", {10}, 0, {0.3}},
        {"a touch held 0.2 s", {12}, 0, {}},
        {"a touch held 1 s", {60}, 0, {}},
        {"a double tap", {1, 1}, 5, {}},
        {"two taps 1 s apart", {1, 1}, 59, {0.3, 1.3 + FRAME * 2}},
    };
    PlayAndWaitUntilPrepared(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seconds(6);  // the controls are hidden again
        // Taken after the wait, so that the hide belonging to the previous case is not counted in
        // this one.
        const double start = Time::TimeSinceStart();
        double firstEnd = -1;
        for (std::size_t i = 0; i < c.holdFrames.size(); ++i) {
            if (i > 0) Frames(c.gapFrames);
            Touch(c.holdFrames[i]);
            if (i == 0) firstEnd = Time::TimeSinceStart();
        }
        // Long enough for the last show at 0.3 s and its hide at 5.3 s after the final touch, and
        // for an unwanted event to turn up.
        Seconds(7);
        const auto events = ControlsSince(start);
        if (c.shownAfter.empty()) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), c.shownAfter.size() + 1);
        for (std::size_t i = 0; i < c.shownAfter.size(); ++i) {
            EXPECT_TRUE(events[i].first);
            EXPECT_NEAR(events[i].second - firstEnd, c.shownAfter[i], FRAME * 1.5);
        }
        EXPECT_FALSE(events.back().first);
        EXPECT_NEAR(events.back().second - events[events.size() - 2].second, 5.0, FRAME);
    }
}

TEST_F(VideoSceneUIManagerTest, TapsOnTheClosedPlayerShowNothing) {
    Touch(1);
    Seconds(1);
    EXPECT_TRUE(Trace::Find("controls").empty());
}

TEST_F(VideoSceneUIManagerTest, APressOnTheCatalogueSparklesThereButNotWhileThePlayerIsOpen) {
    auto* effect = screen->onTouchParticleSystem;
    Input::QueuePointerDown(300, 400);
    Frames(1);
    Input::QueuePointerUp(300, 400);
    Frames(1);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->gameObject()->transform.position, (engine::Vec3{300, 400, -5}));
    // The effect ends by itself within this time; it has to be still before the second half can
    // show that nothing starts it.
    Seconds(2);
    ASSERT_FALSE(effect->IsPlaying());

    playlist->OnMediaClicked(playlist->Media(0));
    Frames(1);
    Touch(1);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(VideoSceneUIManagerTest, TheWelcomeSoundPlaysWhenTheScreenStartsInTheFirstSessionOnly) {
    EXPECT_EQ(Trace::Find("sound", {{"clip", "WELCOME"}}).size(), 1u);
    PlayAndWaitUntilPrepared(0);
    screen->HideVideoPlayer();
    // Still one: coming back from a video to the catalogue is no new start of the screen.
    EXPECT_EQ(Trace::Find("sound", {{"clip", "WELCOME"}}).size(), 1u);

    Restart();
    Frames(1);
    // The entry from the first session is gone after Restart, so one found here would be a second
    // welcome.
    EXPECT_TRUE(Trace::Find("sound", {{"clip", "WELCOME"}}).empty());
}

TEST_F(VideoSceneUIManagerTest, TheMusicPausesWhileThePlayerIsOpenAndResumesOnlyWhenSwitchedOn) {
    // Volume changes are left out, so that the lists hold just the starts and pauses.
    const auto musicOps = [] {
        std::vector<std::string> ops;
        for (const auto& event : Trace::Find("music")) {
            if (event["op"] != "volume") ops.push_back(event["op"]);
        }
        return ops;
    };
    Trace::ClearRecorded();
    playlist->OnMediaClicked(playlist->Media(0));
    // The second video comes while the player is open and must not pause the music again; the list
    // below has a single pause.
    playlist->OnMediaClicked(playlist->Media(1));
    screen->HideVideoPlayer();
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause", "play"}));

    Master::instance()->usersettings()->SetBGMusicVal(false);
    // Cleared after the switch, so that what the switch itself did to the music is not counted.
    Trace::ClearRecorded();
    playlist->OnMediaClicked(playlist->Media(0));
    screen->HideVideoPlayer();
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause"}));

    // The switch flipped off and on in the settings while a video plays: the music waits for
    // the player to close instead of playing over the video.
    Master::instance()->usersettings()->SetBGMusicVal(true);
    playlist->OnMediaClicked(playlist->Media(0));
    // Drops the pause made by opening; the one expected below comes from switching the music off.
    Trace::ClearRecorded();
    Master::instance()->usersettings()->SetBGMusicVal(false);
    Master::instance()->usersettings()->SetBGMusicVal(true);
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause"}));
    screen->HideVideoPlayer();
    EXPECT_EQ(musicOps(), (std::vector<std::string>{"pause", "play"}));
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// Whether `object` is `ancestor` or lies under it.
bool Under(const engine::GameObject* object, const engine::GameObject* ancestor) {
    // An object counts as under itself, and a null object is under nothing.
    for (; object; object = object->parent()) {
        if (object == ancestor) return true;
    }
    return false;
}

}  // namespace

TEST_F(VideoSceneUIManagerTest, ADialogOpenedWhileAVideoPlaysIsDrawnOnTopAndTakesTaps) {
    PlayAndWaitUntilPrepared(0);
    ASSERT_TRUE(screen->IsVideoPlayerOpened());
    ASSERT_TRUE(Video()->IsPlaying());

    bool pressed = false;
    Master::instance()->dialogs()->ShowGenericDialogDirect(
        "Info", "While the video plays", {misc::LabelledAction("OK", [&] { pressed = true; })}, false);
    Frames(1);

    // Drawn: the button is in the drawing list, after everything of the player.
    auto* button = engine::World::FindByPath("Rhyme/DialogCanvas/Dialogs/GenericDialog/B0");
    ASSERT_NE(button, nullptr);
    const auto items = engine::UiTree::Collect();
    int lastOfPlayer = -1, buttonAt = -1;
    // Later items are drawn over earlier ones. Taking the player's last item and the button's
    // first proves that even the lowest part of the button lies above the topmost part of the
    // player.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const engine::GameObject* owner = items[i].graphic->gameObject();
        if (Under(owner, screen->videoPlayerObject)) lastOfPlayer = i;
        if (Under(owner, button) && buttonAt < 0) buttonAt = i;
    }
    // Without this, a player that drew nothing would leave -1 here and let the comparison pass for
    // the wrong reason.
    ASSERT_GE(lastOfPlayer, 0);
    EXPECT_GT(buttonAt, lastOfPlayer) << "the dialog is drawn over the player";

    // Taken: a tap where the button shows reaches it, not the video behind.
    Seconds(6);  // the controls of the opening are hidden again
    const double start = Time::TimeSinceStart();
    // Waiting 1 s outlasts the 0.3 s after which a tap on the video would bring up the controls.
    Script("tap Rhyme/DialogCanvas/Dialogs/GenericDialog/B0\nwait 1");
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(ControlsSince(start).empty()) << "the controls came up under the dialog";
    // Nor does a button that closes its dialog count as a tap on the video once it is gone.
    Master::instance()->dialogs()->ShowGenericDialogDirect("Info", "Closes", {misc::LabelledAction("OK")}, false);
    Frames(1);
    Script("tap Rhyme/DialogCanvas/Dialogs/GenericDialog/B0\nwait 1");
    EXPECT_FALSE(Master::instance()->dialogs()->isAnyDialogOpened);
    // The time in start is still the one from before the first tap, so this covers both dialogs.
    EXPECT_TRUE(ControlsSince(start).empty()) << "the controls came up under the dialog";
}

}  // namespace kesto
