#include "catalogue/Playlist.h"
#include "grownups/SettingsDialog.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Master.h"
#include "catalogue/MediaObject.h"
#include "config/AppGlobalConst.h"
#include "config/SceneDelegates.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/media/AudioMixer.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/Input.h"
#include "engine/platform/Permissions.h"
#include "engine/store/Files.h"
#include "engine/store/Preferences.h"
#include "engine/store/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Ui.h"
#include "player/IPlayer.h"
#include "scenes/CatalogueView.h"
#include "scenes/SceneRegistry.h"
#include "storage/UserSetting.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TestVideos.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::testing::TestHttpServer;
using kesto::testing::TestPictures;
using kesto::testing::TestVideos;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The player as the playlist sees it: records what it is told; the test ends videos by hand.
class RecordingPlayer : public Component, public IPlayer {
public:
    // One entry is added for each path the playlist hands over, so the size counts the videos
    // started and the last entry is the latest.
    void SetVideoPath(const std::string& path) override { paths.push_back(path); }
    void Play() override {}
    void Pause() override {}
    void Stop() override { ++stops; }
    bool IsVideoPlaying() override { return false; }
    // Kept rather than called: a test invokes it to pretend that the video has played to its end.
    void SetMediaEndReached(std::function<void()> onEndReached) override { endReached = std::move(onEndReached); }
    std::string CurrentTotalTime() override { return {}; }
    void SetCurrentTime(std::function<void(const std::string&)>) override {}
    void SeekForward() override {}
    void SeekBack() override {}
    void SetPlayerStartedAction(std::function<void()>) override {}
    void SetPrepared(std::function<void()>) override {}
    void SetPlaybackFailed(std::function<void(const std::string&, const std::string&)> onFailed) override {
        failed = std::move(onFailed);
    }

    std::vector<std::string> paths;
    std::function<void(const std::string&, const std::string&)> failed;
    int stops = 0;
    std::function<void()> endReached;
};

// A real small video: only bytes that open as a video are stored by a download.
std::vector<std::uint8_t> VideoBytes() {
    return TestVideos::Bytes(
        TestVideos::Video(kesto::testing::VideoContainer::Mp4H264, {25, 1}, kesto::testing::VideoSound::None));
}

// One catalogue row. An empty framesPath gives the item no animation pictures; name serves as
// title, download name and thumbnail name alike.
struct Entry {
    std::string name;
    std::string url;
    std::string framesPath = "";
    std::string colour = "#FFCC00";
};

// The app started as main() does, over a catalogue written into a temporary assets folder and a
// content server on loopback. The catalogue scene carries a recording player.
class PlaylistTest : public kesto::testing::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(server.Start());
        // The built-in sound effects come along, so the sounds the catalogue plays are heard.
        fs::copy(fs::path(KESTO_SOURCE_DIR) / "assets" / "AudioClips", assets / "AudioClips");
        // Has to happen before StartApp, so that the scene finds the temporary catalogue and not
        // the shipped one.
        Resources::SetRoot(assets.Path());
        // No audible output is needed, because tests observe sounds through the "sound" events in
        // the trace.
        engine::AudioMixer::Init(engine::AudioOutput::Silent);
    }

    void TearDown() override {
        // Transfers are stopped while the app still stands, since their callbacks reach into it.
        WebRequestManager::Shutdown();
        Resources::UseDefaultRoot();
        AppFixture::TearDown();
        engine::AudioMixer::Shutdown();
    }

    void WriteCatalogue(const std::vector<Entry>& entries, bool slider = true) {
        Json list = Json::array();
        for (const auto& e : entries) {
            list.push_back({{"mediaDownloadableUrl", e.url},
                            {"mediaName", e.name},
                            {"fileDownloadName", e.name},
                            {"thumbnailPath", "thumbs/" + e.name},
                            {"colorCodeForThumbBG", e.colour},
                            {"mediaAnimationSpritesPath", e.framesPath}});
        }
        ASSERT_TRUE(TestPictures::WriteText(assets / "thumbnaildata.json",
                                            Json{{"mediaButtonInfo", list}, {"shouldShowSlider", slider}}.dump()));
    }

    // A video stored as if downloaded earlier.
    void Store(const std::string& name, const std::string& ext, const std::string& bytes = "video") {
        // Succeeds when the folder is already there, so one item can be given both an .mp4 and a
        // .webm.
        fs::create_directories(dataDir / "PlayLocalFolder" / name);
        // The default content is no real video. That is enough where the recording player only
        // notes the path, but a test using the real player cares about the bytes.
        ASSERT_TRUE(TestPictures::WriteText(dataDir / "PlayLocalFolder" / name / (name + ext), bytes));
    }

    // Starts the app and, unless asked not to, waits until every item has popped in and can be
    // touched.
    enum class Scene { RecordingPlayer, RealPlayer };
    void StartApp(bool waitForPopIn = true, Scene scene = Scene::RecordingPlayer) {
        // A fixed screen keeps the layout the same on each run, and with it the spots that Press
        // touches and the cards that are in view.
        Application::SetScreen(1280, 720, 96);
        Input::Reset();
        Ui::Install();
        scenes::RegisterScenes();
        if (scene == Scene::RecordingPlayer) {
            // Registered after RegisterScenes, so that this builder takes the place of the regular
            // catalogue scene under the same name.
            SceneManager::Register(SceneDelegates::MAIN_SCENE, [] {
                auto* playerObject = GameObject::Create("Player");
                playerObject->AddComponent<RecordingPlayer>();
                scenes::BuildCatalogueScene(playerObject, scenes::PlayerScreen::Absent);
            });
        }
        SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(2);
        // Turns a url such as "v/a.mp4" into a request for /v/a.mp4 on the loopback server. It is
        // set before any item is pressed.
        AppGlobalConst::SetCDN_PATH(server.Url("/"));
        // Longer than the pop-in of a long row: nine items are done after about 2.1 seconds in the
        // pop-in test below.
        if (waitForPopIn) Seconds(2.5);
    }

    // Acts like quitting and opening the app again. The catalogue and the stored videos stay, so
    // the new session sees the same items as playable.
    void NextSession() {
        WebRequestManager::Shutdown();
        Restart();
        StartApp();
    }

    // Finds the item by its position in the catalogue, counted from 0, and gives null when there
    // is none. The lookup is repeated on each call because a restart replaces the objects.
    static MediaObject* Item(int i) {
        auto* object = World::FindByPath("Rhyme/Canvas/Catalogue/Content/Item[" + std::to_string(i) + "]");
        return object ? object->GetComponent<MediaObject>() : nullptr;
    }
    static Playlist* List() { return World::FindByPath("Rhyme/Playlist")->GetComponent<Playlist>(); }
    // Works only in the scene with the recording player; there is no null check, so a call in the
    // real-player scene must be avoided.
    static RecordingPlayer* Player() { return World::FindByPath("Rhyme/Player")->GetComponent<RecordingPlayer>(); }

    // A finger on the item: the press is what the item reacts to.
    static void Press(int i) {
        // Aims at the centre of the item: with x 100 and width 200 the finger lands at 200. The
        // item has to be on screen, or the touch misses it.
        const Rect r = Item(i)->gameObject()->GetComponent<RectTransform>()->WorldRect();
        Input::QueuePointerDown(r.x + r.width / 2, r.y + r.height / 2);
        Input::QueuePointerUp(r.x + r.width / 2, r.y + r.height / 2);
        // The touch is only queued above; frames must run before the playlist has reacted.
        Frames(2);
    }

    // Counts the requests recorded so far, so the number is cumulative over the plays of a test.
    static std::size_t Interstitials() { return Trace::Find("ads", {{"op", "interstitial"}}).size(); }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> texts;
        for (const auto& e : Trace::Find("toast")) texts.push_back(e["text"]);
        return texts;
    }

    kesto::testing::TempFolder assets;
    TestHttpServer server;
};

}  // namespace

TEST_F(PlaylistTest, ItemStatusAndExtensionFollowTheStoredFiles) {
    struct Case {
        const char* name;
        const char* url;
        std::vector<const char*> stored;
        MediaStatus status;
        const char* extension;
    };
    // Stored files outrank the url: with both present .webm wins, although the url says .mp4. With
    // nothing stored, only a url ending in exactly .mp4 gives .mp4; .MP4, .mkv and a missing
    // extension all fall back to .webm, and the dot in "v.d/nodot" belongs to the folder.
    const std::vector<Case> cases = {
        {"both", "v/both.mp4", {".webm", ".mp4"}, MediaStatus::PLAY, ".webm"},
        {"mp4only", "v/mp4only.webm", {".mp4"}, MediaStatus::PLAY, ".mp4"},
        {"webmonly", "v/webmonly.mp4", {".webm"}, MediaStatus::PLAY, ".webm"},
        {"newmp4", "v/newmp4.mp4", {}, MediaStatus::DOWNLOAD, ".mp4"},
        {"upper", "v/upper.MP4", {}, MediaStatus::DOWNLOAD, ".webm"},
        {"mkv", "v/mkv.mkv", {}, MediaStatus::DOWNLOAD, ".webm"},
        {"nodot", "v.d/nodot", {}, MediaStatus::DOWNLOAD, ".webm"},
    };
    std::vector<Entry> entries;
    for (const auto& c : cases) {
        entries.push_back({c.name, c.url});
        for (const char* ext : c.stored) Store(c.name, ext);
    }
    WriteCatalogue(entries);
    StartApp();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        MediaObject* item = Item(static_cast<int>(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->GetMediaName(), cases[i].name);
        EXPECT_EQ(item->GetMediaStatus(), cases[i].status) << cases[i].name;
        EXPECT_EQ(item->GetMediaExtension(), cases[i].extension) << cases[i].name;
        // Exactly one of the two icons may show, so both are checked against the same flag.
        const bool stored = cases[i].status == MediaStatus::PLAY;
        EXPECT_EQ(item->playImage->gameObject()->activeSelf(), stored) << cases[i].name;
        EXPECT_EQ(item->download_image->gameObject()->activeSelf(), !stored) << cases[i].name;
        EXPECT_FALSE(item->downloadProgressObject->activeSelf());
    }
    EXPECT_EQ(Trace::Find("media", {{"name", "both"}, {"status", "PLAY"}}).size(), 1u);
    EXPECT_EQ(Trace::Find("media", {{"name", "mkv"}, {"status", "DOWNLOAD"}}).size(), 1u);
}

TEST_F(PlaylistTest, IconsFollowARemovedFileOnPauseAndResume) {
    WriteCatalogue({{"A", "a.mp4"}, {"B", "b.mp4"}});
    Store("A", ".mp4");
    Store("B", ".mp4");
    StartApp();
    ASSERT_TRUE(Item(0)->playImage->gameObject()->activeSelf());

    fs::remove(dataDir / "PlayLocalFolder" / "A" / "A.mp4");
    Engine::SetPaused(true);
    // Removed while the app rests, in the same frame: the resume must not answer from what the
    // pause saw.
    fs::remove(dataDir / "PlayLocalFolder" / "B" / "B.mp4");
    EXPECT_TRUE(Item(1)->playImage->gameObject()->activeSelf());
    Engine::SetPaused(false);
    Frames(1);

    for (int i : {0, 1}) {
        EXPECT_FALSE(Item(i)->playImage->gameObject()->activeSelf()) << i;
        EXPECT_TRUE(Item(i)->download_image->gameObject()->activeSelf()) << i;
    }
    // The status is the playlist's business; only the icons follow the file.
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::PLAY);
}

TEST_F(PlaylistTest, ProgressShowsTheWholePercentAndFillsTheRing) {
    WriteCatalogue({{"A", "a.mp4"}});
    StartApp();
    struct Case {
        float progress;
        const char* text;
    };
    // The percentage is cut, not rounded: 0.237 reads 23 and 0.999 reads 99, so 100 appears only
    // at a full 1. The ring takes the unrounded fraction.
    for (const Case& c : {Case{0.0f, "0 %"}, Case{0.237f, "23 %"}, Case{0.999f, "99 %"}, Case{1.0f, "100 %"}}) {
        Item(0)->DownloadProgress(c.progress);
        EXPECT_EQ(Item(0)->downloadProgressPercentageText->text, c.text);
        EXPECT_FLOAT_EQ(Item(0)->downloadProgressRingImage->fillAmount, c.progress);
        EXPECT_TRUE(Item(0)->downloadProgressObject->activeSelf());
        EXPECT_FALSE(Item(0)->download_image->gameObject()->activeSelf());
    }
    // Reporting progress changes only the display; the status stays as it was because no download
    // was started here.
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);
}

// A server that sends no length gives no percentage: the label shows what has arrived and the
// ring keeps turning.
TEST_F(PlaylistTest, ProgressWithoutALengthShowsTheBytesReceived) {
    WriteCatalogue({{"A", "v/a.mp4"}});
    StartApp();
    struct Case {
        std::uint64_t bytes;
        const char* text;
        float fill;
    };
    for (const Case& c : {Case{0, "0 kB", 0.0f}, Case{850'400, "850 kB", 0.2126f},
                          Case{3'456'789, "3.4 MB", 0.86419725f}, Case{12'000'000, "12.0 MB", 0.0f}}) {
        Item(0)->DownloadReceived(c.bytes);
        EXPECT_EQ(Item(0)->downloadProgressPercentageText->text, c.text);
        EXPECT_NEAR(Item(0)->downloadProgressRingImage->fillAmount, c.fill, 1e-4);
        EXPECT_TRUE(Item(0)->downloadProgressObject->activeSelf());
    }

    server.SetSlowPace(4 * 1024, std::chrono::milliseconds(5));
    server.AddFile("/v/a.mp4", VideoBytes(), TestHttpServer::Mode::Chunked);
    Press(0);
    std::vector<std::string> labels;
    ASSERT_TRUE(FramesUntil([&] {
        labels.push_back(Item(0)->downloadProgressPercentageText->text);
        return Item(0)->GetMediaStatus() == MediaStatus::PLAY;
    }));
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const std::string& l) { return l.ends_with(" kB") && l != "0 kB"; }));
    for (const auto& label : labels) EXPECT_EQ(label.find('%'), std::string::npos) << label;
}

TEST_F(PlaylistTest, FramesPlayOnceThenLoopFromTheSecond) {
    fs::create_directories(assets / "frames" / "A");
    for (int f = 0; f < 3; ++f) {
        // The frame number is coded in the red channel as 0, 100 and 200, which shown() below
        // divides by 100 to get 0, 1 and 2 back.
        const auto frame = TestPictures::Solid(4, 4, static_cast<std::uint8_t>(f * 100), 0, 0);
        ASSERT_TRUE(TestPictures::WriteBytes(assets / "frames" / "A" / ("0" + std::to_string(f) + ".png"),
                                             TestPictures::Png(frame)));
    }
    fs::create_directories(assets / "frames" / "B");
    WriteCatalogue({{"A", "a.mp4", "frames/A"}, {"B", "b.mp4", "frames/B"}});
    // The wait for the pop-in is skipped, because the animation would already have moved on by the
    // time of the first sample.
    StartApp(false);
    MediaObject* item = Item(0);
    // Which frame the thumbnail shows, by the red of its first pixel.
    auto shown = [&] {
        const auto& sprite = item->thumbnailImage->sprite;
        // Gives -1 while there is no picture, which cannot be mistaken for a frame number.
        return sprite && sprite->texture ? sprite->texture->Pixel(0, 0)[0] / 100 : -1;
    };
    std::vector<int> seen;
    for (int step = 0; step < 7; ++step) {
        // Each sample is 0.3 seconds after the last and sees the next frame. After 0, 1, 2 the
        // loop returns to frame 1, so frame 0 is shown once only.
        Seconds(0.3);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 1, 2, 1, 2}));
    EXPECT_FALSE(Item(1)->IsAnimating());  // an empty folder: no frames

    List()->ToggleMediaAnimations(false);
    // Switched off, the thumbnail holds the frame it had reached, which was 2 in the last sample.
    Seconds(1);
    EXPECT_EQ(shown(), 2);
    // Switched on again, the animation starts over at frame 0, the one that the loop itself skips.
    List()->ToggleMediaAnimations(true);
    Seconds(0.3);
    EXPECT_EQ(shown(), 0);
}

TEST_F(PlaylistTest, ThreeItemsPopInHalfASecondApart) {
    WriteCatalogue({{"A", "a.mp4"}, {"B", "b.mp4"}, {"C", "c.mp4"}});
    StartApp(false);
    auto* scroll = World::FindByPath("Rhyme/Canvas/Catalogue")->GetComponent<ScrollView>();
    // Three items half a second apart need about one second, so all three sounds have been made
    // but the last item is still growing.
    Seconds(1.2);
    const auto plops = Trace::Find("sound", {{"clip", "PLOP"}});
    ASSERT_EQ(plops.size(), 3u);
    EXPECT_NEAR(plops[1]["t"].get<double>() - plops[0]["t"].get<double>(), 0.5, 1e-6);
    EXPECT_NEAR(plops[2]["t"].get<double>() - plops[1]["t"].get<double>(), 0.5, 1e-6);
    // The row cannot be scrolled before the last item has finished popping in.
    EXPECT_FALSE(scroll->enabled());
    Seconds(0.5);
    EXPECT_TRUE(scroll->enabled());
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Item(i)->gameObject()->transform.scale.x, 1.0f) << i;
}

TEST_F(PlaylistTest, NineItemsPopInFourOneByOneAndTheRestTogether) {
    std::vector<Entry> entries;
    for (int i = 0; i < 9; ++i) entries.push_back({"V" + std::to_string(i), "v.mp4"});
    WriteCatalogue(entries);
    StartApp(false);
    // The fourth sound comes 1.5 seconds after the first, so at 1.6 seconds four have been heard
    // and items 4 to 8 are still at scale 0.
    Seconds(1.6);
    ASSERT_EQ(Trace::Find("sound", {{"clip", "PLOP"}}).size(), 4u);
    for (int i = 4; i < 9; ++i) EXPECT_FLOAT_EQ(Item(i)->gameObject()->transform.scale.x, 0.0f) << i;
    Seconds(0.5);
    // Still four sounds: the remaining five items appear together and in silence.
    EXPECT_EQ(Trace::Find("sound", {{"clip", "PLOP"}}).size(), 4u);
    for (int i = 4; i < 9; ++i) EXPECT_FLOAT_EQ(Item(i)->gameObject()->transform.scale.x, 1.0f) << i;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Item(i)->gameObject()->transform.scale.x, 1.0f, 1e-4) << i;
    EXPECT_TRUE(World::FindByPath("Rhyme/Canvas/Catalogue")->GetComponent<ScrollView>()->enabled());
}

TEST_F(PlaylistTest, FirstSessionNeverAsksForAnInterstitial) {
    WriteCatalogue({{"A", "a.mp4"}});
    Store("A", ".mp4");
    StartApp();
    // Each press on the one stored item counts as a play, so ten of them go well past the third
    // play, where a second session would ask.
    for (int play = 0; play < 10; ++play) Press(0);
    EXPECT_EQ(Player()->paths.size(), 10u);
    EXPECT_EQ(Interstitials(), 0u);
}

TEST_F(PlaylistTest, SecondSessionAsksOnTheThirdPlayAndEverySecondPlayAfter) {
    WriteCatalogue({{"A", "a.mp4"}});
    Store("A", ".mp4");
    StartApp();
    // No interstitial network is listed, so no ad is ever ready and every play starts at once.
    engine::RemoteSettings::SetValuesForTest({{"INTERESTIAL_NETWORKS_KEY", ""}});
    // The first session never asks, so the counting can only be seen after a restart.
    NextSession();
    std::vector<std::size_t> asked;
    for (int play = 1; play <= 7; ++play) {
        Press(0);
        // Holds the running total after each play. Requests fall on plays 3, 5 and 7, which gives
        // 0, 0, 1, 1, 2, 2, 3.
        asked.push_back(Interstitials());
    }
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(Player()->paths.size(), 7u);
    EXPECT_EQ(Player()->paths.back(), (dataDir / "PlayLocalFolder" / "A" / "A.mp4").string());
}

TEST_F(PlaylistTest, NextAndPreviousSkipWhatIsNotStored) {
    WriteCatalogue({{"A", "a.mp4"}, {"B", "b.mp4"}, {"C", "c.mp4"}, {"D", "d.mp4"}});
    Store("A", ".mp4");
    Store("C", ".mp4");
    Store("D", ".webm");
    StartApp();
    Playlist* list = List();

    Press(0);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::PLAYING);
    // B is not stored, so the search passes over it to C. Backwards from A it wraps round to the
    // end of the list and finds D.
    EXPECT_EQ(list->GetNextMedia(), Item(2));
    EXPECT_EQ(list->GetPreviousMedia(), Item(3));
    list->OnMediaClicked(list->GetNextMedia());
    // Starting C takes the PLAYING status away from A, so at most one of the two is marked as
    // playing.
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_EQ(list->GetNextMedia(), Item(3));
    list->OnMediaClicked(list->GetNextMedia());
    // From the last item the search wraps to the front.
    EXPECT_EQ(list->GetNextMedia(), Item(0));
    EXPECT_EQ(Player()->paths.back(), (dataDir / "PlayLocalFolder" / "D" / "D.webm").string());
}

TEST_F(PlaylistTest, WithOneStoredVideoAutoplayStartsItAgain) {
    WriteCatalogue({{"A", "a.mp4"}, {"B", "b.mp4"}});
    Store("A", ".mp4");
    StartApp();
    Press(0);
    // The search goes all the way round the list and ends at the item it began with, since B is
    // not stored.
    EXPECT_EQ(List()->GetNextMedia(), Item(0));
    EXPECT_EQ(List()->GetPreviousMedia(), Item(0));

    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(Player()->endReached);
    Player()->endReached();
    EXPECT_EQ(Player()->paths.size(), 2u);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::PLAY);  // the same item played again
    EXPECT_EQ(Trace::Find("analytics", {{"name", "video_end"}, {"param", "Ended"}, {"value", "A"}}).size(), 1u);

    // With autoplay off the end of a video starts nothing, so the number of paths stays at 2.
    Master::instance()->usersettings()->SetAutoPlayVal(false);
    Player()->endReached();
    EXPECT_EQ(Player()->paths.size(), 2u);
}

TEST_F(PlaylistTest, ATapWhileDownloadingStartsNothing) {
    WriteCatalogue({{"A", "videos/a.mp4"}});
    // Slows the transfer so that it is still running when the second press comes a few frames
    // later.
    server.SetSlowPace(16 * 1024, std::chrono::milliseconds(20));
    server.AddFile("/videos/a.mp4", VideoBytes(), TestHttpServer::Mode::Slow);
    StartApp();

    Press(0);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    EXPECT_TRUE(Item(0)->downloadProgressObject->activeSelf());
    Press(0);
    // The second toast answers the second press and shows that the tap was noticed, though it
    // started no new request.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Downloading Video !!", "Video Download In Progress !!"}));

    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::PLAY; }));
    EXPECT_EQ(server.RequestCount("/videos/a.mp4"), 1);
    EXPECT_TRUE(fs::exists(dataDir / "PlayLocalFolder" / "A" / "A.mp4"));
    EXPECT_TRUE(Item(0)->playImage->gameObject()->activeSelf());
    EXPECT_FALSE(Item(0)->downloadProgressObject->activeSelf());
    // A finished download only makes the item playable; the video does not start by itself.
    EXPECT_TRUE(Player()->paths.empty());
}

TEST_F(PlaylistTest, AutoDownloadFetchesTheMissingVideosOneAfterAnother) {
    // B and E are missing while A and C are stored, so the automatic step after B has to pass over
    // C to reach E.
    WriteCatalogue({{"A", "v/a.mp4"}, {"B", "v/b.mp4"}, {"C", "v/c.mp4"}, {"E", "v/e.webm"}});
    Store("A", ".mp4");
    Store("C", ".mp4");
    server.AddFile("/v/b.mp4", VideoBytes());
    // These are MP4 bytes behind a .webm address. The stored file is named after the url, not
    // after its content.
    server.AddFile("/v/e.webm", VideoBytes());
    StartApp();
    AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED = true;

    Press(1);
    ASSERT_TRUE(FramesUntil([] { return Item(3)->GetMediaStatus() == MediaStatus::PLAY; }));
    // Leaves room for a stray further request, which the exact counts below would reveal.
    Frames(5);
    EXPECT_EQ(server.RequestCount("/v/b.mp4"), 1);
    EXPECT_EQ(server.RequestCount("/v/e.webm"), 1);
    EXPECT_TRUE(fs::exists(dataDir / "PlayLocalFolder" / "E" / "E.webm"));
    // The automatic one says nothing and never passes through DOWNLOADING.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Downloading Video !!"}));
    EXPECT_TRUE(Trace::Find("media", {{"name", "E"}, {"status", "DOWNLOADING"}}).empty());
}

TEST_F(PlaylistTest, AFailedDownloadReturnsTheItemSilently) {
    WriteCatalogue({{"A", "v/a.mp4"}, {"B", "v/b.mp4"}});
    // Only B is on the server, so the request for A is answered with 404. B stands ready to be
    // fetched if a failure were wrongly to set off the automatic download.
    server.AddFile("/v/b.mp4", VideoBytes());
    StartApp();
    AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED = true;

    Press(0);
    // The press moved the item to DOWNLOADING; returning to DOWNLOAD marks the failure. The toast
    // checked below confirms that a download was started at all.
    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::DOWNLOAD; }));
    Frames(5);
    EXPECT_FALSE(fs::exists(dataDir / "PlayLocalFolder" / "A"));
    // One line names what failed and why.
    std::vector<std::string> failures;
    // Other errors may be logged as well; the prefix picks out those of the downloader.
    for (const auto& line : LogLines("error")) {
        if (line.starts_with("[download] ")) failures.push_back(line);
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(server.Url("/v/a.mp4")), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("404"), std::string::npos) << failures[0];
    EXPECT_TRUE(Item(0)->download_image->gameObject()->activeSelf());
    EXPECT_FALSE(Item(0)->downloadProgressObject->activeSelf());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Downloading Video !!"}));
    // Automatic downloads start only after a success.
    EXPECT_EQ(server.RequestCount("/v/b.mp4"), 0);
}

TEST_F(PlaylistTest, ADownloadThatEndsAfterTheSceneReloadedIsStillStored) {
    WriteCatalogue({{"A", "v/a.mp4"}});
    server.SetSlowPace(16 * 1024, std::chrono::milliseconds(20));
    const auto video = VideoBytes();
    server.AddFile("/v/a.mp4", video, TestHttpServer::Mode::Slow);
    StartApp();

    Press(0);
    ASSERT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    // Deleting all videos in the settings reloads the scene like this, with transfers running.
    SceneManager::LoadScene(SceneDelegates::MAIN_SCENE);
    ASSERT_TRUE(FramesUntil([] { return !Trace::Find("download", {{"op", "success"}}).empty(); }));
    const auto file = dataDir / "PlayLocalFolder" / "A" / "A.mp4";
    ASSERT_TRUE(FramesUntil([&] { return fs::exists(file); }));
    EXPECT_EQ(fs::file_size(file), video.size());
    // The new scene listed the videos before this one was stored; its item turns playable
    // when the download ends, so a tap plays it instead of fetching it again.
    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::PLAY; }));
    EXPECT_TRUE(Item(0)->playImage->gameObject()->activeSelf());
}

// "Delete all" while a video downloads: the transfer stops, nothing of it is stored, and the new
// scene shows the item as not stored; a tap then fetches it afresh.
TEST_F(PlaylistTest, DeletingAllVideosStopsTheDownloadsInFlight) {
    WriteCatalogue({{"A", "v/a.mp4"}, {"B", "v/b.mp4"}});
    Store("B", ".mp4");
    // The first answer sends half of the video and holds the rest back, so the transfer is
    // surely in flight when the videos are deleted, however slow the machine.
    server.AddFile("/v/a.mp4", VideoBytes(), TestHttpServer::Mode::Stall);
    StartApp();

    Press(0);
    ASSERT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    // A transfer cancelled before its request went out never reaches the server: wait until it
    // has, or the count of requests below would depend on the threads' timing.
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount("/v/a.mp4") == 1; }));
    auto* dialogs = World::FindByPath("Rhyme/DialogCanvas/Dialogs")->GetComponent<ui::dialogs::Dialogs>();
    dialogs->ShowDialogDirect(ui::dialogs::Dialogs::DialogType::Settings);
    Frames(2);
    auto* settings =
        World::FindByPath("Rhyme/DialogCanvas/Dialogs/SettingsDialog")->GetComponent<ui::dialogs::SettingsDialog>();
    settings->DeleteAllVideos();
    ASSERT_TRUE(FramesUntil([] { return !Trace::Find("download", {{"op", "cancel"}}).empty(); }));
    Seconds(3);
    EXPECT_TRUE(Trace::Find("download", {{"op", "success"}}).empty());
    EXPECT_FALSE(fs::exists(dataDir / "PlayLocalFolder"));
    ASSERT_TRUE(Item(0) && Item(1));
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);
    EXPECT_EQ(Item(1)->GetMediaStatus(), MediaStatus::DOWNLOAD);
    server.AddFile("/v/a.mp4", VideoBytes());
    Press(0);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::PLAY; }));
    // A fresh request, not the cancelled one resumed. The server counts a request when it
    // arrives, so this one was counted before its first byte came back.
    EXPECT_EQ(server.RequestCount("/v/a.mp4"), 2);
}

// A video that could not be stored is refused before anything is fetched: its folder cannot be
// made (a file has its name; a full or read-only data folder fails the same way), or its local
// name would reach outside the storage folder.
TEST_F(PlaylistTest, ADownloadThatCannotBeStoredIsRefusedBeforeTheRequest) {
    WriteCatalogue({{"A", "v/a.mp4"}, {"..", "v/up.mp4"}, {"a/b", "v/ab.mp4"}});
    for (const char* path : {"/v/a.mp4", "/v/up.mp4", "/v/ab.mp4"}) server.AddFile(path, VideoBytes());
    fs::create_directories(dataDir / "PlayLocalFolder");
    ASSERT_TRUE(TestPictures::WriteText(dataDir / "PlayLocalFolder" / "A", "in the way"));
    StartApp();

    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(item);
        const std::size_t linesBefore = LogLines("error").size();
        Press(item);
        Frames(2);
        EXPECT_EQ(Item(item)->GetMediaStatus(), MediaStatus::DOWNLOAD);
        EXPECT_TRUE(Item(item)->download_image->gameObject()->activeSelf());
        std::vector<std::string> failures;
        const auto lines = LogLines("error");
        for (std::size_t i = linesBefore; i < lines.size(); ++i) {
            if (lines[i].starts_with("[download] ")) failures.push_back(lines[i]);
        }
        EXPECT_EQ(failures.size(), 1u) << "one line says why the video was not stored";
        // So the next tap tries again instead of opening a file that is not there.
        Press(item);
        EXPECT_TRUE(Player()->paths.empty());
    }
    EXPECT_TRUE(Trace::Find("download", {{"op", "start"}}).empty());
    for (const char* path : {"/v/a.mp4", "/v/up.mp4", "/v/ab.mp4"}) EXPECT_EQ(server.RequestCount(path), 0) << path;
}

TEST_F(PlaylistTest, AStoredVideoThatCannotBePlayedIsSetAsideAndThePlayerCloses) {
    WriteCatalogue({{"A", "v/a.mp4"}});
    Store("A", ".mp4", "not a video at all");
    server.AddFile("/v/a.mp4", VideoBytes());
    // The real player is needed because it actually opens the file and finds that it is no video.
    StartApp(true, Scene::RealPlayer);

    Press(0);
    ASSERT_TRUE(FramesUntil([] { return !Trace::Find("player", {{"op", "close"}}).empty(); }));
    const auto folder = dataDir / "PlayLocalFolder" / "A";
    EXPECT_FALSE(fs::exists(folder / "A.mp4"));
    // The file is renamed instead of deleted. With A.mp4 gone from its place, the item counts as
    // not stored and offers the download again.
    EXPECT_TRUE(fs::exists(folder / "A.mp4.unplayable"));
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);
    EXPECT_TRUE(Item(0)->download_image->gameObject()->activeSelf());
    std::vector<std::string> reports;
    for (const auto& line : LogLines("error")) {
        if (line.starts_with("Playlist: the stored video ")) reports.push_back(line);
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find((folder / "A.mp4").string()), std::string::npos) << reports[0];

    // The next tap downloads it again.
    Press(0);
    // A count of one shows that the first press went to the player and only this one started a
    // download.
    EXPECT_EQ(Trace::Find("download", {{"op", "start"}}).size(), 1u);
    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::PLAY; }));
    EXPECT_TRUE(fs::exists(folder / "A.mp4"));
}

// The write runs on the file-writing thread: while it is held just before the file takes its name,
// frames go on, the item still counts as downloading and the next automatic download waits.
TEST_F(PlaylistTest, AnItemBecomesPlayableOnlyOnceItsFileIsStored) {
    WriteCatalogue({{"A", "v/a.mp4"}, {"B", "v/b.mp4"}});
    server.AddFile("/v/a.mp4", VideoBytes());
    server.AddFile("/v/b.mp4", VideoBytes());
    StartApp();
    AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED = true;
    // Atomic because the hook sets it on the file-writing thread while the test reads it between
    // frames.
    std::atomic<bool> writing = false;
    std::promise<void> letGo;
    // A shared_future can be copied, which std::function requires of what a lambda captures; a
    // plain future could not be held by value here.
    std::shared_future<void> released = letGo.get_future().share();
    Files::SetWriteHookForTests([&writing, released](WriteStage stage) {
        // exchange returns the old value: the first write to reach the rename gets false and goes
        // on to wait, while later ones get true and pass. Other stages return before touching the
        // flag, so the write of B is not held up.
        if (stage != WriteStage::BeforeRename || writing.exchange(true)) return;
        // The wait has a limit, so a failed assertion that never releases the promise cannot block
        // the writing thread for good.
        released.wait_for(kesto::testing::HANG_GUARD);
    });

    Press(0);
    // From here the bytes are written but the file does not have its final name yet.
    ASSERT_TRUE(FramesUntil([&] { return writing.load(); }));
    Frames(2);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    // The automatic download is tied to the stored file and not to the end of the transfer, so no
    // request for B may have arrived.
    EXPECT_EQ(server.RequestCount("/v/b.mp4"), 0);

    letGo.set_value();
    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::PLAY; }));
    EXPECT_TRUE(fs::exists(dataDir / "PlayLocalFolder" / "A" / "A.mp4"));
    ASSERT_TRUE(FramesUntil([] { return Item(1)->GetMediaStatus() == MediaStatus::PLAY; }));
    // Removed before the flag goes out of scope, since the hook refers to it.
    Files::SetWriteHookForTests({});
}

// The same when the write fails on the file-writing thread; the next automatic download waits
// for a video that was stored.
TEST_F(PlaylistTest, AWriteThatFailsLateIsAFailedDownloadToo) {
    WriteCatalogue({{"A", "v/a.mp4"}, {"B", "v/b.mp4"}});
    server.AddFile("/v/a.mp4", VideoBytes());
    server.AddFile("/v/b.mp4", VideoBytes());
    // A folder where the file should go: the write gets as far as the rename and fails there.
    fs::create_directories(dataDir / "PlayLocalFolder" / "A" / "A.mp4");
    StartApp();
    AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED = true;

    Press(0);
    ASSERT_TRUE(FramesUntil([] { return !Trace::Find("download", {{"op", "fail"}}).empty(); }));
    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::DOWNLOAD; }));
    EXPECT_TRUE(Item(0)->download_image->gameObject()->activeSelf());
    EXPECT_FALSE(Item(0)->downloadProgressObject->activeSelf());
    EXPECT_EQ(
        Trace::Find("log", {{"level", "error"},
                            {"text", "[download] " + server.Url("/v/a.mp4") + " failed: Could not replace " +
                                         (dataDir / "PlayLocalFolder" / "A" / "A.mp4").string() + ": Is a directory"}})
            .size(),
        1u);
    Frames(5);
    EXPECT_EQ(server.RequestCount("/v/b.mp4"), 0);
}

TEST_F(PlaylistTest, NoNetworkMeansNoDownload) {
    WriteCatalogue({{"A", "v/a.mp4"}});
    StartApp();
    // Forces the answer to the connectivity check; the server itself is still up, so only that
    // check can stop the download.
    Application::ForceReachability(NetworkReachability::NotReachable);
    Press(0);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"No Internet Connection !!"}));
    EXPECT_EQ(Trace::Find("sound", {{"clip", "NOINTERNET"}}).size(), 1u);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);
}

TEST_F(PlaylistTest, TapsBeforeAnyPlayAreLogged) {
    WriteCatalogue({{"A", "v/a.mp4"}, {"B", "v/b.mp4"}});
    server.SetSlowPace(16 * 1024, std::chrono::milliseconds(20));
    server.AddFile("/v/b.mp4", VideoBytes(), TestHttpServer::Mode::Slow);
    StartApp();
    // The start event and collection come from the analytics component of the start-up.
    ASSERT_TRUE(FramesUntil([] { return !Trace::Find("analytics", {{"name", "Firebase"}}).empty(); }));
    EXPECT_FALSE(Trace::Find("analytics_collection", {{"enabled", true}}).empty());

    // A missing video with no network, then one that downloads, then a tap while it downloads.
    Application::ForceReachability(NetworkReachability::NotReachable);
    Press(0);
    // An empty value lifts the forced answer, so that the following taps can download.
    Application::ForceReachability(std::nullopt);
    Press(1);
    Press(1);
    for (const char* event : {"video_watched", "main_activity_name"}) {
        EXPECT_EQ(Trace::Find("analytics", {{"name", event}, {"param", "A"}}).size(), 1u) << event;
        // Two taps on B, one that starts the download and one during it, give two of each event;
        // the tap on A counted although there was no network.
        EXPECT_EQ(Trace::Find("analytics", {{"name", event}, {"param", "B"}}).size(), 2u) << event;
    }
}

TEST_F(PlaylistTest, StoragePermissionDialogsFollowTheAnswers) {
    WriteCatalogue({{"A", "v/a.mp4"}});
    // Slow, so that the download is still running in the frame after the grant.
    server.SetSlowPace(16 * 1024, std::chrono::milliseconds(20));
    server.AddFile("/v/a.mp4", VideoBytes(), TestHttpServer::Mode::Slow);
    StartApp();
    // The head of the generic dialog while it is open, empty while it is closed.
    auto shownHead = [] {
        // The dialog may not have been created yet, and its object can exist while hidden, so both
        // are checked before the heading is read.
        auto* dialog = Master::instance()->dialogs()->genericDialog();
        return dialog && dialog->gameObject()->activeInHierarchy() ? dialog->head->text : std::string();
    };

    // Denied at the prompt: the second dialog, and the way to the settings.
    Permissions::SetAnswers(PermissionResult::ShouldAsk, PermissionResult::Denied);
    Press(0);
    EXPECT_EQ(shownHead(), "Info");
    // Called directly with the item that the dialog was opened for, which leads to the prompt and
    // its prepared answer.
    List()->RequestStoragePermission(Item(0));
    Frames(1);
    EXPECT_EQ(shownHead(), "Permission Denied");
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);
    EXPECT_EQ(server.RequestCount("/v/a.mp4"), 0);

    // Dismissed: the dialog closes and nothing starts.
    auto closes = [] { return Trace::Find("dialog", {{"op", "close"}, {"name", "GenericDialog"}}).size(); };
    // Earlier steps may have closed dialogs too, so the later checks count from this number.
    const std::size_t closedBefore = closes();
    // ShouldAsk as the prompt's answer stands for a user who dismissed it without deciding.
    Permissions::SetAnswers(PermissionResult::ShouldAsk, PermissionResult::ShouldAsk);
    List()->RequestStoragePermission(Item(0));
    Frames(1);
    EXPECT_EQ(closes(), closedBefore + 1);
    EXPECT_EQ(shownHead(), "");
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);

    // Granted: the download starts and the dialog closes.
    Permissions::SetAnswers(PermissionResult::ShouldAsk, PermissionResult::Granted);
    List()->RequestStoragePermission(Item(0));
    Frames(1);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    // One close from the dismissed prompt and one from the granted one.
    EXPECT_EQ(closes(), closedBefore + 2);
    ASSERT_TRUE(FramesUntil([] { return Item(0)->GetMediaStatus() == MediaStatus::PLAY; }));
}

TEST_F(PlaylistTest, ClosingThePlayerReportsTheTimeSinceTheLastPlayRequest) {
    WriteCatalogue({{"A", "a.mp4"}});
    Store("A", ".mp4");
    StartApp();

    // Never tapped in any run: nothing to report.
    List()->OnMediaPlayerClosed();
    EXPECT_TRUE(Trace::Find("analytics", {{"name", "main_activity_spent_time"}}).empty());
    // The banner is hidden on closing even when there is no time to report.
    EXPECT_EQ(Trace::Find("ads", {{"op", "banner"}, {"visible", false}}).size(), 1u);

    Press(0);
    // The press happened with the clock at NOW, so moving it by 42500 milliseconds makes the
    // reported time 42.5 seconds.
    DateUtils::SetNowForTest(NOW + std::chrono::milliseconds(42500));
    List()->OnMediaPlayerClosed();
    const auto spent = Trace::Find("analytics", {{"name", "main_activity_spent_time"}});
    ASSERT_EQ(spent.size(), 1u);
    // The event carries the seconds as text, so they are parsed before comparing.
    EXPECT_DOUBLE_EQ(std::stod(spent[0]["param"].get<std::string>()), 42.5);
    EXPECT_EQ(Item(0)->GetMediaStatus(), MediaStatus::PLAY);
    // Closing sets the status back to PLAY but keeps the item as the current one.
    EXPECT_EQ(List()->currentPlayingMedia, Item(0));
}

TEST_F(PlaylistTest, APressCountsTwiceAndSendsTheTapEvents) {
    WriteCatalogue({{"A", "a.mp4"}});
    Store("A", ".mp4");
    StartApp();
    Press(0);
    EXPECT_EQ(Preferences::GetInt("video_count", 0), 2);
    // "video_start" is sent from a background task.
    EXPECT_TRUE(FramesUntil([] {
        return !Trace::Find("analytics", {{"name", "video_start"}, {"param", "Playing"}, {"value", "A"}}).empty();
    }));
    EXPECT_EQ(Trace::Find("analytics", {{"name", "video_watched"}, {"param", "A"}}).size(), 1u);
    EXPECT_EQ(Trace::Find("analytics", {{"name", "main_activity_name"}, {"param", "A"}}).size(), 1u);
    EXPECT_EQ(Trace::Find("user_property", {{"name", "A"}, {"value", "1"}}).size(), 1u);
    EXPECT_EQ(Trace::Find("user_property", {{"name", "video_count"}, {"value", "2"}}).size(), 1u);
    EXPECT_EQ(Player()->stops, 1);
}

// Cards off screen are built only when they come into view; until then the items keep their state.
class OffScreenCardsTest : public PlaylistTest {
protected:
    // WriteLongCatalogue turns the item number times 6 into a two-digit hex value. The largest is
    // 39 * 6 = 234, or EA; more than 43 items would exceed FF and break the colour text.
    static constexpr int COUNT = 40;

    // E0 .. E39, each with a thumbnail whose red is its number and a tint of its own.
    void WriteLongCatalogue(const std::string& framesPath = "") {
        std::vector<Entry> entries;
        fs::create_directories(assets / "thumbs");
        for (int i = 0; i < COUNT; ++i) {
            const std::string name = "E" + std::to_string(i);
            const auto picture = TestPictures::Solid(4, 4, static_cast<std::uint8_t>(i), 0, 0);
            ASSERT_TRUE(TestPictures::WriteBytes(assets / "thumbs" / (name + ".png"), TestPictures::Png(picture)));
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02X80FF", i * 6);
            entries.push_back({name, "v/" + name + ".mp4", framesPath, colour});
        }
        WriteCatalogue(entries);
    }

    static ScrollView* Scroll() { return World::FindByPath("Rhyme/Canvas/Catalogue")->GetComponent<ScrollView>(); }
    static Rect View() {
        return World::FindByPath("Rhyme/Canvas/Catalogue")->GetComponent<RectTransform>()->WorldRect();
    }
    static Rect RectOf(int i) { return Item(i)->gameObject()->GetComponent<RectTransform>()->WorldRect(); }
    static bool Seen(int i) {
        const Rect r = RectOf(i), view = View();
        return r.Right() > view.x && r.x < view.Right();
    }
    // Brings item i to the middle of the viewport, as a swipe would.
    static void ScrollTo(int i) {
        Scroll()->SetHorizontalNormalizedPosition(static_cast<float>(i) / (COUNT - 1));
        Frames(1);
        ASSERT_TRUE(Seen(i)) << i;
    }
    static int Red(const std::optional<Sprite>& sprite) {
        return sprite && sprite->texture ? sprite->texture->Pixel(0, 0)[0] : -1;
    }
    // The card shows the item: its own thumbnail, name and tint.
    static void ExpectCardOf(int i) {
        MediaObject* item = Item(i);
        ASSERT_NE(item->thumbnailImage, nullptr) << i;
        EXPECT_EQ(Red(item->thumbnailImage->sprite), i) << i;
        EXPECT_EQ(item->mediaNameText->text, "E" + std::to_string(i));
        EXPECT_NEAR(item->thumbnailBGImage->color.r, static_cast<float>(i * 6) / 255.0f, 1e-4) << i;
        EXPECT_NEAR(item->thumbnailBGImage->color.g, 128.0f / 255.0f, 1e-4) << i;
        EXPECT_EQ(item->gameObject()->transform.scale.x, 1) << i;
    }
};

// A pause or resume looks at the disk only for the cards on screen; a card built later looks then,
// so a file removed or stored while the app rested shows on every card either way.
TEST_F(OffScreenCardsTest, FilesChangedWhileTheAppRestedShowWhenAnOffScreenCardIsBuilt) {
    WriteLongCatalogue();
    Store("E0", ".mp4");
    Store("E30", ".mp4");
    StartApp();
    ASSERT_EQ(Item(30)->thumbnailImage, nullptr);

    Engine::SetPaused(true);
    fs::remove(dataDir / "PlayLocalFolder" / "E0" / "E0.mp4");
    fs::remove(dataDir / "PlayLocalFolder" / "E30" / "E30.mp4");
    Store("E31", ".mp4");
    Engine::SetPaused(false);
    Frames(1);
    EXPECT_TRUE(Item(0)->download_image->gameObject()->activeSelf()) << "a card on screen looks at once";
    EXPECT_FALSE(Item(0)->playImage->gameObject()->activeSelf());

    ASSERT_NO_FATAL_FAILURE(ScrollTo(30));
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(30));
    EXPECT_TRUE(Item(30)->download_image->gameObject()->activeSelf());
    EXPECT_FALSE(Item(30)->playImage->gameObject()->activeSelf());
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(31));
    EXPECT_TRUE(Item(31)->playImage->gameObject()->activeSelf());
    EXPECT_FALSE(Item(31)->download_image->gameObject()->activeSelf());
}

// Items of one frames folder share its frames, and an item animates only once its card is built:
// a long catalogue keeps no routine waiting for every item. Animations switched off while a card
// was away stay off when it is built.
TEST_F(OffScreenCardsTest, AnItemAnimatesOnlyOnceItsCardIsBuiltAndSharesItsFrames) {
    fs::create_directories(assets / "frames" / "A");
    for (int f = 0; f < 2; ++f) {
        ASSERT_TRUE(TestPictures::WriteBytes(assets / "frames" / "A" / ("0" + std::to_string(f) + ".png"),
                                             TestPictures::Png(TestPictures::Solid(4, 4, 200, 0, 0))));
    }
    WriteLongCatalogue("frames/A");
    StartApp();
    ASSERT_TRUE(Item(0)->IsAnimating());
    ASSERT_EQ(Item(0)->mediaAnimationSprites->size(), 2u);
    EXPECT_EQ(Item(0)->mediaAnimationSprites, Item(30)->mediaAnimationSprites);
    EXPECT_EQ(Item(0)->mediaAnimationSprites, Item(COUNT - 1)->mediaAnimationSprites);
    EXPECT_FALSE(Item(30)->IsAnimating());
    EXPECT_FALSE(Item(COUNT - 1)->IsAnimating());

    ASSERT_NO_FATAL_FAILURE(ScrollTo(30));
    EXPECT_TRUE(Item(30)->IsAnimating());
    EXPECT_FALSE(Item(COUNT - 1)->IsAnimating());

    List()->ToggleMediaAnimations(false);
    EXPECT_FALSE(Item(0)->IsAnimating());
    ASSERT_NO_FATAL_FAILURE(ScrollTo(COUNT - 1));
    EXPECT_FALSE(Item(COUNT - 1)->IsAnimating());
    List()->ToggleMediaAnimations(true);
    EXPECT_TRUE(Item(COUNT - 1)->IsAnimating());
    EXPECT_TRUE(Item(0)->IsAnimating());
}

TEST_F(OffScreenCardsTest, ACardScrolledIntoViewShowsItsItemAsItIsNow) {
    WriteLongCatalogue();
    Store("E20", ".mp4");
    server.SetSlowPace(16 * 1024, std::chrono::milliseconds(20));
    server.AddFile("/v/E30.mp4", VideoBytes(), TestHttpServer::Mode::Slow);
    StartApp();
    // Far items have their state but no card yet.
    ASSERT_NE(Item(30), nullptr);
    EXPECT_EQ(Item(30)->thumbnailImage, nullptr);
    EXPECT_EQ(Item(20)->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_EQ(Item(20)->GetMediaExtension(), ".mp4");

    // While off screen: E25's file arrives, E30 starts downloading, E35 reports progress.
    Store("E25", ".webm");
    // Makes the item look for its file again, which turns it to PLAY although it has no card to
    // show that on.
    Item(25)->RefreshCurrentMediaStatus();
    // Goes straight to the playlist, because an item out of view cannot be pressed.
    List()->DownloadVideo(Item(30));
    // Only the item can remember this value for now; the card built later has to show it.
    Item(35)->DownloadProgress(0.42f);
    Frames(2);

    ASSERT_NO_FATAL_FAILURE(ScrollTo(20));
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(20));
    EXPECT_TRUE(Item(20)->playImage->gameObject()->activeSelf());
    EXPECT_FALSE(Item(20)->download_image->gameObject()->activeSelf());
    EXPECT_FALSE(Item(20)->downloadProgressObject->activeSelf());

    ASSERT_NO_FATAL_FAILURE(ScrollTo(25));
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(25));
    EXPECT_EQ(Item(25)->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_TRUE(Item(25)->playImage->gameObject()->activeSelf());

    ASSERT_NO_FATAL_FAILURE(ScrollTo(30));
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(30));
    // The slow pace keeps this transfer going through the two scrolls before it.
    EXPECT_EQ(Item(30)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    EXPECT_TRUE(Item(30)->downloadProgressObject->activeSelf());
    EXPECT_FALSE(Item(30)->download_image->gameObject()->activeSelf());
    // The ring follows the transfer from here on, and the item turns playable.
    ASSERT_TRUE(FramesUntil([] { return Item(30)->downloadProgressRingImage->fillAmount > 0; }));
    ASSERT_TRUE(FramesUntil([] { return Item(30)->GetMediaStatus() == MediaStatus::PLAY; }));
    EXPECT_TRUE(Item(30)->playImage->gameObject()->activeSelf());
    EXPECT_FALSE(Item(30)->downloadProgressObject->activeSelf());

    ASSERT_NO_FATAL_FAILURE(ScrollTo(35));
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(35));
    EXPECT_EQ(Item(35)->downloadProgressPercentageText->text, "42 %");
    EXPECT_FLOAT_EQ(Item(35)->downloadProgressRingImage->fillAmount, 0.42f);
    EXPECT_TRUE(Item(35)->downloadProgressObject->activeSelf());
    EXPECT_FALSE(Item(35)->download_image->gameObject()->activeSelf());
}

TEST_F(OffScreenCardsTest, AnOffScreenItemIsReachedByItsPathAndTappedOnceScrolledTo) {
    WriteLongCatalogue();
    Store("E33", ".mp4");
    Store("E35", ".mp4");
    StartApp();
    // The playlist works on items whether or not their cards exist: next from nothing is E33.
    auto* path = World::FindByPath("Rhyme/Canvas/Catalogue/Content/Item[33]");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetComponent<MediaObject>()->thumbnailImage, nullptr);
    // With nothing played yet the search takes the first stored item in the row, so E33 comes
    // before E35.
    EXPECT_EQ(List()->GetNextMedia(), Item(33));
    List()->OnMediaClicked(Item(35));
    ASSERT_EQ(Player()->paths.size(), 1u);
    EXPECT_EQ(Player()->paths[0], (dataDir / "PlayLocalFolder" / "E35" / "E35.mp4").string());
    List()->OnMediaPlayerClosed();

    // The wheel brings E33 into view; a finger on it plays it.
    const Rect view = View();
    // The limit of 40 turns ends the loop even if the wheel does not move the row; the assertion
    // after it then reports the failure.
    for (int turns = 0; turns < 40 && !Seen(33); ++turns) {
        Input::QueueWheel(view.x + view.width / 2, view.y + view.height / 2, 2);
        Frames(20);
    }
    // Lets the row come to rest, so that the spot worked out by Press is still over the item when
    // the touch is handled.
    Frames(120);
    ASSERT_TRUE(Seen(33));
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(33));
    Press(33);
    ASSERT_EQ(Player()->paths.size(), 2u);
    EXPECT_EQ(Player()->paths[1], (dataDir / "PlayLocalFolder" / "E33" / "E33.mp4").string());
}

TEST_F(OffScreenCardsTest, AFlingAcrossTheWholeRowLeavesNoCardBlank) {
    WriteLongCatalogue();
    StartApp();
    const Rect view = View();
    const float y = view.y + view.height / 2;
    auto everySeenCardIsWhole = [] {
        for (int i = 0; i < COUNT; ++i) {
            if (!Seen(i)) continue;
            // The null check comes first, so a card that is not built yet returns false instead of
            // being read through.
            if (!Item(i)->thumbnailImage || Red(Item(i)->thumbnailImage->sprite) != i ||
                Item(i)->mediaNameText->text != "E" + std::to_string(i)) {
                return false;
            }
        }
        return true;
    };
    // Quick swipes to the left, each let go at speed, until the row stands at its right end.
    for (int swipe = 0; swipe < 20 && Scroll()->HorizontalNormalizedPosition() < 1; ++swipe) {
        Input::QueuePointerDown(view.Right() - 40, y);
        Frames(1);
        for (int step = 1; step <= 4; ++step) {
            // Four moves of 250 add up to 1000, so the finger ends at 1040 left of the edge, the
            // same spot where it is lifted below.
            Input::QueuePointerMove(view.Right() - 40 - step * 250.0f, y);
            Frames(1);
            // Checked after each single frame, because a card that is blank for just one frame
            // would be missed by a check at the end.
            ASSERT_TRUE(everySeenCardIsWhole()) << "swipe " << swipe;
        }
        Input::QueuePointerUp(view.Right() - 1040, y);
        // At least one frame runs before the velocity is read, so that the release has been
        // handled by then.
        do {
            Frames(1);
            ASSERT_TRUE(everySeenCardIsWhole()) << "fling " << swipe;
        } while (Scroll()->Velocity() != 0);
    }
    // Compared exactly: the fling has to end right at the limit, neither short of it nor beyond
    // it.
    EXPECT_EQ(Scroll()->HorizontalNormalizedPosition(), 1);
    EXPECT_TRUE(Seen(COUNT - 1));
    ASSERT_NO_FATAL_FAILURE(ExpectCardOf(COUNT - 1));
}
