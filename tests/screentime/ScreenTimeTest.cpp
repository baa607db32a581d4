// Screen time in the running app: what counts, when it ends and how gently, the rest screen,
// bedtime and the grown-ups' way on, all on the virtual clock with real videos.
#include <gtest/gtest.h>

#include "config/AppConstants.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "player/IMedia.h"
#include "player/IPlayer.h"
#include "sdk/messaging/LocalMessagingService.h"
#include "tests/screentime/ScreenTimeFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

// Adds a thumbnail click and a frame reader to the fixture. The tests write limits, bedtimes and
// earlier play time before StartApp, so the app finds them as stored state, and afterwards they
// steer it with scenario lines and read the trace.
class ScreenTimeTest : public kesto::testing::ScreenTimeFixture {
protected:
    // Goes through the playlist's own click handler, so a start can be refused just as it would be
    // for a user's click. The item is a zero-based index and has to lie within the thumbnails.
    void Play(int item) {
        Playlist* playlist = ThePlaylist();
        playlist->OnMediaClicked(playlist->videoThumbnails[static_cast<std::size_t>(item)]);
    }
    // Frame numbers give the order of two events, and their difference divided by 60 gives the
    // virtual seconds between them.
    static std::int64_t FrameOf(const Trace::Json& event) { return event["frame"].get<std::int64_t>(); }
};

TEST_F(ScreenTimeTest, TheLimitReachedMidVideoLetsItEndThenNothingPlaysOnAndTheRestScreenShows) {
    Limit(15);
    // 898 of the 900 allowed seconds are used, so the limit falls about two seconds into the
    // four-second video.
    PlayedEarlierToday(15 * 60 - 2);
    StartApp();
    Play(0);
    // The waits run in order, so the limit has to be recorded before the end is awaited. The last
    // three seconds leave time for autoplay to start another video, which would show up as a
    // second prepare.
    Script(
        "until screentime op=limit timeout 10\n"
        "until video op=end timeout 10\n"
        "wait 3");

    const auto limit = Events("limit");
    ASSERT_EQ(limit.size(), 1u);
    EXPECT_EQ(limit[0]["allowance"], 900);
    const auto ends = Trace::Find("video", {{"op", "end"}});
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_LT(FrameOf(limit[0]), FrameOf(ends[0])) << "the limit came during the video, which went on";
    EXPECT_EQ(Prepares(), 1u) << "autoplay did not start the next video";
    EXPECT_TRUE(RestShown());
    EXPECT_EQ(RestTitle(), "Time to rest");
    EXPECT_FALSE(ThePlayer()->IsVideoPlayerOpened());
    EXPECT_EQ(Trace::Find("sound", {{"clip", "REST"}}).size(), 1u) << "one soft sound, once";
    EXPECT_EQ(Events("rest")[0]["reason"], "limit");
}

TEST_F(ScreenTimeTest, NoVideoLinkOrPromoShortcutGetsPastTheRestScreen) {
    Limit(15);
    // A count equal to the limit is already used up: 900 of 900 seconds rests at the start.
    PlayedEarlierToday(15 * 60);
    StartApp();
    ASSERT_TRUE(RestShown()) << "the day's time was used up earlier today";

    // Tries a thumbnail, the player's direction button and the promo key in turn. None may prepare
    // a video or show the promo dialog.
    Play(0);
    ThePlayer()->OnDirectionButtonClicked(1);
    Script("key o\nwait 1");
    EXPECT_EQ(Prepares(), 0u);
    EXPECT_TRUE(Trace::Find("dialog", {{"op", "show"}, {"name", "PromoDialog"}}).empty());
    EXPECT_FALSE(IPlaybackGate::LinkMayOpen()) << "push asks this before it opens its link";
    // A tap anywhere on it reaches nothing beneath.
    Script("tap 640 360\ntap 200 200\nwait 1");
    EXPECT_EQ(Prepares(), 0u);
    EXPECT_TRUE(Trace::Find("url").empty());
}

TEST_F(ScreenTimeTest, APushLinkOpensOnlyWhileTheAppDoesNotRest) {
    Limit(15);
    // Thirty seconds are left, so the first message arrives while the app is not resting.
    PlayedEarlierToday(15 * 60 - 30);
    StartApp();
    // Deliver is called on the local service, so the current one is cast to that type. The result
    // is null if another kind of service is in use.
    auto service =
        std::dynamic_pointer_cast<sdk::messaging::LocalMessagingService>(sdk::messaging::MessagingService::Current());
    ASSERT_NE(service, nullptr);
    // Waits for the app's listener before delivering, so that the message has a receiver.
    ASSERT_TRUE(FramesUntil([&] { return service->HasMessageListeners(); }));
    sdk::messaging::Message message;
    message.data = {{"promo", "https://kesto.example/new"}};
    service->Deliver(message).wait();
    Frames(2);
    EXPECT_EQ(Trace::Find("url").size(), 1u);

    // Sets today's count to the full 900 seconds, which brings up the rest screen without playing
    // anything.
    Script("screentime today 900\nwait 1");
    ASSERT_TRUE(RestShown());
    service->Deliver(message).wait();
    Frames(2);
    // The trace still holds the first link, so a total of one means that the second message opened
    // none.
    EXPECT_EQ(Trace::Find("url").size(), 1u) << "nothing on the rest screen opens a link";
}

TEST_F(ScreenTimeTest, TheBackKeyAndLockModesCloseOnTheRestScreenAskTheGateAsOnTheCatalogue) {
    Limit(15);
    PlayedEarlierToday(15 * 60);
    StartApp();
    Script("key back\nwait 0.5");
    EXPECT_EQ(Trace::Find("gate", {{"op", "show"}}).size(), 1u);
    EXPECT_TRUE(RestShown());
    // Solving the gate leads to the quit question, where B2 is Cancel.
    Script("gate solve\nwait 0.5\ntap Rhyme/DialogCanvas/Dialogs/GenericDialog/B2\nwait 0.5");
    EXPECT_TRUE(RestShown()) << "the quit question's Cancel leaves the rest screen up";

    Application::SetLockMode(LockMode::On);
    Script("close\nwait 0.5");
    EXPECT_FALSE(Application::IsQuitRequested());
    // The total includes the gate shown for the back key, so the close request added one more.
    EXPECT_EQ(Trace::Find("gate", {{"op", "show"}}).size(), 2u) << "lock mode's close asks the gate";
    EXPECT_TRUE(RestShown());
}

TEST_F(ScreenTimeTest, AnInterstitialBeforeAVideoDoesNotCount) {
    // The second session: the third play is given an interstitial chance.
    Preferences::SetInt(AppConstants::SESSIONCOUNTER, 1);
    Limit(30);
    StartApp();
    Script("wait 3");
    // Uses up the first two plays. Each waits for its video to be prepared before the back key
    // leaves the player, so the play has really begun.
    for (int play = 0; play < 2; ++play) {
        Play(0);
        Script("until video op=prepared timeout 20\nkey back\nwait 0.5");
    }
    // Taken after the two short plays, because the time they ran may already be in the count.
    const double before = TheScreenTime()->TodaySeconds();
    Play(0);
    // Has to hold before the ten-second wait, or that wait would measure something other than the
    // ad.
    ASSERT_EQ(Trace::Find("interstitial", {{"type", "SHOW"}}).size(), 1u) << "the ad is up before the video";
    Script("wait 10");
    EXPECT_NEAR(TheScreenTime()->TodaySeconds(), before, 0.05) << "while the ad is up";
    Script("tap AdScreen/FullScreen/Close\nuntil video op=prepared timeout 5\nwait 2");
    // Counting begins again with the video: two seconds are added, with some slack for the frames
    // around its start.
    EXPECT_NEAR(TheScreenTime()->TodaySeconds(), before + 2, 0.3);
}

TEST_F(ScreenTimeTest, TheLastVideoPlaysAtMostFiveMoreMinutesThenFadesOut) {
    // The limit comes after 10 seconds and the grace lasts 300, so the cut falls near second 310.
    // A video of 330 seconds is still playing then and cannot end by itself first.
    StoreVideo(FIRST, kesto::testing::TestVideos::LongVideo(330));
    Limit(15);
    PlayedEarlierToday(15 * 60 - 10);
    StartApp();
    Play(0);
    Script(
        "until screentime op=limit timeout 20\n"
        "until screentime op=fade timeout 320\n"
        "until screentime op=rest shown=true timeout 5");

    const auto limit = FrameOf(Events("limit")[0]);
    const auto fade = FrameOf(Events("fade")[0]);
    const auto rest = FrameOf(Events("rest")[0]);
    // Converts frames to seconds at 60 a second. Five minutes of grace are 300 seconds, and the
    // fade is measured the same way from its own event to the rest screen.
    EXPECT_NEAR(static_cast<double>(fade - limit) / 60, 300, 0.1);
    EXPECT_NEAR(static_cast<double>(rest - fade) / 60, screentime::ScreenTime::FADE_OUT_SECONDS, 0.1);
    EXPECT_TRUE(Trace::Find("video", {{"op", "end"}}).empty()) << "the video was cut before its end";
    EXPECT_EQ(Trace::Find("sound", {{"clip", "REST"}}).size(), 1u) << "the rest screen's sound after the fade";
    EXPECT_FALSE(ThePlayer()->IsVideoPlayerOpened());
}

TEST_F(ScreenTimeTest, TheCountIsStoredAsItGrowsAndGoesOnAfterAKill) {
    StoreVideo(FIRST, kesto::testing::TestVideos::LongVideo(60));
    Limit(30);
    StartApp();
    Play(0);
    // After 25 seconds of play the periodic writes at 10 and 20 have happened, and the one at 30
    // has not.
    Script("until video op=prepared timeout 10\nwait 25");
    // A kill now would lose only the 5 s since the last write.
    EXPECT_EQ(StoredSeconds(), 20) << "written every 10 s while a video plays";

    // The engine's teardown ends the scene, which writes the rest; the next start reads it.
    RestartApp();
    // Exactly 25, since whole seconds are stored. Had the teardown not written the count, the next
    // start would read the 20 of the last periodic write.
    EXPECT_EQ(TheScreenTime()->TodaySeconds(), 25);
    Play(0);
    // Five more seconds bring the count to about 30, and the space key then pauses the video.
    Script("until video op=prepared timeout 10\nwait 5\nkey space\nwait 1");
    EXPECT_NEAR(TheScreenTime()->TodaySeconds(), 30, 0.2);
    EXPECT_EQ(StoredSeconds(), 30) << "a pause writes the count at once";
}

TEST_F(ScreenTimeTest, APausedVideoTheBackgroundAndTheCatalogueDoNotCount) {
    StoreVideo(FIRST, kesto::testing::TestVideos::LongVideo(60));
    Limit(30);
    StartApp();
    Script("wait 5");
    EXPECT_EQ(TheScreenTime()->TodaySeconds(), 0) << "the catalogue does not count";
    Play(0);
    Script("until video op=prepared timeout 10\nwait 4");
    // Later checks compare with this measured value and not with 4, so small differences at the
    // start of playback do not add up.
    const double played = TheScreenTime()->TodaySeconds();
    EXPECT_NEAR(played, 4, 0.2);

    // Twenty seconds pass in the background, and one frame runs after the return. A count that
    // caught up on the time away would jump here.
    Script("pause\nwait 20\nresume\nframes 1");
    EXPECT_NEAR(TheScreenTime()->TodaySeconds(), played, 0.1) << "in the background";
    // The space key toggles: this press pauses the video, and the next one lets it go on, after
    // which the count grows again.
    Script("key space\nwait 20");
    EXPECT_NEAR(TheScreenTime()->TodaySeconds(), played, 0.1) << "paused in the player";
    Script("key space\nwait 3");
    EXPECT_NEAR(TheScreenTime()->TodaySeconds(), played + 3, 0.2);
}

TEST_F(ScreenTimeTest, AQuietNoticeShowsInThePlayerFiveMinutesBeforeTheLimit) {
    StoreVideo(FIRST, kesto::testing::TestVideos::LongVideo(60));
    Limit(15);
    // 597 seconds are used. After about three more the count is 600, which leaves 300 of the 900:
    // the five minutes of the notice.
    PlayedEarlierToday(10 * 60 - 3);
    StartApp();
    Play(0);
    Script("until screentime op=notice timeout 15\nframes 1");
    auto* notice = World::FindByPath("RestCanvas/Notice");
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(notice->GetComponentInChildren<Label>()->text, "5 minutes left");
    EXPECT_EQ(Events("notice")[0]["remaining"], 300);
    EXPECT_TRUE(Trace::Find("sound", {{"clip", "REST"}}).empty());
    // The notice hides by itself while the video goes on, and the single event shows that it is
    // not repeated.
    Script("wait 9");
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_EQ(Events("notice").size(), 1u);
}

TEST_F(ScreenTimeTest, MidnightStartsANewDay) {
    // Starts a minute before midnight, so the wait of 61 seconds below crosses it with the app
    // running.
    WallClock::Set(*WallClock::Parse("2026-01-02T23:59:00Z"));
    Limit(15);
    PlayedEarlierToday(15 * 60);
    StartApp();
    ASSERT_TRUE(RestShown());
    Script("wait 61");
    ASSERT_EQ(Events("day").size(), 1u);
    EXPECT_EQ(Events("day")[0]["date"], "2026-01-03");
    // The rest screen goes away without a tap, because the new day's count starts at zero.
    EXPECT_FALSE(RestShown());
    EXPECT_EQ(TheScreenTime()->TodaySeconds(), 0);
    EXPECT_TRUE(IPlaybackGate::VideoMayStart());
}

// Setting the clock back an hour or a day gives no time back; a date far ahead starts a new
// day once, and coming back from it does not start another.
TEST_F(ScreenTimeTest, TheClockSetBackGivesNoTimeBack) {
    WallClock::Set(*WallClock::Parse("2026-01-03T00:30:00Z"));
    Limit(15);
    PlayedEarlierToday(15 * 60, "2026-01-03");
    StartApp();
    ASSERT_TRUE(RestShown());

    // From 00:30 an hour back is 23:30 on the day before, so the local date itself moves back.
    Script("clock forward -3600\nwait 2");
    EXPECT_TRUE(RestShown()) << "an hour back, into yesterday";
    // A further day back reaches the evening of the first of January. The used 900 seconds have to
    // survive both steps.
    Script("clock forward -86400\nwait 2");
    EXPECT_TRUE(RestShown()) << "a day further back";
    EXPECT_EQ(TheScreenTime()->TodaySeconds(), 900);
    EXPECT_TRUE(Events("day").empty());

    Script("clock set 2031-06-01T10:00:00Z\nwait 2");
    EXPECT_FALSE(RestShown()) << "far ahead is a new day";
    // The new day's count is set to 120 so that it can be followed: after the clock returns, 120
    // means it was carried over, while another new day would show 0.
    Script("screentime today 120\nclock set 2026-01-03T10:00:00Z\nwait 2");
    EXPECT_EQ(Events("day").size(), 1u);
    EXPECT_EQ(TheScreenTime()->TodaySeconds(), 120) << "back from there, the count goes on";
}

TEST_F(ScreenTimeTest, BedtimeAcrossMidnightRestsFromTheStartAndEndsInTheMorning) {
    WallClock::Set(*WallClock::Parse("2026-01-02T23:00:00Z"));
    Bedtime("19:30", "07:00");
    StartApp();
    EXPECT_TRUE(RestShown());
    EXPECT_EQ(RestTitle(), "Good night");
    const auto bedtime = Events("bedtime");
    // Exactly one event although the app started in the middle of the window: it reports the state
    // once and not on each frame.
    ASSERT_EQ(bedtime.size(), 1u);
    EXPECT_EQ(bedtime[0]["active"], true);
    EXPECT_EQ(bedtime[0]["from"], "19:30");
    EXPECT_EQ(bedtime[0]["to"], "07:00");

    Script("clock set 2026-01-03T06:59:00Z\nwait 2");
    EXPECT_TRUE(RestShown()) << "after midnight it is still bedtime";
    // The clock stood at 06:59 and two seconds have passed, so another 60 go just beyond 07:00,
    // the first minute outside bedtime.
    Script("wait 60");
    EXPECT_FALSE(RestShown());
    EXPECT_EQ(Events("bedtime").back()["active"], false);
}

TEST_F(ScreenTimeTest, BedtimeBeginningDuringAVideoLetsItEndThenSaysGoodNight) {
    // Two seconds before bedtime, so 19:30 arrives while the four-second video is playing.
    WallClock::Set(*WallClock::Parse("2026-01-02T19:29:58Z"));
    Bedtime("19:30", "07:00");
    StartApp();
    EXPECT_FALSE(RestShown());
    Play(0);
    Script(
        "until screentime op=bedtime timeout 10\n"
        "until video op=end timeout 10\n"
        "wait 2");
    EXPECT_LT(FrameOf(Events("bedtime")[0]), FrameOf(Trace::Find("video", {{"op", "end"}})[0]));
    EXPECT_EQ(Prepares(), 1u);
    EXPECT_EQ(RestTitle(), "Good night");
    EXPECT_EQ(Events("rest")[0]["reason"], "bedtime");
}

TEST_F(ScreenTimeTest, BedtimeBeginningWhileTheVideoIsPausedRestsAtOnce) {
    // A long video cannot end by itself before the test has paused it and moved the clock.
    StoreVideo(FIRST, kesto::testing::TestVideos::LongVideo(60));
    WallClock::Set(*WallClock::Parse("2026-01-02T19:29:00Z"));
    Bedtime("19:30", "07:00");
    StartApp();
    Play(0);
    auto* player = World::FindByPath("VideoPlayer")->GetComponent<IPlayer>();
    // Waits for real playback before the space key, since the key toggles and needs a playing
    // video to pause.
    ASSERT_TRUE(FramesUntil([&] { return player->IsVideoPlaying(); }));
    Script("key space\nwait 1");
    ASSERT_FALSE(player->IsVideoPlaying());
    Script("clock set 2026-01-02T19:30:30Z\nwait 1");
    EXPECT_TRUE(RestShown());
    EXPECT_FALSE(ThePlayer()->IsVideoPlayerOpened());
    // With the video paused there is nothing to let finish, so the rest screen comes without a
    // fade.
    EXPECT_TRUE(Events("fade").empty());
}

TEST_F(ScreenTimeTest, AGrownUpPastTheGateGivesFifteenMoreMinutesToday) {
    StoreVideo(FIRST, kesto::testing::TestVideos::LongVideo(60));
    Limit(15);
    PlayedEarlierToday(15 * 60);
    StartApp();
    ASSERT_TRUE(RestShown());

    Script("tap Rhyme/RestCanvas/Rest/GrownUps\ngate wrong\nwait 1");
    EXPECT_TRUE(Events("extended").empty()) << "a wrong answer gives nothing";
    // The gate is still up after the wrong answer, so it is closed before a new attempt. In the
    // dialog that follows, B1 gives the extra time.
    Script(
        "tap Rhyme/DialogCanvas/Dialogs/ParentalDialog/Close\n"
        "tap Rhyme/RestCanvas/Rest/GrownUps\ngate solve\nwait 0.5\n"
        "tap Rhyme/DialogCanvas/Dialogs/GenericDialog/B1\nwait 1");
    ASSERT_EQ(Events("extended").size(), 1u);
    // The allowance is in seconds and includes the extension: 15 + 15 minutes make 1800.
    EXPECT_EQ(Events("extended")[0]["allowance"], 30 * 60);
    EXPECT_FALSE(RestShown());
    Play(0);
    Script("until video op=prepared timeout 10\nwait 2");
    EXPECT_TRUE(ThePlayer()->IsVideoPlayerOpened());

    // The fifteen minutes are today's only, and they are stored.
    RestartApp();
    // A little over 900 seconds are used by now, more than the plain limit, so staying off the
    // rest screen depends on the stored extension.
    EXPECT_FALSE(RestShown());
    // Fills the extended allowance exactly, which shows that the extension added fifteen minutes
    // and did not lift the limit.
    Script("screentime today 1800\nwait 1");
    EXPECT_TRUE(RestShown());
}

TEST_F(ScreenTimeTest, TheGrownUpsSettingsFromTheRestScreenCanLiftTheLimit) {
    Limit(15);
    PlayedEarlierToday(15 * 60);
    StartApp();
    // B2 of the same dialog opens the settings instead. The script waits for that dialog to show
    // before it taps the tab and the choice of 30 minutes.
    Script(
        "tap Rhyme/RestCanvas/Rest/GrownUps\ngate solve\nwait 0.5\n"
        "tap Rhyme/DialogCanvas/Dialogs/GenericDialog/B2\n"
        "until dialog op=show name=SettingsDialog timeout 2\n"
        "tap Rhyme/DialogCanvas/Dialogs/SettingsDialog/ScreenTimeTab\n"
        "tap Rhyme/DialogCanvas/Dialogs/SettingsDialog/ScreenTimePanel/Limits/30\nwait 1.5");
    EXPECT_EQ(Preferences::GetInt(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES, -1), 30);
    // 900 used seconds are below the new 1800, so the running app has to take up the changed limit
    // without a restart.
    EXPECT_FALSE(RestShown());
}

TEST_F(ScreenTimeTest, ExtraTimeAtBedtimeHoldsItOffForFifteenMinutes) {
    // Half an hour into bedtime and with no limit stored by the test, so bedtime is what brings
    // the rest screen up.
    WallClock::Set(*WallClock::Parse("2026-01-02T20:00:00Z"));
    Bedtime("19:30", "07:00");
    StartApp();
    ASSERT_TRUE(RestShown());
    Script(
        "tap Rhyme/RestCanvas/Rest/GrownUps\ngate solve\nwait 0.5\n"
        "tap Rhyme/DialogCanvas/Dialogs/GenericDialog/B1\nwait 1");
    EXPECT_FALSE(RestShown());
    // 840 seconds are 14 minutes. With the short waits added this is still inside the fifteen.
    Script("clock forward 840\nwait 1");
    EXPECT_FALSE(RestShown());
    // Another minute makes 900 seconds plus the waits, so the extra time has run out and bedtime,
    // which still lasts until 07:00, takes hold again.
    Script("clock forward 60\nwait 1");
    EXPECT_TRUE(RestShown());
    EXPECT_EQ(RestTitle(), "Good night");
}

}  // namespace
