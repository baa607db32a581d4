/*
 * Drives a video player component in a headless engine and checks what it reports through its
 * events, its getters and the trace. The shared fixture turns four player events into counters and
 * lists, and the tests compare these after running engine frames by hand. Opening and seeking are
 * answered later, so a test first runs frames until a counter moves or a trace entry appears.
 * Playback is then measured in exact numbers of frames, and sound by the energy of the mixer's
 * output.
 */
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MixerOutputEnergy.h"
#include "tests/support/TestVideos.h"

using namespace kesto::engine;
using kesto::testing::MixerOutputEnergy;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoRate;
using kesto::testing::VideoSound;

namespace {

constexpr VideoRate RATE_25{25, 1};
// The rate is a fraction because 30000 / 1001 = 29.97003 has no exact decimal form.
constexpr VideoRate RATE_2997{30000, 1001};

// A video-player component on an object of a headless engine, with its events counted.
class VideoPlayerTest : public kesto::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioMixer::Init(AudioOutput::Silent);
        player = GameObject::Create("Player")->AddComponent<VideoPlayer>();
        player->prepareCompleted.Subscribe(this, [this](VideoPlayer* from) {
            reporters.push_back(from);
            ++prepared;
        });
        player->seekCompleted.Subscribe(this, [this](VideoPlayer* from) {
            reporters.push_back(from);
            ++seeks;
        });
        player->loopPointReached.Subscribe(this, [this](VideoPlayer* from) {
            reporters.push_back(from);
            ++ends;
        });
        player->errorReceived.Subscribe(this, [this](VideoPlayer* from, const std::string& reason) {
            reporters.push_back(from);
            errorReasons.push_back(reason);
        });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The mixer goes down last, so whatever the engine fixture releases in its own teardown
        // still finds it initialised.
        AudioMixer::Shutdown();
    }

    // The wait ends as soon as the prepared count is above zero. A test that prepares a second
    // time must reset the count first, or the earlier event satisfies the wait.
    void PrepareAndWait(const std::filesystem::path& path) {
        player->SetSource(VideoSource::Url);
        player->SetUrl(path.string());
        player->Prepare();
        ASSERT_TRUE(FramesUntil([&] { return prepared > 0; }));
    }

    static std::vector<Trace::Json> VideoEvents(const char* op) { return Trace::Find("video", {{"op", op}}); }

    VideoPlayer* player = nullptr;
    // All four handlers append here, so equality with a list of one player shows who reported and
    // also that no other of these events came.
    std::vector<VideoPlayer*> reporters;
    int prepared = 0;
    int seeks = 0;
    int ends = 0;
    std::vector<std::string> errorReasons;
};

struct TotalsCase {
    VideoContainer container;
    VideoRate rate;
};

class PlayerPreparedTotals : public VideoPlayerTest, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(PlayerPreparedTotals, AreValidOnceThePreparedEventReportsTheComponent) {
    const auto& c = GetParam();
    PrepareAndWait(TestVideos::Video(c.container, c.rate, VideoSound::None));

    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(reporters, std::vector<VideoPlayer*>{player});
    EXPECT_EQ(player->FrameCount(), static_cast<std::uint64_t>(TestVideos::ExpectedFrames(c.rate)));
    EXPECT_FLOAT_EQ(player->FrameRate(), static_cast<float>(c.rate.Value()));
    EXPECT_EQ(player->Frame(), 0);
    // Preparing alone must not start playback.
    EXPECT_FALSE(player->IsPlaying());
    ASSERT_EQ(VideoEvents("prepare").size(), 1u);
    const auto events = VideoEvents("prepared");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["frames"], TestVideos::ExpectedFrames(c.rate));
}

INSTANTIATE_TEST_SUITE_P(Videos, PlayerPreparedTotals,
                         ::testing::Values(TotalsCase{VideoContainer::Mp4H264, RATE_25},
                                           TotalsCase{VideoContainer::WebmVp9, RATE_2997}));

TEST_F(VideoPlayerTest, PlaysOnTheFrameClockAndReachesTheEndOnce) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    // Drops the entry of the prepared event, so the comparison below covers playback alone.
    reporters.clear();
    player->Play();
    // 4 s at 1/60 s a frame: the end comes with the 240th frame, not before.
    Frames(239);
    // 239 frames give 239 / 60 * 25 = 99.58, so the last picture, index 99, is already showing
    // while its time is not yet over.
    EXPECT_EQ(player->Frame(), 99);
    EXPECT_EQ(ends, 0);
    Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    Frames(120);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->Frame(), 99);  // held on the last frame
    EXPECT_EQ(reporters, std::vector<VideoPlayer*>{player});
    const auto events = VideoEvents("end");
    ASSERT_EQ(events.size(), 1u);
    // This is a count, not an index: 100 pictures, of which the last is number 99.
    EXPECT_EQ(events[0]["frames"], 100);
}

TEST_F(VideoPlayerTest, ASeekReportsItsTargetAtOnceAndCompletesOnce) {
    PrepareAndWait(TestVideos::Video(VideoContainer::WebmVp9, RATE_25, VideoSound::None));
    reporters.clear();
    player->Play();
    Frames(3);
    player->SetFrame(50);
    // No engine frame has run since SetFrame, so the getter must give the target before the seek
    // has completed.
    EXPECT_EQ(player->Frame(), 50);
    ASSERT_TRUE(FramesUntil([&] { return seeks > 0; }));
    // Two spare frames give a wrongly repeated completion the chance to be counted.
    Frames(2);
    EXPECT_EQ(seeks, 1);
    EXPECT_EQ(reporters, std::vector<VideoPlayer*>{player});
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_EQ(VideoEvents("seek").size(), 1u);
    EXPECT_EQ(VideoEvents("seek")[0]["target"], 50);
    ASSERT_EQ(VideoEvents("seek_completed").size(), 1u);
    // The landing picture is read from the trace, because the video plays on and Frame() may have
    // moved past 50.
    EXPECT_EQ(VideoEvents("seek_completed")[0]["video_frame"], 50);
}

TEST_F(VideoPlayerTest, StopRewindsToFrameZeroAndStaysThere) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    player->Play();
    Frames(60);
    // 60 frames are one second, which is 25 pictures at this rate. Without this check the rewind
    // could pass on a player that never left picture 0.
    ASSERT_EQ(player->Frame(), 25);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), 0);
    Frames(60);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), 0);
}

// The parameter is a function rather than a path, so each file is requested when its test runs,
// not when the suite is registered.
class PlayerBrokenFiles : public VideoPlayerTest, public ::testing::WithParamInterface<std::filesystem::path (*)()> {};

TEST_P(PlayerBrokenFiles, LogTheErrorRaiseOnlyTheErrorEventAndLeaveTheFramesRunning) {
    const auto path = GetParam()();
    player->SetUrl(path.string());
    player->Prepare();
    // PrepareAndWait does not fit here: it waits for the prepared event, which a broken file must
    // not raise.
    ASSERT_TRUE(FramesUntil([] { return !Trace::Find("video", {{"op", "error"}}).empty(); }));
    const auto before = Time::FrameCount();
    // Playing and seeking after the failure must neither move the position nor add a second error
    // to the one counted below.
    player->Play();
    player->SetFrame(10);
    Frames(120);

    EXPECT_EQ(Time::FrameCount(), before + 120);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(player->Frame(), 0);
    EXPECT_EQ(player->FrameCount(), 0u);
    const auto errors = VideoEvents("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["path"], path.string());
    EXPECT_FALSE(errors[0]["reason"].get<std::string>().empty());
    // The event and the trace must give the same reason, and the event must come exactly once.
    EXPECT_EQ(errorReasons, (std::vector<std::string>{errors[0]["reason"].get<std::string>()}));
    bool logged = false;
    for (const auto& line : Trace::Find("log", {{"level", "error"}})) {
        logged |= line["text"].get<std::string>().find(path.string()) != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerBrokenFiles,
                         ::testing::Values(&TestVideos::TruncatedMp4, &TestVideos::TextFileNamedMp4,
                                           &TestVideos::MissingFile));

TEST_F(VideoPlayerTest, SoundGoesThroughTheTargetSourceAtItsVolumeAndNotWithTheTrackDisabled) {
    auto* source = player->gameObject()->AddComponent<AudioSourceComponent>();
    player->SetAudioOutputMode(VideoAudioOutput::AudioSource);
    player->SetTargetAudioSource(0, source);
    PrepareAndWait(TestVideos::Video(VideoContainer::WebmVp9, RATE_25, VideoSound::SineTone));
    player->Play();
    // The worker fills the sound on its own; frames would play the short video to its end
    // meanwhile, so this waits without them.
    bool heard = false;
    // The bound makes a player that stays silent fail the ASSERT below instead of looping for
    // ever.
    for (int poll = 0; poll < 10'000'000 && !heard; ++poll) {
        heard = MixerOutputEnergy() > 0;
        std::this_thread::yield();
    }
    ASSERT_TRUE(heard);
    source->SetVolume(0);
    // No frame runs after SetVolume, so the new volume must already hold for the next measurement.
    EXPECT_EQ(MixerOutputEnergy(), 0);

    // With track 0 switched off, the next video plays without sound.
    source->SetVolume(1);
    player->EnableAudioTrack(0, AudioTrackState::Disabled);
    // The count still holds the first opening, which would end the next wait too early.
    prepared = 0;
    PrepareAndWait(TestVideos::Video(VideoContainer::WebmVp9, RATE_25, VideoSound::SineTone));
    player->Play();
    for (int i = 0; i < 60; ++i) {
        // Measuring after each single frame also catches a short burst of sound that one check at
        // the end would miss.
        Frames(1);
        ASSERT_EQ(MixerOutputEnergy(), 0);
    }
    // The silence only counts if the video was really playing.
    EXPECT_GT(player->Frame(), 0);
}

TEST_F(VideoPlayerTest, AnAudioSourceComponentFallsSilentWithItsObject) {
    auto* object = GameObject::Create("Music");
    auto* music = object->AddComponent<AudioSourceComponent>();
    music->SetClip(AudioClip::LoadFile(TestVideos::WavClip(1.0)));
    // Looping rules out the clip's own end as the cause of the silence checked below.
    music->SetLoop(Looping::On);
    music->Play();
    EXPECT_GT(MixerOutputEnergy(), 0);
    GameObject::Destroy(object);
    // Silence is required one frame after Destroy, not at once.
    Frames(1);
    EXPECT_EQ(MixerOutputEnergy(), 0);
}

// A video asked for in a frame, opened or sought, answers in the next frame, after that frame's
// wait: also when the worker answers at once, before the player's own update in the frame it was
// asked in (here the asking frame is held up long enough for that), so headless runs repeat.
TEST_F(VideoPlayerTest, AnOpeningOrASeekAnswersInTheFrameAfterItWasAskedForHoweverFast) {
    const auto video = TestVideos::Video(VideoContainer::WebmVp9, RATE_25, VideoSound::None);
    for (const bool slowFrame : {false, true}) {
        std::function<void()> ask;
        Engine::AfterInput().Subscribe(this, [&] {
            if (!ask) return;
            // The question is taken out before it is called, so it is asked in one frame only and
            // later frames return early.
            std::exchange(ask, {})();
            // A long frame: the worker has all the time it needs before the player's update.
            if (slowFrame) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        // The frame of the answer, counted from the frame of the question.
        auto answerFrames = [&](const std::function<void()>& question, const int& answers) {
            // The parameter is a reference to the live counter, while this copy keeps its old
            // value for the comparison.
            const int before = answers;
            ask = question;
            // The question runs inside the next frame, not here. If the count is 10 now, it is
            // asked in frame 11, and an answer in frame 12 gives 12 - 11 = 1.
            const auto askedIn = Time::FrameCount() + 1;
            EXPECT_TRUE(FramesUntil([&] { return answers > before; }));
            return Time::FrameCount() - askedIn;
        };
        player->SetSource(VideoSource::Url);
        player->SetUrl(video.string());
        EXPECT_EQ(answerFrames([&] { player->Prepare(); }, prepared), 1) << slowFrame;
        player->Play();
        Frames(3);
        EXPECT_EQ(answerFrames([&] { player->SetFrame(50); }, seeks), 1) << slowFrame;
        // The handler refers to locals of this pass of the loop, so it must be gone before they
        // are.
        Engine::AfterInput().Unsubscribe(this);
    }
}

}  // namespace
