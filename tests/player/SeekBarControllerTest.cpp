#include "player/SeekBarController.h"

#include <gtest/gtest.h>

#include <vector>

#include "player/IPlayerScreen.h"
#include "player/ISlider.h"
#include "tests/player/PlayerFixture.h"

using namespace kesto;
using kesto::testing::RATE_25;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoSound;

namespace {

class Slider : public ISlider {
public:
    float value() const override { return current; }
    void value(float newValue) override { current = newValue; }

private:
    float current = 0;
};

// The player screen as far as the seek bar sees it: the slider, and every move it was asked for.
class Screen : public IPlayerScreen {
public:
    void MoveSlider(float obj) override {
        moves.push_back(obj);
        slider.value(obj);
    }
    ISlider* seekBarSlider() override { return &slider; }

    Slider slider;
    std::vector<float> moves;
};

// The wrapper with a seek bar wired to it, playing a 4 s video of 100 frames.
class SeekBarControllerTest : public kesto::testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        seekBar = engine::GameObject::Create("SeekBar")->AddComponent<SeekBarController>();
        seekBar->videoPlayerUIManager = &screen;
        seekBar->seekbarListenerObject = object;
        seekBar->playerListenerObject = object;
        Frames(1);
        PlayAndWaitUntilPrepared(Video());
        screen.moves.clear();
    }

    static std::filesystem::path Video() {
        return TestVideos::Video(VideoContainer::Mp4H264, RATE_25, VideoSound::None);
    }

    // Whether the bar follows playback: within a second a position report moves it there.
    bool Follows() {
        screen.moves.clear();
        Seconds(1);
        return !screen.moves.empty() && screen.slider.value() == manager->GetCurrentTime();
    }

    SeekBarController* seekBar = nullptr;
    Screen screen;
};

TEST_F(SeekBarControllerTest, ReleasingSeeksToTheSlidersValueAndTheBarHoldsStillFor2sAfterTheSeek) {
    seekBar->OnPointerDown();
    screen.slider.value(0.5f);
    seekBar->OnPointerUp();
    EXPECT_EQ(video->Frame(), 50);
    ASSERT_TRUE(WaitForSeekCompleted());

    // Position reports come once a second meanwhile; none of them moves the bar.
    Frames(119);
    EXPECT_TRUE(screen.moves.empty());
    EXPECT_EQ(screen.slider.value(), 0.5f);
    Frames(1);
    EXPECT_TRUE(Follows());
}

TEST_F(SeekBarControllerTest, ReleasingWithoutADragSeeksToTheValueTheSliderHas) {
    screen.slider.value(0.25f);
    seekBar->OnPointerUp();
    EXPECT_EQ(video->Frame(), 25);
}

TEST_F(SeekBarControllerTest, AReleaseDuringAnEarlierSeekIsIgnoredAndTheBarFollows2sAfterThatSeek) {
    manager->SeekForward();
    const auto target = video->Frame();
    seekBar->OnPointerDown();
    screen.slider.value(0.9f);
    seekBar->OnPointerUp();
    EXPECT_EQ(video->Frame(), target);
    ASSERT_TRUE(WaitForSeekCompleted());
    screen.moves.clear();
    Frames(119);
    EXPECT_TRUE(screen.moves.empty());
    Frames(1);
    EXPECT_TRUE(Follows());
}

TEST_F(SeekBarControllerTest, AThreeSecondSeekWhileFollowingMovesTheBarAtOnce) {
    Seconds(0.5);
    const auto from = video->Frame();
    screen.moves.clear();
    manager->SeekForward();
    ASSERT_EQ(screen.moves.size(), 1u);
    EXPECT_FLOAT_EQ(screen.moves[0], static_cast<float>(from + 75) / 100);
}

TEST_F(SeekBarControllerTest, ANewVideoOrBeingEnabledAgainEndsTheHold) {
    seekBar->OnPointerDown();
    manager->SetVideoPath(Video().string());
    // The start of the new video alone lets the bar follow: the seek asked now reports at once.
    manager->SeekForward();
    EXPECT_FALSE(screen.moves.empty());

    seekBar->OnPointerDown();
    seekBar->gameObject()->SetActive(false);
    seekBar->gameObject()->SetActive(true);
    EXPECT_TRUE(Follows());
}

}  // namespace
