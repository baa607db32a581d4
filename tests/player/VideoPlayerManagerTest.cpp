/*
 * Drives the player wrapper with test videos and checks what it does to the video component and
 * what it tells its listeners. The fixture supplies the manager, the video under it, and the
 * reports and counters its callbacks fill. A test usually waits until a video is prepared, gives a
 * command, steps the engine and compares frame index, play state and reports. Frame() shows a
 * seek's target at once, but the seek runs on until its completion is signalled, so tests wait for
 * that before asking for the next. A second is 60 engine frames.
 */
#include "player/VideoPlayerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/media/AudioSourceComponent.h"
#include "tests/player/PlayerFixture.h"

using namespace kesto;
using kesto::engine::Trace;
using kesto::testing::RATE_25;
using kesto::testing::RATE_2997;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoRate;
using kesto::testing::VideoSound;

namespace {

using VideoPlayerManagerTest = kesto::testing::PlayerFixture;

std::filesystem::path Video25() { return TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None); }

// Minutes are counted within the hour and the hours dropped: 3725 s is 1 h 2 min 5 s and shows as
// 02:05.
TEST(GetTimeFromSeconds, ShowsMinutesAndSecondsWithTwoDigitsEachAndNoHours) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"},  {9, "00:09"},    {59, "00:59"},   {60, "01:00"},   {75, "01:15"},
                 {90, "01:30"}, {3599, "59:59"}, {3600, "00:00"}, {3605, "00:05"}, {3725, "02:05"}};
    for (const auto& c : cases) {
        EXPECT_EQ(VideoPlayerManager::GetTimeFromSeconds(c.seconds), c.text) << c.seconds;
    }
}

// SetPrepared adds a callback instead of replacing the one before, and they run in the order they
// were added. The started callback runs before the new total is known, hence its empty text at
// first.
TEST_F(VideoPlayerManagerTest, ANewPathStartsThePlayerThenPreparesAndPlaysWithTheTotalTime) {
    std::vector<std::string> calls;
    manager->SetPlayerStartedAction([&] { calls.push_back("started " + manager->CurrentTotalTime()); });
    manager->SetPrepared([&] { calls.push_back("prepared A " + manager->CurrentTotalTime()); });
    manager->SetPrepared([&] { calls.push_back("prepared B"); });

    PlayAndWaitUntilPrepared(Video25());
    EXPECT_TRUE(manager->IsVideoPlaying());
    // 120 frames at 29.97 fps are 4.004 s: whole seconds only.
    PlayAndWaitUntilPrepared(TestVideos::Video(VideoContainer::WebmVp9, RATE_2997, VideoSound::None));

    // Until the next video is prepared, the total is the previous video's.
    EXPECT_EQ(calls, (std::vector<std::string>{"started ", "prepared A 00:04", "prepared B", "started 00:04",
                                               "prepared A 00:04", "prepared B"}));
    EXPECT_TRUE(manager->IsVideoPlaying());
}

TEST_F(VideoPlayerManagerTest, ReportsTheFractionAndTheTimeOnceASecondWhilePlaying) {
    PlayAndWaitUntilPrepared(Video25());
    Seconds(3.5);
    ASSERT_EQ(reports.size(), 4u);
    const std::vector<std::string> texts = {"00:00", "00:01", "00:02", "00:03"};
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].text, texts[i]) << i;
        // The fraction follows the frame index: 25 frames a second of 100.
        EXPECT_FLOAT_EQ(reports[i].fraction, static_cast<float>(25 * i) / 100) << i;
        EXPECT_EQ(reports[i].engineFrame - reports[0].engineFrame, static_cast<std::int64_t>(60 * i)) << i;
    }
    // This is the fraction of the latest report, not the place reached since: at 3.5 s the video
    // is near frame 87, yet the value is still 75 / 100.
    EXPECT_FLOAT_EQ(manager->GetCurrentTime(), 0.75f);

    // Paused: no reports. Play again: one at once, then once a second.
    manager->Pause();
    reports.clear();
    Seconds(2);
    EXPECT_TRUE(reports.empty());
    manager->Play();
    ASSERT_EQ(reports.size(), 1u);
    Seconds(1);
    EXPECT_EQ(reports.size(), 2u);
}

// A second Play must not start another round of reports beside the first, which would give four in
// 2 s.
TEST_F(VideoPlayerManagerTest, PlayWhilePlayingKeepsOneReportASecond) {
    PlayAndWaitUntilPrepared(Video25());
    manager->Play();
    reports.clear();
    Seconds(2);
    EXPECT_EQ(reports.size(), 2u);
}

// The step is three times the frame rate, cut to a whole number after multiplying: 25 x 3 = 75,
// and 29.97 x 3 = 89.91 gives 89, where 29 x 3 would give 87.
struct StepCase {
    VideoContainer container;
    VideoRate rate;
    std::int64_t step;
};

class ThreeSecondSeeks : public VideoPlayerManagerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ThreeSecondSeeks, MoveByTheTruncatedRateTimesThreeAndIgnoreSeeksWhileOneRuns) {
    const auto& c = GetParam();
    PlayAndWaitUntilPrepared(TestVideos::Video(c.container, c.rate, VideoSound::None));
    manager->Pause();
    const auto count = static_cast<float>(video->FrameCount());
    const std::int64_t start = 5;
    video->SetFrame(start);
    ASSERT_TRUE(WaitForSeekCompleted());
    // A completed seek can set a paused video playing again, so pause once more to keep it at
    // frame 5.
    manager->Pause();
    reports.clear();

    manager->SeekForward();
    EXPECT_EQ(video->Frame(), start + c.step);
    ASSERT_EQ(reports.size(), 1u);  // reported right after the request
    EXPECT_FLOAT_EQ(reports[0].fraction, static_cast<float>(start + c.step) / count);
    // Every kind of seek is dropped until the component has answered.
    manager->SeekForward();
    manager->SeekBack();
    manager->Seek(0.9f);
    EXPECT_EQ(video->Frame(), start + c.step);
    EXPECT_EQ(reports.size(), 1u);
    const int before = seeksCompleted;
    ASSERT_TRUE(WaitForSeekCompleted());
    // Gives a wrongly queued seek time to show up as a second completion. Two engine frames are
    // still less than one video frame (2 x 29.97 / 60 = 0.999), so the jump back starts from the
    // exact target and ends on the start frame.
    Frames(2);
    EXPECT_EQ(seeksCompleted, before + 1);

    manager->SeekBack();
    EXPECT_EQ(video->Frame(), start);
    ASSERT_TRUE(WaitForSeekCompleted());
}

INSTANTIATE_TEST_SUITE_P(Rates, ThreeSecondSeeks,
                         ::testing::Values(StepCase{VideoContainer::Mp4H264, RATE_25, 75},
                                           StepCase{VideoContainer::WebmVp9, RATE_2997, 89},
                                           StepCase{VideoContainer::Mp4H264, RATE_2997, 89}));

// The target is 0.5 x 100 frames = 50, and 50 / 25 fps gives the 00:02 reported.
TEST_F(VideoPlayerManagerTest, ASeekToAFractionPausesAndPlaysAgainWhenItCompletes) {
    PlayAndWaitUntilPrepared(Video25());
    reports.clear();
    manager->Seek(0.5f);
    EXPECT_EQ(video->Frame(), 50);
    EXPECT_FALSE(manager->IsVideoPlaying());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].fraction, 0.5f);
    EXPECT_EQ(reports[0].text, "00:02");
    ASSERT_TRUE(WaitForSeekCompleted());
    EXPECT_TRUE(manager->IsVideoPlaying());
    // The play flag was never cleared: the reports go on.
    reports.clear();
    Seconds(1);
    EXPECT_EQ(reports.size(), 1u);
}

// Playing and reporting are separate states: the seek's completion restarts the video, but Pause
// has ended the reports and only Play brings them back.
TEST_F(VideoPlayerManagerTest, ASeekWhilePausedPlaysAgainButWithoutTimeReportsUntilPlay) {
    PlayAndWaitUntilPrepared(Video25());
    manager->Pause();
    manager->Seek(0.25f);
    ASSERT_TRUE(WaitForSeekCompleted());
    EXPECT_TRUE(manager->IsVideoPlaying());
    reports.clear();
    Seconds(2);
    EXPECT_TRUE(reports.empty());
    manager->Play();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(VideoPlayerManagerTest, TheEndOfTheVideoIsPassedOnOnce) {
    PlayAndWaitUntilPrepared(Video25());
    Seconds(4);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(manager->IsVideoPlaying());
    Seconds(2);
    EXPECT_EQ(ends, 1);
}

// The rewind is itself a seek, and its completion must not restart the video as that of an
// ordinary seek does.
TEST_F(VideoPlayerManagerTest, StopLeavesTheVideoStoppedAtFrameZeroAfterTheRewindCompletes) {
    PlayAndWaitUntilPrepared(Video25());
    Seconds(1);
    manager->Stop();
    EXPECT_FALSE(manager->IsVideoPlaying());
    EXPECT_EQ(video->Frame(), 0);
    ASSERT_TRUE(WaitForSeekCompleted());
    reports.clear();
    Seconds(1);
    EXPECT_FALSE(manager->IsVideoPlaying());
    EXPECT_EQ(video->Frame(), 0);
    EXPECT_TRUE(reports.empty());
}

// Here a completion arrives for a video that was playing when the seek began, the case in which
// playback would otherwise resume.
TEST_F(VideoPlayerManagerTest, StopDuringASeekIsNotUndoneByThatSeeksCompletion) {
    PlayAndWaitUntilPrepared(Video25());
    manager->SeekForward();
    manager->Stop();
    ASSERT_TRUE(WaitForSeekCompleted());
    Seconds(1);
    EXPECT_FALSE(manager->IsVideoPlaying());
    EXPECT_EQ(video->Frame(), 0);
    // A new request plays as usual.
    manager->Play();
    Seconds(1);
    EXPECT_EQ(video->Frame(), 25);
}

// The parameter is a function, not a path, so the file is asked for when the test runs rather than
// when the tests are registered.
class UnplayableFiles : public VideoPlayerManagerTest,
                        public ::testing::WithParamInterface<std::filesystem::path (*)()> {};

TEST_P(UnplayableFiles, PrepareNothingAndLeaveTheWrapperUsable) {
    const auto path = GetParam()();
    manager->SetVideoPath(path.string());
    ASSERT_TRUE(FramesUntil([] { return !Trace::Find("video", {{"op", "error"}}).empty(); }));
    Seconds(1);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(manager->CurrentTotalTime(), "");
    EXPECT_FALSE(Trace::Find("log", {{"level", "error"}}).empty());
    // Seeks are still answered, so the seeking state clears and the next one goes through.
    manager->SeekForward();
    ASSERT_TRUE(WaitForSeekCompleted());
    manager->SeekForward();
    ASSERT_TRUE(WaitForSeekCompleted());
    EXPECT_EQ(seeksCompleted, 2);
    // The next video plays.
    PlayAndWaitUntilPrepared(Video25());
    EXPECT_TRUE(manager->IsVideoPlaying());
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnplayableFiles,
                         ::testing::Values(&TestVideos::TruncatedMp4, &TestVideos::TextFileNamedMp4));

TEST_F(VideoPlayerManagerTest, SoundGoesDirectWithoutAnAudioSourceAndThroughOneBesideIt) {
    EXPECT_EQ(video->AudioOutputMode(), engine::VideoAudioOutput::Direct);

    auto* withSource = engine::GameObject::Create("PlayerWithSound");
    auto* sound = withSource->AddComponent<engine::VideoPlayer>();
    withSource->AddComponent<engine::AudioSourceComponent>();
    withSource->AddComponent<VideoPlayerManager>()->videoPlayer = sound;
    // The frame is run only after videoPlayer is set, so the wrapper has its player when the frame
    // reaches it.
    Frames(1);
    EXPECT_EQ(sound->AudioOutputMode(), engine::VideoAudioOutput::AudioSource);
    EXPECT_EQ(sound->ControlledAudioTrackCount(), 1);
}

}  // namespace
