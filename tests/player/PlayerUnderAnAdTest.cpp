// The player wrapper while a full-screen ad is up, in the whole app with real videos.
#include <gtest/gtest.h>

#include <cstdint>

#include "config/AppConstants.h"
#include "engine/core/Trace.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Label.h"
#include "tests/screentime/ScreenTimeFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

class PlayerUnderAnAdTest : public kesto::testing::ScreenTimeFixture {
protected:
    void Play(int item) {
        Playlist* playlist = ThePlaylist();
        playlist->OnMediaClicked(playlist->videoThumbnails[static_cast<std::size_t>(item)]);
    }
    static std::int64_t FrameOf(const Trace::Json& event) { return event["frame"].get<std::int64_t>(); }
};

}  // namespace

// A play that is given the interstitial stops the video that plays (a rewind to frame 0, answered
// on the decoding thread a frame or more later) and puts the ad up in the same frame, so the
// rewind's completion always arrives under the ad. It must start nothing there: the video behind
// the ad would be heard and would run on unseen.
TEST_F(PlayerUnderAnAdTest, TheRewindOfTheStopForAnInterstitialCompletesUnderItAndStartsNothing) {
    // The second session: the third play is given the interstitial.
    Preferences::SetInt(AppConstants::SESSIONCOUNTER, 1);
    StartApp();
    Script("wait 3");
    Play(0);
    Script("until video op=prepared timeout 20\nkey back\nwait 0.5");
    Play(0);
    Script("until video op=prepared timeout 20\nwait 1");

    Play(2);
    const auto shown = Trace::Find("ads", {{"kind", "interstitial"}, {"op", "show"}});
    ASSERT_EQ(shown.size(), 1u) << "the ad is up in the frame of the stop";
    Script("until video op=seek_completed timeout 5\nwait 2");
    const auto completed = Trace::Find("video", {{"op", "seek_completed"}});
    ASSERT_FALSE(completed.empty());
    EXPECT_GE(FrameOf(completed.back()), FrameOf(shown[0])) << "the completion came under the ad";
    EXPECT_TRUE(Trace::Find("ads", {{"kind", "interstitial"}, {"op", "close"}}).empty());
    for (const auto& play : Trace::Find("video", {{"op", "play"}})) {
        EXPECT_LT(FrameOf(play), FrameOf(shown[0])) << "a video started under the ad: " << play.dump();
    }
    const auto last = Trace::Find("video").back();
    Script("wait 1");
    EXPECT_EQ(Trace::Find("video").back()["video_frame"], last["video_frame"]) << "the stopped video stays still";

    // After the close the next video starts, once.
    Script("tap AdScreen/FullScreen/Close\nuntil video op=prepared timeout 5\nwait 1");
    const auto closed = Trace::Find("ads", {{"kind", "interstitial"}, {"op", "close"}});
    ASSERT_EQ(closed.size(), 1u);
    std::size_t playsAfterClose = 0;
    for (const auto& play : Trace::Find("video", {{"op", "play"}}))
        playsAfterClose += FrameOf(play) >= FrameOf(closed[0]);
    EXPECT_EQ(playsAfterClose, 1u);
}
