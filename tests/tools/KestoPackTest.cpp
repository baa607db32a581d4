// Packing a folder of videos, and the packed catalogue loaded and played by the real app over
// the real content server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/MediaObject.h"
#include "engine/media/ImageCodec.h"
#include "engine/store/Files.h"
#include "engine/store/Resources.h"
#include "tests/support/CdnProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TestVideos.h"
#include "tools/kesto-pack/CatalogueCheck.h"
#include "tools/kesto-pack/Packer.h"
#include "tools/kesto-pack/SourceVideo.h"

namespace {

namespace fs = std::filesystem;
using kesto::engine::Files;
using kesto::pack::CatalogueCheck;
using kesto::pack::Packer;
using kesto::pack::PackOptions;
using kesto::pack::ProgressDisplay;
using kesto::pack::SourceVideo;
using kesto::testing::CdnProcess;
using kesto::testing::ChildProcess;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoSound;
using Json = nlohmann::json;

// A file that cannot be read gives an empty vector, which differs from any real video or picture.
std::vector<std::uint8_t> Bytes(const fs::path& file) { return Files::ReadAllBytes(file).ValueOr({}); }

// A failed open is recorded with its reason but does not stop the test; the codec and length
// checks that follow then work on whatever Facts holds.
kesto::pack::VideoFacts FactsOf(const fs::path& file) {
    SourceVideo video;
    std::string error;
    EXPECT_TRUE(video.Open(file, error)) << file << ": " << error;
    return video.Facts();
}

// Events without "ev" or "op" count as having an empty one, so they are passed over instead of
// throwing. The order of the trace is kept, and tests rely on it when they take the first or
// second match.
std::vector<Json> Matching(const std::vector<Json>& events, const std::string& ev, const std::string& op) {
    std::vector<Json> found;
    for (const auto& e : events) {
        if (e.value("ev", "") == ev && e.value("op", "") == op) found.push_back(e);
    }
    return found;
}

// A source folder of an H.264/AAC .mp4, a VP9/Opus .webm with a sidecar naming it, and a text
// file that is no video.
class KestoPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(source);
        // The capital and the hyphen are there on purpose: they show how a title ("Twinkle Star")
        // and a file name ("twinkle_star") are derived from the same source name.
        fs::copy_file(TestVideos::Video(VideoContainer::Mp4H264, {25, 1}, VideoSound::SineTone),
                      source / "Twinkle-Star.mp4");
        fs::copy_file(TestVideos::Video(VideoContainer::WebmVp9, {25, 1}, VideoSound::SineTone),
                      source / "bo_peep.webm");
        // A sidecar goes with its video by sharing the name before the extension.
        TestPictures::WriteText(source / "bo_peep.json", R"({"title": "Little Bo-Peep"})");
        TestPictures::WriteText(source / "notes.txt", "Remember to add the song about the moon.\n");
    }

    // Packs with plain progress lines, which the test keeps.
    int Pack(PackOptions options) {
        // These three are set here whatever the caller passed, so tests fill in only options such
        // as webm and frames.
        options.source = source;
        options.output = output;
        options.baseAssets = kesto::engine::Resources::Root();
        // Progress goes to one stream and problems to the other. Both streams keep growing when a
        // test packs more than once, while reported is replaced by each run.
        ProgressDisplay display(lines, problems, ProgressDisplay::Style::Lines);
        Packer packer(options, display);
        // The number of videos packed; 0 also covers a run that refused to start.
        const int packed = packer.Run();
        reported = packer.Problems();
        return packed;
    }

    // A catalogue that was not written parses as JSON null instead of throwing.
    Json Catalogue() const {
        return Json::parse(Files::ReadAllText(output / "assets" / "thumbnaildata.json").ValueOr("null"));
    }

    TempFolder temp;
    // The space in the folder name makes each run cover paths with spaces.
    fs::path source = temp / "my videos";
    fs::path output = temp / "packed";
    std::ostringstream lines;
    std::ostringstream problems;
    std::vector<std::string> reported;
};

TEST_F(KestoPackTest, PacksEveryVideoAndReportsTheFileThatIsNone) {
    // Two of the four source files are videos. The sidecar is neither packed nor reported, which
    // leaves notes.txt as the only problem.
    ASSERT_EQ(Pack({}), 2);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("notes.txt: not a video"), std::string::npos) << reported[0];
    EXPECT_NE(problems.str().find("notes.txt: not a video"), std::string::npos);
    // Terminal codes begin with the escape character and "[".
    EXPECT_EQ(lines.str().find("\x1b["), std::string::npos) << "plain lines carry no terminal codes";

    const Json catalogue = Catalogue();
    EXPECT_EQ(catalogue["shouldShowSlider"], true);
    const Json& entries = catalogue["mediaButtonInfo"];
    ASSERT_EQ(entries.size(), 2u);
    // In file-name order; the sidecar's title wins over the file name's.
    EXPECT_EQ(entries[0]["mediaName"], "Little Bo-Peep");
    // The sidecar changes only the title; the name used for files still comes from the source
    // file.
    EXPECT_EQ(entries[0]["fileDownloadName"], "bo_peep");
    // The source is a .webm, but without the webm option the catalogue points at the .mp4 made
    // from it.
    EXPECT_EQ(entries[0]["mediaDownloadableUrl"], "videos/bo_peep/bo_peep.mp4");
    // In plain byte order "T" comes before "b" and this entry would be first, so the order is not
    // that of the raw source names.
    EXPECT_EQ(entries[1]["mediaName"], "Twinkle Star");
    EXPECT_EQ(entries[1]["fileDownloadName"], "twinkle_star");
    EXPECT_EQ(entries[1]["thumbnailBGPath"], "thumbnailbg/Card");

    for (const Json& entry : entries) {
        const std::string name = entry["fileDownloadName"];
        const std::string colour = entry["colorCodeForThumbBG"];
        // "#" and six digits.
        EXPECT_EQ(colour.size(), 7u) << colour;
        EXPECT_EQ(colour[0], '#') << colour;
        // Parsed by the app's own code, so the packer cannot write a colour that the app does not
        // read.
        EXPECT_TRUE(kesto::MediaObject::ParseColorCode(colour)) << colour;
        const auto thumbnail =
            kesto::engine::ImageCodec::Decode(Bytes(output / "assets" / "thumbnails" / (name + ".png")));
        // Stops here if the picture does not decode, because the next lines dereference the
        // result.
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->width, Packer::THUMBNAIL_WIDTH);
        EXPECT_EQ(thumbnail->height, Packer::THUMBNAIL_HEIGHT);
        EXPECT_EQ(entry["mediaAnimationSpritesPath"], "frames/" + name);
        // Five is what a pack makes when the caller does not set frames. The distance between the
        // two iterators counts the files in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(output / "assets" / "frames" / name), fs::directory_iterator()),
                  5);
        // Frame 0 is the thumbnail itself, so the animation starts without a jump.
        EXPECT_EQ(Bytes(output / "assets" / "frames" / name / "00.png"),
                  Bytes(output / "assets" / "thumbnails" / (name + ".png")));
    }

    // The .mp4 was already H.264/AAC and is delivered as it is; the .webm is transcoded.
    EXPECT_EQ(Bytes(output / "content" / "videos" / "twinkle_star" / "twinkle_star.mp4"),
              Bytes(source / "Twinkle-Star.mp4"));
    const auto transcoded = FactsOf(output / "content" / "videos" / "bo_peep" / "bo_peep.mp4");
    EXPECT_EQ(transcoded.videoCodec, "h264");
    EXPECT_EQ(transcoded.audioCodec, "aac");
    EXPECT_EQ(transcoded.width, 160);
    EXPECT_NEAR(transcoded.seconds, TestVideos::SECONDS, 0.1);
    // The source form is not delivered beside the transcoded one unless webm is asked for.
    EXPECT_FALSE(fs::exists(output / "content" / "videos" / "bo_peep" / "bo_peep.webm"));

    // The app's own resources come along, the built-in catalogue's pictures do not.
    EXPECT_TRUE(fs::exists(output / "assets" / "videoplayerui" / "Play.png"));
    EXPECT_TRUE(fs::exists(output / "assets" / "AudioClips" / "BUTTON.wav"));
    EXPECT_EQ(std::distance(fs::directory_iterator(output / "assets" / "thumbnails"), fs::directory_iterator()), 2);

    // Ties the two halves of the tool together: what the packer writes must pass the tool's own
    // check.
    EXPECT_TRUE(CatalogueCheck::Run(output / "assets" / "thumbnaildata.json", output / "content").empty());
}

TEST_F(KestoPackTest, WithWebmDeliversBothFormsAndPointsTheCatalogueAtWebm) {
    // A third container and codecs: MPEG-4 video with PCM sound in AVI, transcoded into both.
    ASSERT_EQ(
        ChildProcess::Run({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=size=120x90:rate=25:duration=2",
                           "-f", "lavfi", "-i", "sine=frequency=330:sample_rate=22050:duration=2", "-c:v", "mpeg4",
                           "-c:a", "pcm_s16le", (source / "clock.avi").string()}),
        0);
    PackOptions options;
    options.webm = true;
    // Zero turns the animation off, so the entries get an empty path and no frames folder is made.
    options.frames = 0;
    // bo_peep, clock and Twinkle-Star; notes.txt is still left out.
    ASSERT_EQ(Pack(options), 3);

    const Json entries = Catalogue()["mediaButtonInfo"];
    ASSERT_EQ(entries.size(), 3u);
    // clock sorts between bo_peep and twinkle_star, so it is the second entry. With webm on, the
    // catalogue names that form although an .mp4 is delivered too.
    EXPECT_EQ(entries[1]["mediaDownloadableUrl"], "videos/clock/clock.webm");
    EXPECT_EQ(entries[1]["mediaAnimationSpritesPath"], "");
    EXPECT_FALSE(fs::exists(output / "assets" / "frames"));

    const fs::path videos = output / "content" / "videos";
    // This source is already VP9 and Opus, so it is copied byte for byte, just as the H.264 source
    // is for .mp4.
    EXPECT_EQ(Bytes(videos / "bo_peep" / "bo_peep.webm"), Bytes(source / "bo_peep.webm"));
    struct Expected {
        fs::path file;
        const char* video;
        const char* audio;
    };
    // The files that had to be transcoded: one from H.264, and both forms of the AVI, whose codecs
    // fit neither.
    const Expected cases[] = {
        {videos / "twinkle_star" / "twinkle_star.webm", "vp9", "opus"},
        {videos / "clock" / "clock.webm", "vp9", "opus"},
        {videos / "clock" / "clock.mp4", "h264", "aac"},
    };
    for (const auto& expected : cases) {
        const auto facts = FactsOf(expected.file);
        EXPECT_EQ(facts.videoCodec, expected.video) << expected.file;
        EXPECT_EQ(facts.audioCodec, expected.audio) << expected.file;
        // The clock was generated with a duration of 2 seconds; the other videos have the length
        // TestVideos gives them.
        EXPECT_NEAR(facts.seconds,
                    expected.file.string().find("clock") != std::string::npos ? 2.0 : TestVideos::SECONDS, 0.1)
            << expected.file;
    }
    EXPECT_TRUE(CatalogueCheck::Run(output / "assets" / "thumbnaildata.json", output / "content").empty());
}

// Three rules about an output folder that already exists: an earlier pack is replaced, a folder
// with foreign files is refused, and a run that finds no video leaves the earlier pack alone.
TEST_F(KestoPackTest, RepacksItsOwnFolderButNeverWritesIntoAStrangersOne) {
    ASSERT_EQ(Pack({}), 2);
    // With its source gone, the second pack must drop both the catalogue entry and the delivered
    // files, not just add to what is there.
    fs::remove(source / "Twinkle-Star.mp4");
    ASSERT_EQ(Pack({}), 1);
    EXPECT_EQ(Catalogue()["mediaButtonInfo"].size(), 1u);
    EXPECT_FALSE(fs::exists(output / "content" / "videos" / "twinkle_star"));

    fs::remove_all(output);
    fs::create_directories(output);
    TestPictures::WriteText(output / "thesis.txt", "years of work");
    // Refused before anything is written: the foreign file keeps its text and no assets folder
    // appears beside it.
    EXPECT_EQ(Pack({}), 0);
    EXPECT_EQ(Files::ReadAllText(output / "thesis.txt"), "years of work");
    EXPECT_FALSE(fs::exists(output / "assets"));

    // A folder with nothing that is a video keeps the previous pack as it was.
    fs::remove_all(output);
    // The foreign folder had to be removed first, or this pack would be refused as well. It leaves
    // a pack with one entry for the last step to preserve.
    ASSERT_EQ(Pack({}), 1);
    // Twinkle-Star.mp4 was removed earlier, so only the sidecar and notes.txt remain in the source
    // folder.
    fs::remove(source / "bo_peep.webm");
    EXPECT_EQ(Pack({}), 0);
    // Still the one entry of the previous pack, although its source no longer exists.
    EXPECT_EQ(Catalogue()["mediaButtonInfo"].size(), 1u);
}

// The packed catalogue in the real app: the content server serves the packed files, the app runs
// headless on the packed resources, downloads both videos, plays one and goes on to the next.
TEST_F(KestoPackTest, ThePackedCatalogueDownloadsAndPlaysInTheApp) {
    ASSERT_EQ(Pack({}), 2);
    // Serves only the content folder; the app reads the packed assets straight from disk.
    CdnProcess cdn({"--root", (output / "content").string(), "--port", "0"});
    const int port = CdnProcess::PortOf(cdn.FirstLine());
    ASSERT_GT(port, 0);

    const fs::path config = temp / "config.json";
    // The raw string stops right before the port, and the rest adds the slash, quote and brace
    // that close the value. The slash matters because the catalogue's URLs are relative, such as
    // videos/bo_peep/bo_peep.mp4.
    TestPictures::WriteText(config, R"({"contentBaseUrl": "http://127.0.0.1:)" + std::to_string(port) + "/\"}");
    const fs::path script = temp / "play.scenario";
    // Item[0] is bo_peep and Item[1] is twinkle_star, in catalogue order. The first tap on an item
    // downloads it; tapping Item[0] again, once its file is there, plays it. Each "until" waits
    // for the traced event, so the steps do not depend on how long a download takes.
    TestPictures::WriteText(script,
                            "until scene name=Rhyme\n"
                            "wait 3\n"
                            "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n"
                            "until download op=success timeout 60\n"
                            "tap Rhyme/Canvas/Catalogue/Content/Item[1]\n"
                            "until download op=success timeout 60\n"
                            "wait 0.5\n"
                            "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n"
                            "until video op=prepared timeout 10\n"
                            "wait 2\n"
                            "tap 400 200\n"
                            "wait 0.5\n"
                            "tap Rhyme/PlayerCanvas/Player/Controls/SeekBack\n"
                            "wait 0.5\n"
                            "tap Rhyme/PlayerCanvas/Player/Controls/Next\n"
                            "until video op=prepared timeout 10\n"
                            "wait 2\n");
    const fs::path trace = temp / "trace.jsonl";
    // A folder that does not exist yet, so no earlier download can stand in for the two that the
    // script waits for.
    const fs::path data = temp / "data";
    ASSERT_EQ(ChildProcess::Run({std::string(KESTO_BUILD_DIR) + "/kesto-rhymes", "--headless", "--script",
                                 script.string(), "--trace", trace.string(), "--data-dir", data.string(), "--assets",
                                 (output / "assets").string(), "--config", config.string(), "--net", "on"}),
              0);

    const auto events = kesto::testing::ReadJsonLines(trace);
    const auto downloads = Matching(events, "download", "success");
    ASSERT_EQ(downloads.size(), 2u);
    // Only the end is compared, because the port in front differs from run to run.
    EXPECT_TRUE(downloads[0]["url"].get<std::string>().ends_with("/videos/bo_peep/bo_peep.mp4")) << downloads[0];
    const auto prepared = Matching(events, "video", "prepared");
    // One for the tap on Item[0] and one for Next, which must move on to the second entry.
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_NE(prepared[0]["path"].get<std::string>().find("bo_peep.mp4"), std::string::npos) << prepared[0];
    EXPECT_NE(prepared[1]["path"].get<std::string>().find("twinkle_star.mp4"), std::string::npos) << prepared[1];
    EXPECT_EQ(prepared[1]["frames"], 100);
    EXPECT_TRUE(Matching(events, "video", "error").empty());
    // Played, not just opened: the seek back left from a time well into the video.
    double seekedFrom = 0;
    // Takes the latest time among the traced seeks. With no seek at all it stays 0 and the check
    // below fails.
    for (const auto& seek : Matching(events, "video", "seek"))
        seekedFrom = std::max(seekedFrom, seek["time"].get<double>());
    // The script waits 2 seconds and then another half before it taps SeekBack, so a video that
    // really plays is past 2 seconds by then.
    EXPECT_GT(seekedFrom, 2.0);

    // The app keeps a download under the entry's fileDownloadName, used for both folder and file.
    // Equal bytes show that the video came through server and client whole.
    EXPECT_EQ(Bytes(data / "PlayLocalFolder" / "bo_peep" / "bo_peep.mp4"),
              Bytes(output / "content" / "videos" / "bo_peep" / "bo_peep.mp4"));
}

}  // namespace
