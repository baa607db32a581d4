/*
 * Tests VideoDecoder by calling Update with a clock the test controls, while the decoder's worker
 * opens files and decodes at its own speed. The clock decides which frame is due, and the picture
 * of that frame may arrive later, so Frame and PictureFrame are checked apart and tests wait for
 * the worker without moving the clock. The fixture counts the decoder's events, which shows that
 * each is raised exactly as often as it should be. Later parts cover the frame gate, sound through
 * the mixer, and pictures that outlive their decoder.
 */
#include "engine/media/VideoDecoder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/FrameGate.h"
#include "tests/support/MixerOutputEnergy.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TestVideos.h"

using kesto::engine::AudioMixer;
using kesto::engine::AudioOutput;
using kesto::engine::AudioSource;
using kesto::engine::FrameGate;
using kesto::engine::Log;
using kesto::engine::Trace;
using kesto::engine::VideoAudioOutput;
using kesto::engine::VideoDecoder;
using kesto::testing::MixerOutputEnergy;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoRate;
using kesto::testing::VideoSound;

namespace {

constexpr VideoRate RATE_25{25, 1};
// Kept as a fraction because 30000/1001, about 29.97, has no exact decimal form.
constexpr VideoRate RATE_2997{30000, 1001};
constexpr VideoRate RATE_30{30, 1};

// Counts a decoder's events and steps a virtual clock of 1/60 s frames, as headless runs do.
class VideoDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Recording has to run before a file is prepared, so that the error line of a broken one
        // can be looked up afterwards.
        Trace::StartRecording();
        Listen(decoder);
    }
    void TearDown() override { Trace::StopRecording(); }

    // The counters are shared by all videos a decoder is given and are not reset between them; a
    // test that prepares twice either expects the sum or sets them to zero itself.
    void Listen(VideoDecoder& video) {
        video.onPrepared.Subscribe(this, [this] { ++prepared; });
        video.onSeekCompleted.Subscribe(this, [this] { ++seeksCompleted; });
        video.onEndReached.Subscribe(this, [this] { ++ends; });
        video.onError.Subscribe(this, [this](const std::string& reason) { errors.push_back(reason); });
    }

    // Updates without moving the clock until `done` holds; the worker runs meanwhile.
    bool WaitUntil(const std::function<bool()>& done, VideoDecoder* video = nullptr) {
        // Tests that make their own decoder pass it here; otherwise the wait would update the
        // fixture's decoder and the other would make no progress.
        if (!video) video = &decoder;
        return kesto::testing::StepUntil(done, [&] { video->Update(clock); });
    }

    void PrepareAndWait(const std::filesystem::path& path) {
        decoder.Prepare(path.string());
        // An error ends the wait as well, so a bad file fails with its reason and not by running
        // out of time. As `prepared` keeps its count, a second call needs it set back to zero
        // first, or the wait would end at once.
        ASSERT_TRUE(WaitUntil([&] { return prepared > 0 || !errors.empty(); }));
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // One frame of the virtual clock.
    void Step(int frames = 1, VideoDecoder* video = nullptr) {
        if (!video) video = &decoder;
        for (int i = 0; i < frames; ++i) {
            // The clock is a running sum and carries its rounding error along, which is why times
            // are compared with a small tolerance.
            clock += 1.0 / 60;
            video->Update(clock);
        }
    }

    // Steps one frame and then waits until the picture of the due frame has arrived.
    void StepShowingEveryPicture(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            // The clock stands still during the wait, so the due frame can't move away while its
            // picture is being decoded.
            ASSERT_TRUE(WaitUntil([&] { return decoder.PictureFrame() == decoder.Frame(); }));
        }
    }

    std::vector<std::uint8_t> PixelsOfFrame(std::int64_t frame) {
        // The wait has to come first: until a picture has been shown there may be none to read
        // from.
        EXPECT_TRUE(WaitUntil([&] { return decoder.PictureFrame() == frame; }));
        return decoder.CurrentPicture()->RgbaPixels();
    }

    VideoDecoder decoder;
    double clock = 0;
    int prepared = 0;
    int seeksCompleted = 0;
    int ends = 0;
    std::vector<std::string> errors;
};

struct VideoCase {
    VideoContainer container;
    VideoRate rate;
    VideoSound sound;
};

// GoogleTest allows only letters, digits and underscores in these names, so the rate appears as
// its two numbers: Mp4_30000_1001_Tone.
std::string CaseName(const ::testing::TestParamInfo<VideoCase>& info) {
    const auto& c = info.param;
    return std::string(c.container == VideoContainer::Mp4H264 ? "Mp4" : "Webm") + "_" +
           std::to_string(c.rate.numerator) + "_" + std::to_string(c.rate.denominator) +
           (c.sound == VideoSound::SineTone ? "_Tone" : "");
}

class PreparedTotals : public VideoDecoderTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(PreparedTotals, ReportFrameCountRateSizeAndSound) {
    const auto& c = GetParam();
    PrepareAndWait(TestVideos::Video(c.container, c.rate, c.sound));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(decoder.FrameCount(), TestVideos::ExpectedFrames(c.rate));
    EXPECT_DOUBLE_EQ(decoder.FrameRate(), c.rate.Value());
    EXPECT_EQ(decoder.Info()->width, 160);
    EXPECT_EQ(decoder.Info()->height, 90);
    EXPECT_EQ(decoder.Info()->hasAudio, c.sound == VideoSound::SineTone);
    EXPECT_EQ(decoder.Frame(), 0);
    EXPECT_FALSE(decoder.IsPlaying());
    // The first picture arrives without playing.
    EXPECT_EQ(PixelsOfFrame(0).size(), 160u * 90 * 4);
}

INSTANTIATE_TEST_SUITE_P(EveryTestVideo, PreparedTotals,
                         ::testing::Values(VideoCase{VideoContainer::Mp4H264, RATE_25, VideoSound::None},
                                           VideoCase{VideoContainer::Mp4H264, RATE_2997, VideoSound::None},
                                           VideoCase{VideoContainer::Mp4H264, RATE_30, VideoSound::SineTone},
                                           VideoCase{VideoContainer::Mp4H264, RATE_2997, VideoSound::SineTone},
                                           VideoCase{VideoContainer::WebmVp9, RATE_25, VideoSound::None},
                                           VideoCase{VideoContainer::WebmVp9, RATE_2997, VideoSound::None},
                                           VideoCase{VideoContainer::WebmVp9, RATE_30, VideoSound::SineTone},
                                           VideoCase{VideoContainer::WebmVp9, RATE_2997, VideoSound::SineTone}),
                         CaseName);

TEST_F(VideoDecoderTest, PlaybackFollowsTheVirtualClockAndShowsEachDuePicture) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    decoder.Play();
    EXPECT_TRUE(decoder.IsPlaying());
    // Taken before any step, so that the check after playing shows the picture was really replaced
    // and not just renumbered.
    const auto versionBefore = decoder.CurrentPicture()->version;
    StepShowingEveryPicture(30);  // 0.5 s at 25 fps: frame 12 is showing
    EXPECT_EQ(decoder.Frame(), 12);
    EXPECT_NEAR(decoder.Time(), 0.5, 1e-9);
    EXPECT_EQ(decoder.PictureFrame(), 12);
    EXPECT_GT(decoder.CurrentPicture()->version, versionBefore);

    // The clock alone decides the frame, whether or not the pictures keep up.
    Step(60);
    // 90 steps in all are 1.5 s, or 37.5 frames at 25 fps, and a frame counts from its start: 37.
    EXPECT_EQ(decoder.Frame(), 37);
}

TEST_F(VideoDecoderTest, TheTimeReachesEachWholeSecondOnTheStepItIsDue) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    // Headless clocks are step counts times 1/60 s; from some steps on, 60 steps come to a hair
    // under one second, which must still count as the whole second.
    constexpr double STEP = 1.0 / 60;
    for (int start = 0; start < 600; ++start) {
        decoder.Pause();
        decoder.SetFrame(0);
        clock = start * STEP;
        // Play is given no clock value, so the updates made during this wait are what tell the
        // decoder where the clock stands when playback starts.
        ASSERT_TRUE(WaitUntil([&] { return !decoder.IsSeeking(); }));
        decoder.Play();
        for (int second = 1; second <= 3; ++second) {
            // One call jumps a whole second, which tries 600 starting points without 60 updates
            // for each second.
            decoder.Update((start + 60 * second) * STEP);
            // The cast cuts off the fraction, so a time of 0.9999999 would show as second 0 here.
            ASSERT_EQ(static_cast<int>(decoder.Time()), second) << "start " << start;
            ASSERT_EQ(decoder.Frame(), 25 * second) << "start " << start;
        }
    }
}

TEST_F(VideoDecoderTest, TheFrameAtOddRatesIsTheOneWhoseStartWasReached) {
    PrepareAndWait(TestVideos::Video(VideoContainer::WebmVp9, RATE_2997, VideoSound::None));
    decoder.Play();
    Step(60);  // 1 s at 29.97 fps: frame 29 (29.97 frames have started)
    EXPECT_EQ(decoder.Frame(), 29);
    Step(60);
    // Two seconds hold 59.94 frames at this rate, so frame 59 has started and frame 60 has not.
    EXPECT_EQ(decoder.Frame(), 59);
}

struct EndCase {
    VideoContainer container;
    VideoRate rate;
    int stepsToEnd;  // frames of 1/60 s until the last frame has had its time
};

class EndOfVideo : public VideoDecoderTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfVideo, IsReachedOnceAtTheRightStepAndStopsOnTheLastFrame) {
    const auto& c = GetParam();
    PrepareAndWait(TestVideos::Video(c.container, c.rate, VideoSound::None));
    decoder.Play();
    // Stops one step short: the last frame is showing by now, but it must keep its full time
    // before the end is raised.
    Step(c.stepsToEnd - 1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(decoder.IsPlaying());
    Step();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(decoder.IsPlaying());
    EXPECT_EQ(decoder.Frame(), decoder.FrameCount() - 1);
    ASSERT_TRUE(WaitUntil([&] { return decoder.PictureFrame() == decoder.FrameCount() - 1; }));
    // A further second on the clock may neither raise the end again nor move the frame.
    Step(60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(decoder.Frame(), decoder.FrameCount() - 1);

    // Playing again starts over and ends once more.
    decoder.Play();
    // Waits on a standing clock, so the second run takes the same number of steps as the first.
    ASSERT_TRUE(WaitUntil([&] { return decoder.PictureFrame() == 0; }));
    EXPECT_EQ(decoder.Frame(), 0);
    Step(c.stepsToEnd);
    EXPECT_EQ(ends, 2);
}

INSTANTIATE_TEST_SUITE_P(Rates, EndOfVideo,
                         ::testing::Values(EndCase{VideoContainer::Mp4H264, RATE_30, 240},
                                           EndCase{VideoContainer::Mp4H264, RATE_25, 240},
                                           // 120 frames at 29.97 last 4.004 s: 240.24 steps.
                                           EndCase{VideoContainer::WebmVp9, RATE_2997, 241}),
                         [](const auto& info) {
                             return std::string(info.param.container == VideoContainer::Mp4H264 ? "Mp4_" : "Webm_") +
                                    std::to_string(info.param.rate.numerator);
                         });

// `target` is what is asked for and `expected` where the seek lands once held to the video: 110 in
// a video of 100 frames becomes 99, and -5 becomes 0.
struct SeekCase {
    VideoContainer container;
    VideoRate rate;
    std::int64_t target;
    std::int64_t expected;
};

class Seeking : public VideoDecoderTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Seeking, EndsWithOneCompletionOnTheTargetFramesPicture) {
    const auto& c = GetParam();
    const auto path = TestVideos::Video(c.container, c.rate, VideoSound::None);

    // The reference picture: the target frame reached by playing, every picture shown.
    std::vector<std::uint8_t> reference;
    {
        VideoDecoder player;
        player.Prepare(path.string());
        ASSERT_TRUE(WaitUntil([&] { return player.IsPrepared(); }, &player));
        // This decoder seeks from its first frame without ever playing, while the one under test
        // seeks during playback; both must arrive at identical pixels. The fixture doesn't listen
        // to it, so this seek isn't counted below.
        player.SetFrame(c.expected);
        ASSERT_TRUE(WaitUntil([&] { return !player.IsSeeking(); }, &player));
        ASSERT_EQ(player.PictureFrame(), c.expected);
        reference = player.CurrentPicture()->RgbaPixels();
    }
    Trace::ClearRecorded();
    PrepareAndWait(path);
    decoder.Play();
    Step(3);
    decoder.SetFrame(c.target);
    EXPECT_EQ(decoder.Frame(), c.expected);  // reported at once, before the seek is done
    ASSERT_TRUE(WaitUntil([&] { return seeksCompleted > 0; }));
    EXPECT_EQ(seeksCompleted, 1);
    EXPECT_EQ(decoder.PictureFrame(), c.expected);
    EXPECT_EQ(decoder.CurrentPicture()->RgbaPixels(), reference);
    EXPECT_EQ(decoder.Frame(), c.expected);
    // Steps on after the answer, so that a second completion for the same seek would show.
    Step(2);
    EXPECT_EQ(seeksCompleted, 1);
}

INSTANTIATE_TEST_SUITE_P(Targets, Seeking,
                         ::testing::Values(SeekCase{VideoContainer::Mp4H264, RATE_25, 75, 75},
                                           SeekCase{VideoContainer::WebmVp9, RATE_2997, 89, 89},
                                           SeekCase{VideoContainer::Mp4H264, RATE_2997, 89, 89},
                                           SeekCase{VideoContainer::WebmVp9, RATE_25, 75, 75},
                                           SeekCase{VideoContainer::Mp4H264, RATE_25, -5, 0},
                                           SeekCase{VideoContainer::Mp4H264, RATE_25, 110, 99},
                                           SeekCase{VideoContainer::WebmVp9, RATE_2997, 130, 119}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return std::string(c.container == VideoContainer::Mp4H264 ? "Mp4_" : "Webm_") +
                                    std::to_string(c.rate.numerator) + "_To_" + (c.target < 0 ? "Minus" : "") +
                                    std::to_string(c.target < 0 ? -c.target : c.target);
                         });

TEST_F(VideoDecoderTest, ASeekShowsTheSamePictureAsPlayingUpToTheTarget) {
    const SeekCase cases[] = {{VideoContainer::Mp4H264, RATE_25, 75, 75}, {VideoContainer::WebmVp9, RATE_2997, 89, 89}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Both cases share one decoder, so the counts of the first must go before the waits below
        // can mean anything for the second.
        seeksCompleted = 0;
        prepared = 0;
        PrepareAndWait(TestVideos::Video(c.container, c.rate, VideoSound::None));
        decoder.Play();
        while (decoder.Frame() < c.target) StepShowingEveryPicture(1);
        // One step is shorter than a video frame at either rate, so the loop can't jump over the
        // target.
        ASSERT_EQ(decoder.Frame(), c.target);
        const auto played = decoder.CurrentPicture()->RgbaPixels();

        decoder.Stop();
        ASSERT_TRUE(WaitUntil([&] { return decoder.PictureFrame() == 0; }));
        // Frame 0 has to look different; otherwise the comparison after the seek would pass even
        // if the picture had never changed.
        EXPECT_NE(decoder.CurrentPicture()->RgbaPixels(), played);
        decoder.SetFrame(c.target);
        ASSERT_TRUE(WaitUntil([&] { return seeksCompleted == 1; }));
        EXPECT_EQ(decoder.CurrentPicture()->RgbaPixels(), played);
    }
}

TEST_F(VideoDecoderTest, PlaybackGoesOnFromTheSeekTargetAndHoldsStillWhileSeeking) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    decoder.Play();
    Step(10);
    decoder.SetFrame(75);
    // Until the picture is there the clock does not move the video on.
    Step();
    // The worker may have answered already, and then the clock is free to move the video on. The
    // frame is held only while the seek is open.
    if (seeksCompleted == 0) {
        EXPECT_EQ(decoder.Frame(), 75);
    }
    ASSERT_TRUE(WaitUntil([&] { return seeksCompleted == 1; }));
    EXPECT_TRUE(decoder.IsPlaying());
    Step(6);  // 0.1 s at 25 fps
    // 0.1 s is 2.5 frames, so frame 77 is due. The earlier single step doesn't change that even if
    // it counted: seven steps come to 2.9 frames.
    EXPECT_EQ(decoder.Frame(), 77);
}

TEST_F(VideoDecoderTest, SeekingWhilePausedStaysPaused) {
    PrepareAndWait(TestVideos::Video(VideoContainer::WebmVp9, RATE_30, VideoSound::None));
    decoder.Play();
    Step(20);
    decoder.Pause();
    const auto pausedAt = decoder.Frame();
    Step(10);
    EXPECT_EQ(decoder.Frame(), pausedAt);
    decoder.SetFrame(40);
    ASSERT_TRUE(WaitUntil([&] { return seeksCompleted == 1; }));
    EXPECT_FALSE(decoder.IsPlaying());
    EXPECT_EQ(decoder.PictureFrame(), 40);
    Step(30);
    EXPECT_EQ(decoder.Frame(), 40);
    decoder.Play();
    Step(30);
    // 30 steps are 15 frames at 30 fps, counted from 40: the steps taken while paused are not made
    // up for.
    EXPECT_EQ(decoder.Frame(), 55);
}

TEST_F(VideoDecoderTest, EverySeekIsAnsweredOnceEvenWhenOneReplacesAnother) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    decoder.SetFrame(30);
    decoder.SetFrame(60);
    decoder.SetFrame(20);
    // All three requests are answered although only the last decides the picture, so a caller that
    // counts its seeks is never left waiting for one.
    ASSERT_TRUE(WaitUntil([&] { return seeksCompleted == 3; }));
    EXPECT_EQ(decoder.Frame(), 20);
    EXPECT_EQ(decoder.PictureFrame(), 20);
    Step(5);
    EXPECT_EQ(seeksCompleted, 3);
}

TEST_F(VideoDecoderTest, ASeekAskedBeforePreparedIsCarriedOutOnceItIs) {
    decoder.Prepare(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None).string());
    // The length isn't known yet, so the target can't be held to the last frame until the file is
    // open; frame 500 then becomes 99.
    decoder.SetFrame(500);
    ASSERT_TRUE(WaitUntil([&] { return seeksCompleted == 1; }));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(decoder.Frame(), 99);
    EXPECT_EQ(decoder.PictureFrame(), 99);
}

TEST_F(VideoDecoderTest, StopRewindsToFrameZeroAndIsNotPlaying) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_30, VideoSound::None));
    decoder.Play();
    Step(45);
    EXPECT_GT(decoder.Frame(), 0);
    decoder.Stop();
    EXPECT_FALSE(decoder.IsPlaying());
    EXPECT_EQ(decoder.Frame(), 0);
    EXPECT_EQ(decoder.Time(), 0);
    // The frame number goes back at once, but its picture has to come from the worker.
    ASSERT_TRUE(WaitUntil([&] { return decoder.PictureFrame() == 0; }));
    Step(30);
    EXPECT_EQ(decoder.Frame(), 0);
    EXPECT_EQ(seeksCompleted, 0);  // a stop is not a seek
    EXPECT_EQ(ends, 0);
}

TEST_F(VideoDecoderTest, PlayBeforePreparedStartsWhenPrepared) {
    decoder.Prepare(TestVideos::Video(VideoContainer::Mp4H264, RATE_30, VideoSound::None).string());
    decoder.Play();
    ASSERT_TRUE(WaitUntil([&] { return prepared == 1; }));
    EXPECT_TRUE(decoder.IsPlaying());
    // The clock stood still while the file was opened, so the 60 steps count from the video's
    // start: one second, 30 frames.
    Step(60);
    EXPECT_EQ(decoder.Frame(), 30);
}

// Narrow and odd sizes: the converter works in blocks wider than such a picture's rows, so the
// picture buffer must allow for them (the address sanitizer build sees any write past it).
class DecodedPictureSizes : public VideoDecoderTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DecodedPictureSizes, ArriveWholeAndInTheirColour) {
    const auto [width, height] = GetParam();
    PrepareAndWait(TestVideos::SolidVideo(width, height, "0x3366CC"));
    const auto pixels = PixelsOfFrame(0);
    // No update happens between reading the pixels and this call, so both belong to the same
    // picture.
    const auto picture = decoder.CurrentPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, width);
    EXPECT_EQ(picture->height, height);
    // Half-size colour planes are handed on as decoded, for the renderer to convert; the rest
    // arrive converted.
    EXPECT_EQ(picture->video != nullptr, width % 2 == 0 && height % 2 == 0);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t expected[4] = {0x33, 0x66, 0xCC, 0xFF};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Lossy encoding and the way through YUV shift the colour a little, so it is compared
        // within a tolerance.
        ASSERT_NEAR(pixels[i], expected[i % 4], 12) << "byte " << i << " of " << width << "x" << height;
    }
}

INSTANTIATE_TEST_SUITE_P(NarrowAndOdd, DecodedPictureSizes,
                         ::testing::Values(std::pair{2, 2}, std::pair{4, 4}, std::pair{6, 6}, std::pair{10, 10},
                                           std::pair{24, 16}, std::pair{426, 240}, std::pair{3, 5}, std::pair{17, 9}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

struct BrokenCase {
    const char* name;
    std::filesystem::path (*path)();
};

class BrokenFiles : public VideoDecoderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFiles, EndInOneErrorWithTheReasonAndNoPreparedEvent) {
    const auto path = GetParam().path();
    decoder.Prepare(path.string());
    // Prepare only hands the file to the worker: nothing is known, nothing raised yet.
    EXPECT_FALSE(decoder.IsPrepared());
    EXPECT_TRUE(errors.empty());
    // Both calls are made before the failure is known. The play request must come to nothing,
    // while the seek still has to be answered.
    decoder.Play();
    decoder.SetFrame(10);
    ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
    // Goes on after the error so that a repeated one, or a late prepared event, would be noticed.
    Step(30);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors.front().empty());
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(decoder.IsPrepared());
    EXPECT_EQ(decoder.FrameCount(), 0);
    EXPECT_EQ(decoder.CurrentPicture(), nullptr);
    EXPECT_EQ(seeksCompleted, 1);  // the seek asked for is still answered

    const auto lines = Trace::Find("log", {{"level", "error"}});
    ASSERT_EQ(lines.size(), 1u);
    // The one log line must hold both the path and the reason the event gave, so that the log
    // alone tells which file failed and why.
    const std::string line = lines.front()["text"];
    EXPECT_NE(line.find(path.string()), std::string::npos) << line;
    EXPECT_NE(line.find(errors.front()), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenFiles,
                         ::testing::Values(BrokenCase{"Missing", &TestVideos::MissingFile},
                                           BrokenCase{"Truncated", &TestVideos::TruncatedMp4},
                                           BrokenCase{"TextFile", &TestVideos::TextFileNamedMp4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoDecoderTest, AVideoWhoseDataEndsEarlyPlaysWhatThereIsAndEndsOnce) {
    PrepareAndWait(TestVideos::TruncatedWebm());
    decoder.Play();
    // 400 steps are about 6.7 s on the clock; the limit makes a video that never ends fail the
    // next check instead of looping for ever.
    for (int i = 0; i < 400 && ends == 0; ++i) StepShowingEveryPicture(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(decoder.IsPlaying());
    EXPECT_GT(decoder.Frame(), 0);
    // The end is set by the data: the frame reported is one whose picture really arrived.
    EXPECT_EQ(decoder.PictureFrame(), decoder.Frame());
    // A seek past the data lands on the last frame there is.
    decoder.SetFrame(decoder.FrameCount() - 1);
    ASSERT_TRUE(WaitUntil([&] { return seeksCompleted == 1; }));
    EXPECT_LE(decoder.Frame(), decoder.FrameCount() - 1);
}

TEST_F(VideoDecoderTest, PreparingAnotherVideoForgetsTheFirst) {
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    decoder.Play();
    Step(30);
    decoder.SetFrame(60);  // still owed an answer when the next video comes
    decoder.Prepare(TestVideos::Video(VideoContainer::WebmVp9, RATE_30, VideoSound::None).string());
    // The state of the first video is dropped inside Prepare itself, before the worker has looked
    // at the new file.
    EXPECT_FALSE(decoder.IsPlaying());
    EXPECT_EQ(decoder.Frame(), 0);
    ASSERT_TRUE(WaitUntil([&] { return prepared == 2; }));
    // The seek to 60 is answered once although its video is gone; it doesn't carry over to the new
    // one, which would then have answered it as its own.
    EXPECT_EQ(seeksCompleted, 1);
    EXPECT_EQ(decoder.FrameCount(), 120);
    EXPECT_DOUBLE_EQ(decoder.FrameRate(), 30);
}

TEST_F(VideoDecoderTest, AListenerMayPrepareTheNextVideoFromTheEndEvent) {
    const auto next = TestVideos::Video(VideoContainer::Mp4H264, RATE_30, VideoSound::None);
    // The end event is raised during Update, so this calls Prepare and Play on the decoder while
    // it is still inside that call. The fixture's own listener stays subscribed and counts the end
    // as well.
    decoder.onEndReached.Subscribe([&] {
        decoder.Prepare(next.string());
        decoder.Play();
    });
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None));
    decoder.Play();
    // 100 frames at 25 fps end on the last of these steps, so the clock doesn't run on before the
    // second video is ready.
    Step(240);
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(WaitUntil([&] { return prepared == 2; }));
    EXPECT_TRUE(decoder.IsPlaying());
    Step(60);
    EXPECT_EQ(decoder.Frame(), 30);
}

// A headless frame waits at the gate while the video's due result is missing; the worker must
// release it when it delivers, since the UI thread is the one waiting. After the release, one
// Update without moving the clock shows what the frame waited for.
TEST_F(VideoDecoderTest, TheWorkerReleasesTheFrameGateWhenItDeliversWhatTheFrameWaitsFor) {
    const auto released = [] {
        return FrameGate::WaitUntilReleased(std::chrono::steady_clock::now() + std::chrono::seconds(20));
    };
    decoder.Prepare(TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None).string());
    // This update makes the decoder ask for the frame to be held; waiting at the gate before it
    // would test nothing.
    decoder.Update(clock);
    ASSERT_TRUE(released());
    decoder.Update(clock);
    EXPECT_EQ(prepared, 1);

    decoder.SetFrame(75);
    decoder.Update(clock);
    ASSERT_TRUE(released());
    decoder.Update(clock);
    EXPECT_EQ(seeksCompleted, 1);
    EXPECT_EQ(decoder.PictureFrame(), 75);

    decoder.Play();
    for (int i = 0; i < 30; ++i) {
        Step();
        // In each round the step makes a frame due, the worker's delivery opens the gate, and the
        // update below shows the picture without moving the clock. The picture must then match the
        // frame every time.
        ASSERT_TRUE(released());
        decoder.Update(clock);
        ASSERT_EQ(decoder.PictureFrame(), decoder.Frame());
    }

    // A decoder that goes away while its frame is held lets the frame go on.
    decoder.SetFrame(10);
    decoder.Update(clock);
    decoder.Prepare(TestVideos::Video(VideoContainer::WebmVp9, RATE_30, VideoSound::None).string());
    {
        VideoDecoder other;
        other.Prepare(TestVideos::Video(VideoContainer::WebmVp9, RATE_30, VideoSound::None).string());
        // Goes out of scope right after asking for its first result, most likely with the worker
        // still busy; a hold left behind would keep the gate shut until the wait below times out.
        other.Update(0);
    }
    decoder.Update(clock);
    EXPECT_TRUE(released());
}

TEST_F(VideoDecoderTest, DestroyingADecoderMidDecodeIsSafe) {
    const auto path = TestVideos::Video(VideoContainer::WebmVp9, RATE_30, VideoSound::SineTone);
    for (int round = 0; round < 6; ++round) {
        auto video = std::make_unique<VideoDecoder>();
        // The listener refers to this local, which is destroyed before `video` at the end of the
        // round. The explicit reset below therefore ends the decoder while the counter still
        // exists.
        int calls = 0;
        video->onPrepared.Subscribe([&] { ++calls; });
        video->Prepare(path.string());
        // Even rounds destroy the decoder right after Prepare, with the file still being opened;
        // odd ones play 5, 15 or 25 steps first and leave a seek open.
        if (round % 2 == 1) {
            ASSERT_TRUE(WaitUntil([&] { return video->IsPrepared(); }, video.get()));
            video->Play();
            Step(round * 5, video.get());
            video->SetFrame(100);
        }
        video.reset();  // mid-open, mid-decode or mid-seek
    }
}

class VideoSoundTest : public VideoDecoderTest {
protected:
    void SetUp() override {
        VideoDecoderTest::SetUp();
        AudioMixer::Init(AudioOutput::Silent);
    }
    void TearDown() override {
        // The decoder is a member of the fixture and still exists here, so the mixer is shut down
        // before the decoder is destroyed.
        AudioMixer::Shutdown();
        VideoDecoderTest::TearDown();
    }

    // Plays until the mixer hears something, rendering as the device would.
    bool HearsSound() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Sound is decoded on the worker, so the first blocks may be silent. The loop gives it
        // real time, while the video's clock stays where it is.
        while (std::chrono::steady_clock::now() < deadline) {
            decoder.Update(clock);
            if (MixerOutputEnergy() > 0) return true;
            std::this_thread::yield();
        }
        return false;
    }
};

TEST_F(VideoSoundTest, PlaysStraightToTheOutputAtItsOwnVolume) {
    decoder.SetAudioOutputMode(VideoAudioOutput::Direct);
    decoder.SetDirectAudioVolume(0.5f);
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_30, VideoSound::SineTone));
    EXPECT_EQ(MixerOutputEnergy(), 0);  // not playing yet
    decoder.Play();
    EXPECT_TRUE(HearsSound());
    decoder.SetDirectAudioVolume(0);
    // The new volume has to apply to the very next block, even with decoded sound already waiting.
    EXPECT_EQ(MixerOutputEnergy(), 0);
    decoder.SetDirectAudioVolume(1);
    // The volume is back at full, so the silence that follows can only come from the pause.
    decoder.Pause();
    EXPECT_EQ(MixerOutputEnergy(), 0);
}

TEST_F(VideoSoundTest, PlaysThroughAnAudioSourceAtThatSourcesVolume) {
    // A local of the test, while the decoder belongs to the fixture: the source goes first, and
    // the decoder is destroyed later with its target already gone.
    AudioSource source;
    decoder.SetAudioOutputMode(VideoAudioOutput::AudioSource);
    decoder.SetTargetAudioSource(source);
    PrepareAndWait(TestVideos::Video(VideoContainer::WebmVp9, RATE_30, VideoSound::SineTone));
    decoder.Play();
    EXPECT_TRUE(HearsSound());
    source.SetVolume(0);
    EXPECT_EQ(MixerOutputEnergy(), 0);
}

TEST_F(VideoSoundTest, NoSoundWhenTheOutputIsNone) {
    decoder.SetAudioOutputMode(VideoAudioOutput::None);
    PrepareAndWait(TestVideos::Video(VideoContainer::Mp4H264, RATE_30, VideoSound::SineTone));
    decoder.Play();
    for (int i = 0; i < 30; ++i) {
        Step();
        // Checked after every step, so that sound starting only once playback is under way would
        // be caught too.
        EXPECT_EQ(MixerOutputEnergy(), 0);
    }
}

TEST_F(VideoSoundTest, TheSilentOutputDoesNotHoldBackThePicture) {
    PrepareAndWait(TestVideos::Video(VideoContainer::WebmVp9, RATE_30, VideoSound::SineTone));
    decoder.Play();
    for (int i = 0; i < 120; ++i) {
        Step();
        // Moves the mixer by the same amount as the video's clock, as a frame loop would. No step
        // waits for the worker, yet two seconds must still bring the video to frame 60.
        AudioMixer::Advance(1.0 / 60);
    }
    EXPECT_EQ(decoder.Frame(), 60);
    ASSERT_TRUE(WaitUntil([&] { return decoder.PictureFrame() == 60; }));
}

}  // namespace

// The picture shares the decoder's buffers: it stays whole after the decoder is gone or has moved
// on to another video (the address sanitizer build sees a buffer freed under it).
TEST(VideoDecoderPictures, OutliveTheirDecoderAndTheNextVideo) {
    // Declared outside the decoder's scope, so that it is the last owner of the picture when the
    // decoder is gone.
    kesto::engine::TexturePtr kept;
    {
        VideoDecoder decoder;
        decoder.SetAudioOutputMode(VideoAudioOutput::None);
        decoder.Prepare(TestVideos::SolidVideo(64, 36, "0x3366CC").string());
        ASSERT_TRUE(
            kesto::testing::StepUntil([&] { return decoder.PictureFrame().has_value(); }, [&] { decoder.Update(0); }));
        kept = decoder.CurrentPicture();
        // The sides are even, so the picture carries the decoded planes. With a converted copy
        // there would be no shared buffer to put to the test.
        ASSERT_NE(kept->video, nullptr);
        decoder.Prepare(TestVideos::SolidVideo(64, 36, "0xCC3333").string());
        ASSERT_TRUE(
            kesto::testing::StepUntil([&] { return decoder.PictureFrame().has_value(); }, [&] { decoder.Update(0); }));
        EXPECT_NE(decoder.CurrentPicture(), kept);
    }
    // The planes are turned into RGBA only now, after the decoder has been destroyed, so this
    // reads the shared buffers themselves.
    const auto pixels = kept->RgbaPixels();
    ASSERT_EQ(pixels.size(), 64u * 36 * 4);
    // Red and blue are nearly swapped in the second video, 0xCC and 0x33, so a buffer reused for
    // its picture would show in these two bytes.
    EXPECT_NEAR(pixels[0], 0x33, 12);
    EXPECT_NEAR(pixels[2], 0xCC, 12);
}
