/*
 * Tests how sound files become clips and how sources play them through the mixer. Most tests use
 * the silent output, where playback moves only when the test calls Advance or Render, so positions
 * and sample values can be worked out exactly. Both calls move the same sources on, and a test
 * that mixes them has to add up the two. Two tests start the mixer themselves to try the device
 * output, and the last renders on one thread while sources are made and destroyed on another.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "tests/support/TestVideos.h"

using kesto::engine::AudioClip;
using kesto::engine::AudioClipPtr;
using kesto::engine::AudioFormat;
using kesto::engine::AudioMixer;
using kesto::engine::AudioOutput;
using kesto::engine::AudioSource;
using kesto::engine::Log;
using kesto::engine::Looping;
using kesto::engine::Trace;
using kesto::testing::TestVideos;

namespace {

// At 48000 sample frames a second one such step plays 800 of them; the frame sums in the tests
// rest on that.
constexpr double FRAME = 1.0 / 60;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A clip of constant samples, so that mixing results can be checked by value.
AudioClipPtr ConstantClip(float value, std::int64_t frames, const char* name = "constant") {
    // Samples are interleaved stereo, two floats to a sample frame, hence the doubled size.
    return std::make_shared<const AudioClip>(name, std::vector<float>(static_cast<std::size_t>(frames) * 2, value));
}

// Mixes one block as an output would ask for it. This also moves each playing source on by
// `frames` sample frames: 480 add 0.01 s to its time.
std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    AudioMixer::Render(out.data(), frames);
    return out;
}

// Recording starts before the mixer does, so that lines logged from Init onwards are kept. Sources
// are locals of a test body, so they are gone before TearDown shuts the mixer down.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Trace::StartRecording();
        AudioMixer::Init(AudioOutput::Silent);
    }
    void TearDown() override {
        AudioMixer::Shutdown();
        Trace::StopRecording();
    }
    // Frames of the virtual clock, as the frame loop advances the silent output.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) AudioMixer::Advance(FRAME);
    }
};

// `make` is a function rather than a path, so a sound file is asked for only when its test runs
// and not while the parameter list is built.
struct ClipCase {
    const char* name;
    std::filesystem::path (*make)();
    const char* clipName;
    double seconds;
    double tolerance;  // seconds: resampling and Vorbis priming may add or take a few samples
};

class ClipLengths : public AudioTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipLengths, MatchTheSoundInTheFile) {
    const auto& c = GetParam();
    const auto path = c.make();
    const auto fromFile = AudioClip::LoadFile(path);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->Name(), c.clipName);
    EXPECT_NEAR(fromFile->Length(), c.seconds, c.tolerance);
    // Holds for 44100 Hz files too: FrameCount counts the frames after resampling, two samples
    // each.
    EXPECT_EQ(fromFile->Samples().size(), static_cast<std::size_t>(fromFile->FrameCount()) * 2);

    // The same bytes decoded from memory must give identical samples; only the name differs, since
    // here the caller chooses it.
    const auto bytes = ReadBytes(path);
    const auto fromBytes = AudioClip::LoadBytes(bytes, "FromMemory");
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->Name(), "FromMemory");
    EXPECT_EQ(fromBytes->Samples(), fromFile->Samples());
}

// A 48000 Hz WAV needs no resampling, so its length must match exactly. The 0.001 s allowed for
// the other WAV is 48 sample frames, the 0.005 s for Vorbis 240.
INSTANTIATE_TEST_SUITE_P(
    Formats, ClipLengths,
    ::testing::Values(ClipCase{"Wav48k", [] { return TestVideos::WavClip(1.0); }, "tone-1s-48000", 1.0, 0},
                      ClipCase{"Wav44k", [] { return TestVideos::WavClip(0.5, 44100); }, "tone-0.5s-44100", 0.5, 0.001},
                      ClipCase{"Ogg48k", [] { return TestVideos::OggClip(1.0); }, "tone-1s-48000", 1.0, 0.005},
                      ClipCase{"Ogg44k", [] { return TestVideos::OggClip(0.25, 44100); }, "tone-0.25s-44100", 0.25,
                               0.005}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, AFileThatIsNoSoundGivesNoClipAndOneErrorLine) {
    EXPECT_EQ(AudioClip::LoadFile(TestVideos::MissingFile()), nullptr);
    EXPECT_EQ(AudioClip::LoadFile(TestVideos::Video(kesto::testing::VideoContainer::Mp4H264, {25, 1},
                                                    kesto::testing::VideoSound::None)),
              nullptr);  // a video without sound
    const std::vector<std::uint8_t> garbage(1000, 0x5a);
    EXPECT_EQ(AudioClip::LoadBytes(garbage, "garbage"), nullptr);
    // Lines come back in the order they were logged: the missing file, the video without sound,
    // the garbage bytes. Exactly three means that each failed load logged once.
    const auto lines = Trace::Find("log", {{"level", "error"}});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0]["text"].get<std::string>().find(TestVideos::MissingFile().string()), std::string::npos);
    EXPECT_NE(lines[2]["text"].get<std::string>().find("garbage"), std::string::npos);
}

TEST_F(AudioTest, ANonLoopingSourceStopsAtTheFrameItsClipEnds) {
    const auto clip = AudioClip::LoadFile(TestVideos::WavClip(1.0));
    ASSERT_NE(clip, nullptr);
    AudioSource source;
    source.SetClip(clip);
    source.Play();
    // 59 steps play 47200 of the 48000 sample frames, so the source must still be going with one
    // step left.
    Step(59);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 59.0 / 60, 1e-9);
    Step(1);  // 60 frames of 1/60 s: exactly the clip's 48000 sample frames
    EXPECT_FALSE(source.IsPlaying());
    // Reaching the end rewinds the source, just as Stop does.
    EXPECT_EQ(source.Time(), 0);
    Step(30);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, ALoopingSourceGoesRoundAndKeepsPlaying) {
    AudioSource source;
    source.SetClip(ConstantClip(0.25f, AudioFormat::SAMPLE_RATE));
    source.SetLoop(Looping::On);
    EXPECT_TRUE(source.IsLooping());
    source.Play();
    Step(150);  // 2.5 times round
    EXPECT_TRUE(source.IsPlaying());
    // 150 steps are 120000 sample frames: two rounds of 48000 and 24000 more, which is 0.5 s into
    // the third.
    EXPECT_NEAR(source.Time(), 0.5, 1e-9);
    // Across the wrap inside one block there is no gap in the sound.
    Step(29);
    // The source stands at 24000 + 29 * 800 = 47200, so this block takes the clip's last 800
    // frames and then 800 from its start.
    for (float sample : Render(1600)) ASSERT_EQ(sample, 0.25f);
}

TEST_F(AudioTest, VolumeScalesTheMixAndIsClamped) {
    AudioSource a, b;
    a.SetClip(ConstantClip(0.5f, 4800));
    b.SetClip(ConstantClip(0.2f, 4800));
    a.SetVolume(0.5f);
    b.SetVolume(1.5f);
    EXPECT_EQ(b.Volume(), 1.0f);
    a.Play();
    b.Play();
    // a gives 0.5 * 0.5 = 0.25, and b, its volume held at 1, gives 0.2. The three blocks of this
    // test come to 576 frames, so no 4800-frame clip runs out on the way.
    for (float sample : Render(256)) ASSERT_FLOAT_EQ(sample, 0.5f * 0.5f + 0.2f);
    b.SetVolume(-1);
    EXPECT_EQ(b.Volume(), 0.0f);
    for (float sample : Render(256)) ASSERT_FLOAT_EQ(sample, 0.25f);
    // The sum never leaves the output's range.
    a.SetVolume(1);
    AudioSource c;
    c.SetClip(ConstantClip(0.9f, 4800));
    c.Play();
    // 0.5 from a, nothing from b at volume 0 and 0.9 from c make 1.4, which the mixer limits to 1.
    for (float sample : Render(64)) ASSERT_EQ(sample, 1.0f);
}

TEST_F(AudioTest, PauseHoldsThePositionAndUnPauseOrPlayGoesOn) {
    AudioSource source;
    source.SetClip(ConstantClip(0.1f, AudioFormat::SAMPLE_RATE));
    source.Play();
    Step(12);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    // A paused source gives silence, and neither this block nor the 30 steps after it move it on:
    // it stays at 12 / 60 = 0.2 s.
    for (float sample : Render(128)) ASSERT_EQ(sample, 0.0f);
    Step(30);
    EXPECT_NEAR(source.Time(), 0.2, 1e-9);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    Step(6);
    EXPECT_NEAR(source.Time(), 0.3, 1e-9);
    source.Pause();
    source.Play();  // resumes rather than restarting
    EXPECT_NEAR(source.Time(), 0.3, 1e-9);
    // Unlike Pause, Stop drops the position, so the next Play begins at zero.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
    source.Play();  // from the start again
    Step(6);
    EXPECT_NEAR(source.Time(), 0.1, 1e-9);
}

TEST_F(AudioTest, PlayOneShotLayersOverTheClipWithoutCuttingIt) {
    AudioSource source;
    source.SetClip(ConstantClip(0.25f, AudioFormat::SAMPLE_RATE, "music"));
    source.Play();
    Step(6);
    // Each shot lasts 12000 sample frames and carries its own volume: this one adds 0.5 * 0.5 =
    // 0.25 to the mix, the next one its full 0.1.
    source.PlayOneShot(ConstantClip(0.5f, AudioFormat::SAMPLE_RATE / 4, "plop"), 0.5f);
    source.PlayOneShot(ConstantClip(0.1f, AudioFormat::SAMPLE_RATE / 4, "plop"));
    EXPECT_EQ(source.OneShotCount(), 2);
    EXPECT_EQ(source.Clip()->Name(), "music");
    for (float sample : Render(480)) ASSERT_FLOAT_EQ(sample, 0.25f + 0.25f + 0.1f);
    // 480 rendered frames and 14 * 800 stepped ones make 11680 of 12000, so both shots are still
    // sounding.
    Step(14);
    EXPECT_EQ(source.OneShotCount(), 2);
    Step(1);  // with the block above, the shots' quarter second is over
    EXPECT_EQ(source.OneShotCount(), 0);
    EXPECT_TRUE(source.IsPlaying());
    // 0.1 s from the first six steps, 0.01 s from the rendered block and 0.25 s from the last 15
    // steps: the shots took nothing from the clip's own time.
    EXPECT_NEAR(source.Time(), 0.1 + 0.01 + 15.0 / 60, 1e-9);
    for (float sample : Render(64)) ASSERT_FLOAT_EQ(sample, 0.25f);

    // A one-shot alone counts as playing; Stop ends it.
    AudioSource effects;
    effects.PlayOneShot(ConstantClip(0.3f, 4800));
    EXPECT_TRUE(effects.IsPlaying());
    effects.Stop();
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_EQ(effects.OneShotCount(), 0);
}

TEST_F(AudioTest, PlayWithoutAClipDoesNothingAndANewClipStopsTheOldOne) {
    AudioSource source;
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(ConstantClip(0.1f, 4800));
    source.Play();
    Step(3);
    // Only 2400 of the old clip's 4800 frames have played, so it is the new clip that stops the
    // source and not the end of the old one.
    source.SetClip(ConstantClip(0.2f, 4800));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
}

TEST(AudioOutputTest, WithoutAnAudioDeviceTheMixerFallsBackToSilentWithOneLine) {
    Log::SetEcho(false);
    Trace::StartRecording();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // SDL reads the driver name when its audio starts, so the variable has to be set before Init.
    AudioMixer::Init(AudioOutput::Device);
    EXPECT_EQ(AudioMixer::Output(), AudioOutput::Silent);
    const auto lines = Trace::Find("log");
    ASSERT_EQ(lines.size(), 1u);
    // An error line, so that even a quiet start says why there is no sound.
    EXPECT_EQ(lines[0]["level"], "error");
    // The fallback still tracks playback.
    AudioSource source;
    // Three steps' worth of sample frames: the third Advance ends the clip.
    source.SetClip(ConstantClip(0.1f, 800 * 3));
    source.Play();
    for (int i = 0; i < 3; ++i) AudioMixer::Advance(FRAME);
    EXPECT_FALSE(source.IsPlaying());
    AudioMixer::Shutdown();
    EXPECT_FALSE(AudioMixer::Output().has_value());
    Trace::StopRecording();
}

TEST(AudioOutputTest, TheDeviceOutputPullsTheMixOnItsOwnThread) {
    Log::SetEcho(false);
    // SDL's dummy driver opens a device that consumes sound at the real rate without a sound card.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer::Init(AudioOutput::Device);
    ASSERT_EQ(AudioMixer::Output(), AudioOutput::Device);
    AudioSource source;
    source.SetClip(ConstantClip(0.1f, AudioFormat::SAMPLE_RATE * 10));
    source.Play();
    // The device thread starts in its own time, so the test polls up to a deadline instead of
    // expecting progress at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (source.Time() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_GT(source.Time(), 0);
    EXPECT_TRUE(source.IsPlaying());
    AudioMixer::Shutdown();
    // Shutdown must have ended the pulling: the time read here may not change while other threads
    // are given many chances to run.
    const double stoppedAt = source.Time();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(source.Time(), stoppedAt);
}

TEST_F(AudioTest, SourcesComeAndGoWhileTheOutputMixes) {
    const auto clip = ConstantClip(0.1f, 2000);
    std::atomic<bool> done{false};
    std::thread output([&] {
        std::vector<float> block(512 * 2);
        while (!done) AudioMixer::Render(block.data(), 512);
    });
    // Each source dies at the end of its round with its clip and a one-shot possibly still
    // sounding, so removal meets a running mix again and again. No sample is checked: a crash or a
    // sanitizer report is what would fail.
    for (int round = 0; round < 300; ++round) {
        AudioSource source;
        source.SetClip(clip);
        source.Play();
        source.PlayOneShot(clip, 0.5f);
        source.SetVolume(0.3f);
        (void)source.IsPlaying();
    }
    // Has to come before the join, since the output thread loops until it sees the flag.
    done = true;
    output.join();
}

}  // namespace
