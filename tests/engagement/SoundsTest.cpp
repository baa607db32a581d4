/*
 * Plays sound effects in the started app and checks which clips are reported, how a new effect
 * treats the one before it, and what a scene load does to the audio source. Effects go through one
 * source that belongs to the catalogue scene, so it is fetched again after a reload. A second
 * fixture points the resources at a small folder of its own to show what happens when a clip is
 * missing.
 */
#include "engagement/Sounds.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Trace.h"
#include "engine/store/Resources.h"
#include "tests/engagement/AppAudioFixture.h"
#include "tests/support/TempFolder.h"

using namespace kesto;
using kesto::engine::Trace;

namespace {

class SoundsTest : public kesto::testing::AppAudioFixture {
protected:
    static Sounds* Effects() { return Master::instance()->sounds(); }

    static std::vector<std::string> PlayedClips() {
        std::vector<std::string> clips;
        for (const auto& event : Trace::Find("sound")) clips.push_back(event["clip"]);
        return clips;
    }
};

TEST_F(SoundsTest, EveryIdentifierPlaysItsOwnClipWhileSoundsAreOnAndNoneWhileOff) {
    StartApp();
    ASSERT_NE(Effects()->EffectSource(), nullptr);
    EXPECT_EQ(RootsNamed("AudioSource"), 1);
    std::vector<std::string> names;
    // The values 0 to 12 are cast to the enumeration, giving thirteen identifiers whose text is
    // also the expected clip name.
    for (int value = 0; value <= 12; ++value) {
        const auto clip = static_cast<SoundClips>(value);
        names.emplace_back(ToString(clip));
        Effects()->PlayAudio(clip);
        ASSERT_NE(Effects()->LastPlayedClip(), nullptr);
        EXPECT_EQ(Effects()->LastPlayedClip()->Name(), ToString(clip));
    }
    EXPECT_EQ(PlayedClips(), names);

    // The switch is read on every call.
    Settings()->SetSoundsVal(false);
    Trace::ClearRecorded();
    // Ends the last effect of the loop above, which could otherwise still be playing and hide
    // whether the muted calls started anything.
    Effects()->EffectSource()->Stop();
    for (int value = 0; value <= 12; ++value) Effects()->PlayAudio(static_cast<SoundClips>(value));
    EXPECT_TRUE(PlayedClips().empty());
    EXPECT_FALSE(Effects()->EffectSource()->IsPlaying());
}

TEST_F(SoundsTest, ANewEffectCutsOffTheOnePlaying) {
    StartApp();
    // The catalogue scene starts: in the first session the player screen says its welcome.
    Frames(1);
    Trace::ClearRecorded();
    auto* source = Effects()->EffectSource();
    Effects()->PlayAudio(SoundClips::WELCOME);
    Frames(1);
    ASSERT_TRUE(source->IsPlaying());
    Effects()->PlayAudio(SoundClips::PLOP);
    // One effect is left instead of two, so PLOP replaced WELCOME and was not mixed over it.
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_EQ(Effects()->LastPlayedClip()->Name(), "PLOP");
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"WELCOME", "PLOP"}));
}

TEST_F(SoundsTest, EachCatalogueLoadMakesAFreshSourceInThatScene) {
    StartApp();
    // Kept as a life handle because the source is destroyed by the reload, after which a plain
    // pointer to it could not be asked anything.
    const auto firstLife = Effects()->EffectSource()->Life();
    ReloadCatalogue();
    EXPECT_FALSE(firstLife->Alive());  // it went with the old scene
    auto* second = Effects()->EffectSource();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RootsNamed("AudioSource"), 1);
    Effects()->PlayAudio(SoundClips::CLOSE);
    EXPECT_EQ(second->OneShotCount(), 1);
}

// Resources of a made-up app: a clip for PLOP, one named "close" (lower case), the music.
class SoundsWithOwnClipsTest : public SoundsTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        SoundsTest::SetUp();
        // Read before SetRoot below changes it, since the clips are copied from there.
        const auto built = engine::Resources::Root();
        fs::create_directories(assets / "AudioClips");
        fs::create_directories(assets / "audioclips");
        fs::copy_file(built / "AudioClips/PLOP.wav", assets / "AudioClips/PLOP.wav");
        // Stored in lower case, so a lookup for CLOSE finds no clip of exactly that name.
        fs::copy_file(built / "AudioClips/CLOSE.wav", assets / "AudioClips/close.wav");
        fs::copy_file(built / "audioclips/BG.ogg", assets / "audioclips/BG.ogg");
        engine::Resources::SetRoot(assets.Path());
    }
    void TearDown() override {
        // The root is shared by the whole process, so it is put back before later tests load their
        // resources.
        engine::Resources::UseDefaultRoot();
        SoundsTest::TearDown();
    }
    kesto::testing::TempFolder assets;
};

TEST_F(SoundsWithOwnClipsTest, AnEffectWithoutItsExactlyNamedClipPlaysAndReportsNothing) {
    StartApp();
    // Start-up may have logged lines of its own, so the count is compared with this one and not
    // with zero.
    const auto logLines = Trace::Find("log").size();
    Effects()->PlayAudio(SoundClips::CLOSE);
    Effects()->PlayAudio(SoundClips::WELCOME);
    EXPECT_TRUE(PlayedClips().empty());
    EXPECT_FALSE(Effects()->EffectSource()->IsPlaying());
    EXPECT_EQ(Trace::Find("log").size(), logLines);

    // The clip that does exist still plays, so the silence above comes from the missing names and
    // not from a source that plays nothing.
    Effects()->PlayAudio(SoundClips::PLOP);
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{"PLOP"});
}

}  // namespace
