/*
 * Exercises FileUtils against real folders on disk: how a media item's local name and extension
 * become a storage path, how a video is written, replaced and deleted there, and how resources are
 * loaded by kind. The storage tests work under the fixture's data folder and compare what is on
 * disk with the recorded log lines and file events. Tests that look at those records clear them
 * first, so that only the call under test is counted. The resource tests extend the same fixture
 * and point Resources at a temporary folder they fill themselves.
 */
#include "catalogue/FileUtils.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/Files.h"
#include "engine/store/Resources.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FakeMedia.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TestVideos.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::testing::FakeMedia;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public kesto::testing::AppFixture {
protected:
    // Parent of the items' own folders. Some tests rely on it being absent at the start, so
    // nothing here may create it beforehand.
    fs::path Storage() const { return dataDir / "PlayLocalFolder"; }

    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // Flattens each recorded file event to "op path"; an empty list means that no file operation
    // was traced.
    static std::vector<std::string> FileEvents() {
        std::vector<std::string> events;
        for (const auto& event : Trace::Find("file")) {
            events.push_back(event["op"].get<std::string>() + " " + event["path"].get<std::string>());
        }
        return events;
    }
};

}  // namespace

TEST_F(FileUtilsTest, PathsFollowTheStorageLayout) {
    FakeMedia media("ab12", ".mp4");
    const std::string folder = (dataDir / "PlayLocalFolder" / "ab12").string();

    EXPECT_EQ(FileUtils::GetVideoFolderPath(media), folder);
    // The local name serves twice, as the folder and as the file's stem: "ab12" with ".mp4" gives
    // ab12/ab12.mp4.
    EXPECT_EQ(FileUtils::GetVideoFilePath(media), folder + "/ab12.mp4");
    // An extension passed in takes the place of the item's own, which is still ".mp4" here.
    EXPECT_EQ(FileUtils::GetVideoFilePath(media, ".webm"), folder + "/ab12.webm");
    media.extension = ".webm";
    EXPECT_EQ(FileUtils::GetVideoFilePath(media), folder + "/ab12.webm");
}

TEST_F(FileUtilsTest, LocalNamesThatWouldLeaveTheStorageFolderGiveNoPathAndWriteNothing) {
    // These names climb out of the folder, add a level, or name no folder of their own. The
    // backslash is refused too, although POSIX allows it in a file name.
    for (const std::string name : {"../escape", "a/b", "/etc", "..", ".", "", "a\\b"}) {
        SCOPED_TRACE(name);
        FakeMedia media(name, ".mp4");
        EXPECT_EQ(FileUtils::GetVideoFolderPath(media), "");
        EXPECT_EQ(FileUtils::GetVideoFilePath(media), "");
        EXPECT_EQ(FileUtils::GetVideoFilePath(media, ".webm"), "");

        Trace::ClearRecorded();
        // The path passed in is empty, and the write must fail before it touches the disk. Only
        // the last error line is compared with the returned error, so earlier lines do not matter.
        const auto written = FileUtils::WriteFile(media, FileUtils::GetVideoFilePath(media), Bytes("video"));
        EXPECT_FALSE(written);
        const auto errors = LogLines("error");
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), written.Error());
        EXPECT_TRUE(FileEvents().empty());
    }
    EXPECT_FALSE(fs::exists(dataDir.parent_path() / "escape"));
    EXPECT_FALSE(fs::exists(Storage()));
}

TEST_F(FileUtilsTest, ExtensionIsTakenFromTheLastDotOfTheLastSegment) {
    // The dot belongs to the result and the case is kept. "videos/story.tar.gz" gives ".gz", while
    // "videos.v2/story" gives nothing because its only dot comes before the last slash. A trailing
    // dot gives just ".".
    const struct {
        const char* url;
        const char* extension;
    } cases[] = {
        {"videos/story.mp4", ".mp4"},
        {"story.webm", ".webm"},
        {"videos/story", ""},
        {"videos.v2/story", ""},
        {"story", ""},
        {"", ""},
        {"videos/story.MP4", ".MP4"},
        {"videos/story.tar.gz", ".gz"},
        {"https://cdn.example/videos/story.mkv", ".mkv"},
        {"videos/story.", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUtils::GetExtension(c.url), c.extension) << c.url;
}

TEST_F(FileUtilsTest, WritingIntoMissingFoldersCreatesTheStorageAndVideoFoldersFirst) {
    // Without this precondition the test could pass on a folder that was already there.
    ASSERT_FALSE(fs::exists(Storage()));
    FakeMedia media("ab12", ".mp4");
    const std::string path = FileUtils::GetVideoFilePath(media);

    const auto written = FileUtils::WriteFile(media, path, Bytes("first video"));
    EXPECT_TRUE(written) << written.Error();

    EXPECT_EQ(Files::ReadAllBytes(path), Bytes("first video"));
    EXPECT_TRUE(fs::is_directory(Storage() / "ab12"));
}

TEST_F(FileUtilsTest, WritingAgainReplacesTheWholeFileAndLeavesNothingElseInTheFolder) {
    FakeMedia media("ab12", ".webm");
    const std::string path = FileUtils::GetVideoFilePath(media);
    ASSERT_TRUE(FileUtils::WriteFile(media, path, Bytes("a long first version of the video")));

    // The new content is shorter than the old, so writing over the file in place without
    // truncating it would leave a tail of old bytes.
    EXPECT_TRUE(FileUtils::WriteFile(media, path, Bytes("short")));

    EXPECT_EQ(Files::ReadAllBytes(path), Bytes("short"));
    std::vector<fs::path> entries(fs::directory_iterator(Storage() / "ab12"), fs::directory_iterator{});
    // A temporary left behind by either write would show up as a second entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].filename(), "ab12.webm");
}

TEST_F(FileUtilsTest, AFailedWriteIsLoggedAndReturnedWithoutCreatingTheFile) {
    // A file where the storage folder should be: the video folder cannot be made.
    ASSERT_TRUE(TestPictures::WriteText(Storage(), "not a folder"));
    FakeMedia media("ab12", ".mp4");
    const std::string path = FileUtils::GetVideoFilePath(media);
    Trace::ClearRecorded();

    const auto written = FileUtils::WriteFile(media, path, Bytes("video"));

    EXPECT_FALSE(written);
    // Exactly one error line is expected, with the same text the caller gets back.
    EXPECT_EQ(LogLines("error"), std::vector<std::string>{written.Error()});
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FileUtilsTest, DeletingAFolderRemovesEverythingInIt) {
    FakeMedia first("ab12", ".mp4"), second("cd34", ".webm");
    ASSERT_TRUE(FileUtils::WriteFile(first, FileUtils::GetVideoFilePath(first), Bytes("1")));
    ASSERT_TRUE(FileUtils::WriteFile(second, FileUtils::GetVideoFilePath(second), Bytes("2")));
    Trace::ClearRecorded();

    // One call on the parent has to remove both items' folders with their files, and it logs
    // neither info nor an error when it succeeds.
    FileUtils::DeleteFolder(Storage().string());

    EXPECT_FALSE(fs::exists(Storage()));
    EXPECT_TRUE(LogLines("info").empty());
    EXPECT_TRUE(LogLines("error").empty());
}

TEST_F(FileUtilsTest, DeletingAFolderThatIsNotThereOnlyLogsFolderNotFound) {
    const std::string path = Storage().string();
    Trace::ClearRecorded();

    FileUtils::DeleteFolder(path);

    // A missing folder counts as information, not as an error, and no file operation is traced for
    // it.
    EXPECT_EQ(LogLines("info"), std::vector<std::string>{"Folder Not Found: " + path});
    EXPECT_TRUE(LogLines("error").empty());
    EXPECT_TRUE(FileEvents().empty());
    EXPECT_FALSE(fs::exists(Storage()));
}

namespace {

// A resource root of its own: pictures of distinct sizes named out of order, one broken picture,
// texts and sound clips.
class FileUtilsAssetTest : public FileUtilsTest {
protected:
    void SetUp() override {
        FileUtilsTest::SetUp();
        fs::create_directories(root / "frames");
        fs::create_directories(root / "clips");
        // The width identifies each picture: 00 is 1 wide, 01 is 2 and 02 is 3. They are written
        // in the order 02, 00, 01, so a listing in order of creation would not pass for a sorted
        // one.
        ASSERT_TRUE(
            TestPictures::WriteBytes(root / "frames/02.png", TestPictures::Png(TestPictures::Solid(3, 1, 0, 0, 0))));
        ASSERT_TRUE(
            TestPictures::WriteBytes(root / "frames/00.png", TestPictures::Png(TestPictures::Solid(1, 1, 0, 0, 0))));
        ASSERT_TRUE(
            TestPictures::WriteBytes(root / "frames/01.png", TestPictures::Png(TestPictures::Solid(2, 1, 0, 0, 0))));
        // It has a picture's extension but not its content, so loading it as a sprite must fail on
        // the bytes.
        ASSERT_TRUE(TestPictures::WriteText(root / "frames/03.png", "not a picture"));
        ASSERT_TRUE(TestPictures::WriteText(root / "frames/notes.txt", "frame notes"));
        ASSERT_TRUE(TestPictures::WriteText(root / "catalogue.json", "{\"mediaButtonInfo\": []}"));
        fs::copy_file(kesto::testing::TestVideos::WavClip(0.25), root / "clips/BUTTON.wav");
        fs::copy_file(kesto::testing::TestVideos::OggClip(0.5), root / "clips/CLOSE.ogg");
        Resources::SetRoot(root.Path());
    }
    void TearDown() override {
        // The root is set through a static call and would otherwise stay in force for later tests
        // in the same process.
        Resources::UseDefaultRoot();
        FileUtilsTest::TearDown();
    }
    TempFolder root;
};

}  // namespace

TEST_F(FileUtilsAssetTest, GetAssetLoadsTheRequestedKindOrNothing) {
    // Resource paths carry no extension; the width of 2 shows that 01.png was the file read.
    const auto sprite = FileUtils::GetAsset<Sprite>("frames/01");
    ASSERT_TRUE(sprite.has_value());
    EXPECT_EQ(sprite->width, 2);
    EXPECT_EQ(sprite->pivotX, 0.5f);

    EXPECT_EQ(FileUtils::GetAsset<std::string>("catalogue"), "{\"mediaButtonInfo\": []}");
    const auto clip = FileUtils::GetAsset<AudioClip>("clips/BUTTON");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "BUTTON");
    EXPECT_NEAR(clip->Length(), 0.25, 0.01);

    // Absent, of another kind, or broken: nothing.
    EXPECT_FALSE(FileUtils::GetAsset<Sprite>("frames/missing").has_value());
    // From here on the files exist but do not fit the requested kind. Sprites and texts report
    // that as an empty optional, sound clips as a null pointer.
    EXPECT_FALSE(FileUtils::GetAsset<Sprite>("catalogue").has_value());
    EXPECT_FALSE(FileUtils::GetAsset<Sprite>("frames/03").has_value());
    EXPECT_FALSE(FileUtils::GetAsset<std::string>("clips/BUTTON").has_value());
    EXPECT_EQ(FileUtils::GetAsset<AudioClip>("frames/00"), nullptr);
}

TEST_F(FileUtilsAssetTest, GetAllAssetsListsAFolderInSortedOrderLeavingOutWhatFailsToLoad) {
    const auto frames = FileUtils::GetAllAssets<Sprite>("frames");
    // Four files end in .png, but 03 does not decode and is left out without ending the listing.
    // Widths 1, 2, 3 then prove the order 00, 01, 02.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].width, 1);
    EXPECT_EQ(frames[1].width, 2);
    EXPECT_EQ(frames[2].width, 3);

    const auto clips = FileUtils::GetAllAssets<AudioClip>("clips");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "BUTTON");
    EXPECT_EQ(clips[1]->Name(), "CLOSE");

    // Asked for texts, the same folder gives only notes.txt; 03.png is not returned although it
    // holds plain text.
    EXPECT_EQ(FileUtils::GetAllAssets<std::string>("frames"), std::vector<std::string>{"frame notes"});
    // A missing folder and one without any file of the requested kind both give an empty list.
    EXPECT_TRUE(FileUtils::GetAllAssets<Sprite>("missing").empty());
    EXPECT_TRUE(FileUtils::GetAllAssets<Sprite>("clips").empty());
}
