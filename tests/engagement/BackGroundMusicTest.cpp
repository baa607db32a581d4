/*
 * Starts the whole app and follows the background music through scene loads, a restart and the
 * user's music switch. State is read from the audio source for volume, position and playing, and
 * from the trace for the order of music operations. The source's position moves with the frame
 * clock, so the tests advance time and compare positions to tell playing from paused.
 */
#include "engagement/BackGroundMusic.h"

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/store/Preferences.h"
#include "tests/engagement/AppAudioFixture.h"

using namespace kesto;
using kesto::engine::Trace;

namespace {

class BackGroundMusicTest : public kesto::testing::AppAudioFixture {
protected:
    // Looked up on every call, because Restart and StartApp can leave a different instance behind.
    static engine::AudioSourceComponent* Source() { return BackGroundMusic::instance()->bgMusicSource; }

    static std::vector<std::string> MusicOps() {
        std::vector<std::string> ops;
        for (const auto& event : Trace::Find("music")) ops.push_back(event["op"]);
        return ops;
    }
};

TEST_F(BackGroundMusicTest, AFreshInstallLoopsTheTrackAtTheCatalogueVolumeAcrossSceneLoads) {
    StartApp();
    ASSERT_NE(BackGroundMusic::instance(), nullptr);
    ASSERT_NE(Source()->Clip(), nullptr);
    EXPECT_EQ(Source()->Clip()->Name(), "BG");
    EXPECT_TRUE(Source()->IsLooping());
    EXPECT_TRUE(Source()->IsPlaying());
    EXPECT_FLOAT_EQ(Source()->Volume(), 0.5f);
    EXPECT_EQ(MusicOps(), (std::vector<std::string>{"play", "volume"}));

    // Every load of the catalogue scene sets the volume again; the music goes on meanwhile.
    Source()->SetVolume(1);
    ReloadCatalogue();
    EXPECT_FLOAT_EQ(Source()->Volume(), 0.5f);
    EXPECT_TRUE(Source()->IsPlaying());
    EXPECT_EQ(RootsNamed("BackGroundMusic"), 1);
}

TEST_F(BackGroundMusicTest, WithTheSwitchOffAtStartItNeverStartsAndTheSwitchStartsPausesAndResumesIt) {
    StartApp();
    Settings()->SetBGMusicVal(false);
    // The switch is turned off before the restart, so the second start has to find the saved
    // setting; clearing the trace then removes the first run's operations.
    Restart();
    Trace::ClearRecorded();
    StartApp();
    EXPECT_FALSE(Source()->IsPlaying());
    Seconds(1);
    // A position of 0 tells music that never started from music that was started and then paused.
    EXPECT_EQ(Source()->Time(), 0);

    Settings()->SetBGMusicVal(true);
    EXPECT_TRUE(Source()->IsPlaying());
    Seconds(1);
    Settings()->SetBGMusicVal(false);
    EXPECT_FALSE(Source()->IsPlaying());
    const double pausedAt = Source()->Time();
    EXPECT_GT(pausedAt, 0);
    Seconds(1);
    EXPECT_EQ(Source()->Time(), pausedAt);

    // On again: it goes on from where it was paused.
    Settings()->SetBGMusicVal(true);
    EXPECT_TRUE(Source()->IsPlaying());
    Seconds(1);
    EXPECT_GT(Source()->Time(), pausedAt);
    EXPECT_TRUE(Settings()->GetBGMusicVal());
    // The leading volume has no play before it, unlike a start with the switch on.
    EXPECT_EQ(MusicOps(), (std::vector<std::string>{"volume", "play", "pause", "play"}));
}

}  // namespace
