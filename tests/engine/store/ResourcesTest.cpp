/*
 * Checks how names without an extension become files under one resource root, and how text,
 * pictures and audio clips are listed, loaded and shared from there. The fixture builds a small
 * tree in a temporary folder, makes it the root and records the trace, so tests can check both a
 * result and the error logged for it. The root is shared by the whole process and is set back
 * after each test. Asynchronous loads are asked for on the test's thread and count as done only
 * once that thread has run the main thread queue or an engine frame.
 */
#include "engine/store/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Trace.h"
#include "engine/platform/HeadlessBackend.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TestVideos.h"

using kesto::engine::MainThreadQueue;
using kesto::engine::ResourceKind;
using kesto::engine::Resources;
using kesto::engine::Trace;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;

namespace {

// assets/
//   pics/    b.png (2x1) a.png (1x1) a.jpg c.jpeg (3x1) notes.txt .hidden.png sub/
//   data/    thumbnaildata.json readme other.txt
//   sfx/     click.wav click.ogg
//   broken.png (no picture)
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* folder : {"pics/sub", "data", "sfx"}) fs::create_directories(temp / folder);
        // The valid pictures have the widths 1 to 5, each used once, so a test can tell from the
        // width alone which file was loaded.
        TestPictures::WriteBytes(temp / "pics/b.png", TestPictures::Png(TestPictures::Pattern(2, 1)));
        TestPictures::WriteBytes(temp / "pics/a.png", TestPictures::Png(TestPictures::Pattern(1, 1)));
        TestPictures::WriteJpeg(temp / "pics/a.jpg", TestPictures::Solid(5, 5, 1, 2, 3));
        TestPictures::WriteJpeg(temp / "pics/c.jpeg", TestPictures::Solid(3, 1, 9, 9, 9));
        TestPictures::WriteText(temp / "pics/notes.txt", "not a picture");
        TestPictures::WriteBytes(temp / "pics/.hidden.png", TestPictures::Png(TestPictures::Pattern(4, 4)));
        TestPictures::WriteText(temp / "data/thumbnaildata.json", "{\"items\":[]}");
        TestPictures::WriteText(temp / "data/readme", "plain");
        TestPictures::WriteText(temp / "data/other.txt", "other");
        // Only the four letters with which such files begin: enough to be found by name as audio,
        // but not to be decoded.
        TestPictures::WriteText(temp / "sfx/click.wav", "RIFF");
        TestPictures::WriteText(temp / "sfx/click.ogg", "OggS");
        TestPictures::WriteText(temp / "broken.png", "garbage");
        Resources::SetRoot(temp.Path());
        Trace::StartRecording();
    }
    void TearDown() override {
        Trace::StopRecording();
        Resources::UseDefaultRoot();
    }
    TempFolder temp;
};

}  // namespace

TEST_F(ResourcesTest, ResolvesAPathWithoutExtensionByKind) {
    struct Case {
        const char* path;
        ResourceKind kind;
        const char* file;  // relative to the root; nullptr: absent
    };
    // The kind decides which extensions are tried. "pics/notes" is found as text through notes.txt
    // but not as a picture, and "pics/a" is no text although two files carry that name.
    // "data/readme" shows that text may have no extension at all.
    const Case cases[] = {
        {"pics/a", ResourceKind::Picture, "pics/a.png"},  // .png before .jpg
        {"pics/c", ResourceKind::Picture, "pics/c.jpeg"},
        {"pics/notes", ResourceKind::Picture, nullptr},
        {"pics/notes", ResourceKind::Text, "pics/notes.txt"},
        {"data/thumbnaildata", ResourceKind::Text, "data/thumbnaildata.json"},
        {"data/readme", ResourceKind::Text, "data/readme"},
        {"/data/other", ResourceKind::Text, "data/other.txt"},  // still under the root
        {"pics/a", ResourceKind::Text, nullptr},
        {"sfx/click", ResourceKind::Audio, "sfx/click.wav"},
        {"pics", ResourceKind::Text, nullptr},  // a folder is no resource
        {"missing", ResourceKind::Picture, nullptr},
        {"", ResourceKind::Text, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = Resources::FindFile(c.path, c.kind);
        if (c.file) {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, temp / c.file);
        } else {
            EXPECT_FALSE(found.has_value());
        }
    }
}

TEST_F(ResourcesTest, ListsAFolderSortedOncePerNameAndLoadsAllInThatOrder) {
    // a.png and a.jpg share one name and give one entry. The text file, the hidden picture and the
    // subfolder are left out.
    EXPECT_EQ(Resources::ListFolder("pics", ResourceKind::Picture),
              (std::vector<std::string>{"pics/a", "pics/b", "pics/c"}));
    EXPECT_EQ(Resources::ListFolder("data", ResourceKind::Text),
              (std::vector<std::string>{"data/other", "data/readme", "data/thumbnaildata"}));
    EXPECT_EQ(Resources::ListFolder("sfx", ResourceKind::Audio), std::vector<std::string>{"sfx/click"});
    EXPECT_TRUE(Resources::ListFolder("missing", ResourceKind::Picture).empty());
    EXPECT_TRUE(Resources::ListFolder("pics/sub", ResourceKind::Picture).empty());

    const auto pictures = Resources::LoadAllPictures("pics");
    ASSERT_EQ(pictures.size(), 3u);
    // Widths 1, 2 and 3 prove the order a, b, c, and also that a.png was taken and not a.jpg,
    // which is 5 wide.
    EXPECT_EQ(pictures[0]->width, 1);
    EXPECT_EQ(pictures[1]->width, 2);
    EXPECT_EQ(pictures[2]->width, 3);
    EXPECT_TRUE(Resources::LoadAllPictures("missing").empty());
}

TEST_F(ResourcesTest, LoadsTextAndPicturesAndGivesNothingForAbsentOrBrokenOnes) {
    EXPECT_EQ(Resources::LoadText("data/thumbnaildata"), std::string("{\"items\":[]}"));
    EXPECT_FALSE(Resources::LoadText("data/missing").has_value());

    const auto picture = Resources::LoadPicture("pics/b");
    ASSERT_NE(picture, nullptr);
    // PNG loses nothing, so the decoded pixels must equal the pattern exactly.
    EXPECT_EQ(picture->pixels, TestPictures::Pattern(2, 1).pixels);
    EXPECT_EQ(Resources::LoadPicture("pics/missing"), nullptr);

    EXPECT_EQ(Resources::LoadPicture("broken"), nullptr);
    EXPECT_FALSE(Trace::Find("log", {{"level", "error"}}).empty()) << "a broken picture is logged";
}

TEST_F(ResourcesTest, AsynchronousLoadsCompleteThroughTheMainThreadQueue) {
    const auto present = Resources::LoadPictureAsync("pics/c");
    const auto absent = Resources::LoadPictureAsync("pics/none");
    // Holds however fast the decoding is, because the result is handed over by the queue and this
    // thread has not run it yet.
    EXPECT_FALSE(present->IsDone());
    // At most 30,000 rounds of at least 1 ms each, so a load that never completes fails the test
    // after about half a minute instead of hanging it.
    for (int i = 0; i < 30000 && !(present->IsDone() && absent->IsDone()); ++i) {
        MainThreadQueue::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(present->IsDone());
    ASSERT_NE(present->Picture(), nullptr);
    EXPECT_EQ(present->Picture()->width, 3);
    EXPECT_EQ(present->Picture()->height, 1);
    // A load that finds no file completes as well, so whoever waits has to check the picture for
    // null after IsDone.
    ASSERT_TRUE(absent->IsDone());
    EXPECT_EQ(absent->Picture(), nullptr);
}

// On the virtual clock a frame waits for the pictures it asked for, so they arrive in the next
// frame however long decoding takes: a headless run sees the same frames every time.
TEST_F(ResourcesTest, OnTheVirtualClockAskedForPicturesArriveInTheNextFrame) {
    using namespace kesto::engine;
    // 800 by 800 is 640,000 pixels for each picture, so decoding takes real time and the wait for
    // it matters.
    for (const char* name : {"big1", "big2"}) {
        TestPictures::WriteBytes(temp / "pics" / (std::string(name) + ".png"),
                                 TestPictures::Png(TestPictures::Pattern(800, 800)));
    }
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
    Engine::RunFrame();
    const auto first = Resources::LoadPictureAsync("pics/big1");
    const auto second = Resources::LoadPictureAsync("pics/big2");
    // The test plays the part of the main loop: the wait comes first, and the frame after it
    // delivers both pictures.
    Engine::GetBackend()->WaitForNextFrame();
    Engine::RunFrame();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    ASSERT_NE(second->Picture(), nullptr);
    EXPECT_EQ(second->Picture()->width, 800);
    Engine::Shutdown();
}

TEST(ResourcesRoot, DefaultsToTheSourceTreeAssetsWithoutOneBesideTheExecutable) {
    // The test executables live in the build tree's tests/ folder, which has no assets/.
    Resources::UseDefaultRoot();
    EXPECT_EQ(Resources::Root(), std::filesystem::path(KESTO_SOURCE_DIR) / "assets");
}

TEST_F(ResourcesTest, AudioClipsAreDecodedOnceAndSharedAndBrokenOnesAreLeftOut) {
    namespace fs = std::filesystem;
    // Real sounds are placed beside the two click files, which cannot be decoded, so the folder
    // holds good and bad clips.
    fs::copy_file(kesto::testing::TestVideos::WavClip(0.25), temp / "sfx/tone.wav");
    fs::copy_file(kesto::testing::TestVideos::OggClip(0.25), temp / "sfx/bell.ogg");

    const auto tone = Resources::LoadAudioClip("sfx/tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->Name(), "tone");
    EXPECT_EQ(Resources::LoadAudioClip("sfx/tone"), tone);  // from the cache, not decoded again
    EXPECT_EQ(Resources::LoadAudioClip("sfx/absent"), nullptr);
    // "click" stands for click.wav, which is no sound: left out, with the reason logged.
    const auto all = Resources::LoadAllAudioClips("sfx");
    // The folder holds three names, bell, click and tone. Without click two remain, in name order,
    // and tone is the very object loaded above.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Name(), "bell");
    EXPECT_EQ(all[1], tone);
    EXPECT_FALSE(Trace::Find("log", {{"level", "error"}}).empty());
}

TEST_F(ResourcesTest, PicturesAreDecodedOnceAndSharedWhileHeldAndAgainWhenTheFileChanges) {
    const auto first = Resources::LoadPicture("pics/b");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Resources::LoadPicture("pics/b"), first);  // shared, not decoded again
    // Index 1 is pics/b in the sorted order a, b, c. Loading the whole folder shares the same
    // picture as loading it by name.
    EXPECT_EQ(Resources::LoadAllPictures("pics")[1], first);

    // A file written anew (another size) is decoded again, even while the old picture is held.
    TestPictures::WriteBytes(temp / "pics/b.png", TestPictures::Png(TestPictures::Pattern(3, 2)));
    const auto rewritten = Resources::LoadPicture("pics/b");
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(rewritten->pixels, TestPictures::Pattern(3, 2).pixels);
    // The new picture is a separate object: whoever still holds the old one keeps its 2 by 1
    // pixels unchanged.
    EXPECT_EQ(first->pixels, TestPictures::Pattern(2, 1).pixels);
    EXPECT_EQ(Resources::LoadPicture("broken"), nullptr);
}

// Paths come from the catalogue and other data files: ".." may move about inside the resources
// but never above them.
TEST_F(ResourcesTest, APathNeverLeadsOutsideTheResources) {
    // The root is narrowed to data/, so pics/notes.txt exists on disk but lies outside it. A path
    // that got out would return its text and not merely fail to find a file.
    Resources::SetRoot(temp / "data");
    EXPECT_EQ(Resources::LoadText("readme"), "plain");
    EXPECT_EQ(Resources::LoadText("/readme"), "plain");
    // The folder "nowhere" does not exist, so ".." has to be worked out on the path's text. In
    // "nowhere/../../pics/notes" the first ".." cancels "nowhere" and the second would leave the
    // root.
    EXPECT_EQ(Resources::LoadText("nowhere/../readme"), "plain");
    for (const char* outside : {"../pics/notes", "/../pics/notes", "nowhere/../../pics/notes", "./../pics/notes"}) {
        EXPECT_EQ(Resources::LoadText(outside), std::nullopt) << outside;
    }
    // The length 11 keeps the zero byte inside the string: 6 for "readme", 1 for the zero and 4
    // for ".png". Functions that take C strings would stop at the zero and open readme, which
    // exists, so such a path has to be refused as a whole.
    EXPECT_EQ(Resources::LoadText(std::string("readme\0.png", 11)), std::nullopt);
    EXPECT_TRUE(Resources::ListFolder("../pics", ResourceKind::Picture).empty());
    EXPECT_TRUE(Resources::LoadAllPictures("../pics").empty());
    EXPECT_FALSE(Trace::Find("log", {{"level", "error"}}).empty());
}
