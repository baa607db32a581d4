#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/VideoPlayer.h"
#include "tests/support/ConformanceSet.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;
using kesto::testing::ConformanceSet;

namespace {

// How a file of the set is seen: its turn (from the display matrix), its shape, its length, and
// which numbered picture is on screen at a frame index.
struct Kind {
    const char* file;
    VideoOrientation turn;
    double aspect;
    double seconds;
    // 30 fps for its first half, then 10 fps: frame indexes of the second half are 3 apart.
    bool variableRate = false;
    // Frames the pictures' timestamps run behind the file's start (B-frames in AVI, which stores
    // no presentation times: the first picture comes one frame late).
    int lag = 0;
};

int NumberShownAt(const Kind& kind, std::int64_t index) {
    index -= kind.lag;
    if (!kind.variableRate || index < 60) return static_cast<int>(index);
    return static_cast<int>(60 + (index - 60) / 3);
}

const std::vector<Kind> KINDS = {
    {"plain.mp4", {}, 4.0 / 3, 4.0},
    // "rotate=90" turns the picture counter-clockwise for display; a phone's -90 clockwise.
    {"rotated-90.mp4", {3, false}, 3.0 / 4, 4.0},
    {"rotated-180.mp4", {2, false}, 4.0 / 3, 4.0},
    {"rotated-270.mp4", {1, false}, 3.0 / 4, 4.0},
    {"rotated-mpeg4.mp4", {1, false}, 3.0 / 4, 4.0},
    {"vfr.mp4", {}, 4.0 / 3, 3.933, true},
    {"sar.mp4", {}, 16.0 / 9, 4.0},
    {"sar.webm", {}, 16.0 / 9, 4.0},
    {"late-video.mp4", {}, 4.0 / 3, 4.0},
    {"bframes.avi", {}, 4.0 / 3, 4.04, false, 1},
    {"open-gop.mp4", {}, 4.0 / 3, 4.0},
    {"hevc.mp4", {}, 4.0 / 3, 4.0},
    {"vp8.webm", {}, 4.0 / 3, 4.0},
    {"mjpeg.avi", {}, 4.0 / 3, 4.0},
    {"av1.mp4", {}, 4.0 / 3, 4.0},
    {"surround-8k.mp4", {}, 4.0 / 3, 4.0},
    {"moov-at-end.mp4", {}, 4.0 / 3, 4.0},
    {"fragmented.mp4", {}, 4.0 / 3, 4.0},
};

class VideoConformance : public kesto::testing::EngineFixture, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioMixer::Init(AudioOutput::Silent);
        player = GameObject::Create("Player")->AddComponent<VideoPlayer>();
        player->prepareCompleted.Subscribe(this, [this](VideoPlayer*) { ++prepared; });
        player->seekCompleted.Subscribe(this, [this](VideoPlayer*) { ++seeks; });
        player->loopPointReached.Subscribe(this, [this](VideoPlayer*) { ++ends; });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        AudioMixer::Shutdown();
    }

    void Prepare(const std::filesystem::path& path) {
        player->SetUrl(path.string());
        player->Prepare();
        ASSERT_TRUE(FramesUntil([&] { return prepared > 0; }));
    }

    std::optional<int> NumberOnScreen(VideoOrientation turn) const {
        const TexturePtr picture = player->CurrentPicture();
        if (!picture) return std::nullopt;
        // The texture keeps the stored pixels; the content was stored upright.
        EXPECT_EQ(picture->orientation, turn);
        return ConformanceSet::FrameNumber(picture->RgbaPixels(), picture->width, picture->height, {});
    }

    VideoPlayer* player = nullptr;
    int prepared = 0;
    int seeks = 0;
    int ends = 0;
};

}  // namespace

TEST_P(VideoConformance, ShowsTheShapeAndLengthItSaysAndSeeksLandWhereTheyReport) {
    const Kind& kind = GetParam();
    Prepare(ConformanceSet::File(kind.file));

    EXPECT_NEAR(player->DisplayAspect(), kind.aspect, 0.01);
    EXPECT_NEAR(player->FrameCount() / player->FrameRate(), kind.seconds, 0.05);

    // Back across a key frame (an open GOP's leading pictures sit just before 50), then forward.
    for (const std::int64_t target : {73, 48, 98}) {
        SCOPED_TRACE(target);
        const int before = seeks;
        player->SetFrame(target);
        ASSERT_TRUE(FramesUntil([&] { return seeks > before; }));
        EXPECT_EQ(player->Frame(), target);
        EXPECT_EQ(NumberOnScreen(kind.turn), NumberShownAt(kind, target));
    }

    player->SetFrame(0);
    ASSERT_TRUE(FramesUntil([&] { return seeks > 3; }));
    player->Play();
    Seconds(kind.seconds - 0.2);
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(FramesUntil([&] { return ends > 0; }));
    EXPECT_NEAR(player->Time(), kind.seconds, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoConformance, ::testing::ValuesIn(KINDS), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

// White in a 10-bit full-range file is shown white: the range is read, not assumed.
TEST_F(VideoConformance, TenBitFullRangeWhiteStaysWhite) {
    Prepare(ConformanceSet::File("full-range-10bit.mp4"));
    player->SetFrame(10);
    ASSERT_TRUE(FramesUntil([&] { return seeks > 0; }));
    const auto pixels = player->CurrentPicture()->RgbaPixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_GE(pixels[0], 254);
    EXPECT_GE(pixels[pixels.size() / 2], 254);
}

// A download cut off after its index promised 4 s: the length is what the data holds, and the
// video ends there.
TEST_F(VideoConformance, ACutOffFileLastsAsLongAsItsData) {
    Prepare(ConformanceSet::File("truncated.mp4"));
    const double seconds = player->FrameCount() / player->FrameRate();
    EXPECT_LT(seconds, 3.0);
    EXPECT_GT(seconds, 1.0);
    player->Play();
    ASSERT_TRUE(FramesUntil([&] { return ends > 0; }));
    EXPECT_NEAR(player->Time(), seconds, 0.1);
}
