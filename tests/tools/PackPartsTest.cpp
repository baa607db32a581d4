// The packer's parts: names, pictures, colours, sources and progress.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TestVideos.h"
#include "tools/kesto-pack/DominantColour.h"
#include "tools/kesto-pack/ItemNaming.h"
#include "tools/kesto-pack/PictureFit.h"
#include "tools/kesto-pack/ProgressDisplay.h"
#include "tools/kesto-pack/SourceVideo.h"
#include "tools/kesto-pack/Transcoder.h"

namespace {

namespace fs = std::filesystem;
using kesto::engine::Texture;
using kesto::pack::Delivery;
using kesto::pack::DominantColour;
using kesto::pack::ItemNaming;
using kesto::pack::PictureFit;
using kesto::pack::ProgressDisplay;
using kesto::pack::SourceVideo;
using kesto::pack::Transcoder;
using kesto::pack::VideoFacts;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoSound;

// Columns run from left up to but not including right, over the full height, so adjoining calls
// share no column and a later call paints over an earlier one. Nothing is clipped here: both
// bounds have to lie within the picture's width. Alpha is set to 255 so that the painted area
// counts as visible.
void Fill(Texture& picture, int left, int right, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = left; x < right; ++x) {
            std::uint8_t* pixel = picture.Pixel(x, y);
            pixel[0] = r, pixel[1] = g, pixel[2] = b, pixel[3] = 255;
        }
    }
}

// Dashes, underscores and spaces all part words, and a run of them counts once and vanishes at the
// ends. Small words such as "and" and "of" stay lower case inside a title, yet a leading "the"
// gets its capital, and "ABC" keeps the capitals it came with.
TEST(ItemNamingTest, TitlesFromFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"twinkle-twinkle_little star", "Twinkle Twinkle Little Star"},
        {"jack-and-jill", "Jack and Jill"},
        {"the-grand-old-duke-of-york", "The Grand Old Duke of York"},
        {"ABC song", "ABC Song"},
        {"--humpty--dumpty--", "Humpty Dumpty"},
    };
    for (const auto& [stem, title] : cases) EXPECT_EQ(ItemNaming::TitleFromFileName(stem), title) << stem;
}

TEST(ItemNamingTest, LocalNamesAreSafeAndDistinct) {
    // One object serves the whole table because it remembers the names it gave. The rows therefore
    // depend on their order: "twinkle-star" gets _2 only because "Twinkle Star" came before it.
    ItemNaming naming;
    const std::pair<std::string, std::string> cases[] = {
        {"Twinkle Star", "twinkle_star"},
        {"twinkle-star", "twinkle_star_2"},  // a second file with the same sound
        {"TWINKLE_STAR", "twinkle_star_3"},
        {"../../etc/passwd", "etc_passwd"},
        {"-rf", "rf"},
        {"Čarovné ďatelinky", "arovn_atelinky"},
        {"???", "video"},
        {std::string(200, 'a'), std::string(56, 'a')},
    };
    for (const auto& [stem, name] : cases) {
        const std::string given = naming.LocalNameFor(stem);
        EXPECT_EQ(given, name) << stem;
        // Ties the maker of names to their checker: CatalogueCheck applies the same
        // IsSafeLocalName to fileDownloadName, so a name given here must pass there.
        EXPECT_TRUE(ItemNaming::IsSafeLocalName(given)) << given;
    }
    for (const char* unsafe : {"", ".", "..", "a/b", "a b", "-x", ".hidden", "a\\b"}) {
        EXPECT_FALSE(ItemNaming::IsSafeLocalName(unsafe)) << unsafe;
    }
}

// Yellow fills 60 of 100 columns, 600 pixels, while each blue column has a shade of its own, from
// 120 to 198 in steps of 2, and holds just 10 pixels.
TEST(DominantColourTest, ThePlainestLargeAreaWins) {
    Texture picture(100, 10);
    Fill(picture, 0, 60, 0xFF, 0xCC, 0x00);
    // Many shades of blue, each rarer than the yellow.
    for (int x = 60; x < 100; ++x) Fill(picture, x, x + 1, 0, 0, static_cast<std::uint8_t>(x * 2));
    EXPECT_EQ(DominantColour::CodeOf(picture), "#FFCC00");

    Texture clear(4, 4);  // every pixel transparent
    // With no visible pixel to count, the answer falls back to white, still in the form of a
    // colour code.
    EXPECT_EQ(DominantColour::CodeOf(clear), "#FFFFFF");
}

TEST(PictureFitTest, CoversTheTargetFromTheMiddleWithoutStretching) {
    // 16:9 with red side bands that a 4:3 cut from the middle leaves out.
    Texture wide(160, 90);
    Fill(wide, 0, 160, 255, 0, 0);
    // A 4:3 cut at the full height of 90 is 120 wide, and centred in 160 it runs from column 20 to
    // 140, which is just the green band. A cut that is wider or off centre lets red in.
    Fill(wide, 20, 140, 0, 255, 0);
    const auto fitted = PictureFit::Cover(wide, 320, 240);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width, 320);
    EXPECT_EQ(fitted->height, 240);
    // The outermost columns 0 and 319 would show a shifted cut first. The limits of 16 and 240
    // leave room for rounding and blending while scaling.
    for (int x : {0, 160, 319}) {
        const std::uint8_t* pixel = fitted->Pixel(x, 120);
        EXPECT_LT(pixel[0], 16) << x;
        EXPECT_GT(pixel[1], 240) << x;
    }
    // A picture without pixels has no shape to fit, so the result is empty.
    EXPECT_FALSE(PictureFit::Cover(Texture{}, 320, 240));
}

TEST(SourceVideoTest, PicturesAtChosenMomentsDiffer) {
    SourceVideo video;
    std::string error;
    ASSERT_TRUE(video.Open(TestVideos::Video(VideoContainer::Mp4H264, {25, 1}, VideoSound::SineTone), error)) << error;
    EXPECT_EQ(video.Facts().videoCodec, "h264");
    EXPECT_EQ(video.Facts().audioCodec, "aac");
    // The same open video is asked for moments forwards, past its end and then backwards, so each
    // request has to find its own place whatever was decoded before.
    const auto early = video.PictureAt(0.5, error);
    const auto late = video.PictureAt(3.0, error);
    // Past the end gives the last picture; going back after that still works.
    const auto beyond = video.PictureAt(100, error);
    const auto again = video.PictureAt(0.5, error);
    // Stops the test here if a picture is missing, since the lines below dereference the results.
    ASSERT_TRUE(early && late && beyond && again) << error;
    EXPECT_EQ(early->width, 160);
    EXPECT_NE(early->pixels, late->pixels);
    // The pixels must match exactly, not just look alike: the earlier requests may leave no trace
    // in the picture given after going back.
    EXPECT_EQ(early->pixels, again->pixels);
}

TEST(SourceVideoTest, RefusesWhatIsNoVideo) {
    TempFolder temp;
    TestPictures::WriteBytes(temp / "cover.png", TestPictures::Png(TestPictures::Solid(32, 32, 1, 2, 3)));
    TestPictures::WriteText(temp / "notes.txt", "\x1b[31mred words\x1b[0m and more text\n");
    const fs::path cases[] = {temp / "cover.png",         temp / "notes.txt",
                              TestVideos::WavClip(1.0),   TestVideos::TextFileNamedMp4(),
                              TestVideos::TruncatedMp4(), TestVideos::MissingFile()};
    for (const auto& file : cases) {
        // A fresh object and a fresh error text for each file keep a message left by one case from
        // satisfying the check of the next.
        SourceVideo video;
        std::string error;
        EXPECT_FALSE(video.Open(file, error)) << file;
        EXPECT_FALSE(error.empty()) << file;
    }
}

// The decision is made from the facts and the file name alone; none of the files named in the
// table is created.
TEST(TranscoderTest, DeliversAsItIsOnlyWhatIsAlreadyInForm) {
    struct Case {
        const char* file;
        VideoFacts facts;
        Delivery delivery;
        bool asItIs;
    };
    // These are FFmpeg's names for its demuxers, each covering a family of formats. An .mp4 and a
    // .mov report the same container, so the rows for a.mov and a.mkv expect the extension to
    // count as well.
    const std::string mp4 = "mov,mp4,m4a,3gp,3g2,mj2", mkv = "matroska,webm";
    // Most rows differ from an accepted one in a single respect, so a failure points at the rule
    // that broke. An empty audio codec stands for a silent video, which is delivered as it is.
    const Case cases[] = {
        {"a.mp4", {mp4, "h264", "aac"}, Delivery::Mp4, true},
        {"a.mp4", {mp4, "h264", ""}, Delivery::Mp4, true},
        {"a.mp4", {mp4, "h264", "mp3"}, Delivery::Mp4, false},
        {"a.mp4", {mp4, "hevc", "aac"}, Delivery::Mp4, false},
        {"a.mov", {mp4, "h264", "aac"}, Delivery::Mp4, false},
        {"a.mkv", {mkv, "h264", "aac"}, Delivery::Mp4, false},
        {"a.webm", {mkv, "vp9", "opus"}, Delivery::Webm, true},
        {"a.webm", {mkv, "vp8", "vorbis"}, Delivery::Webm, false},
        {"a.mkv", {mkv, "vp9", "opus"}, Delivery::Webm, false},
        {"a.webm", {mkv, "vp9", "opus"}, Delivery::Mp4, false},
        // A cut-off download is re-encoded to what it holds.
        {"a.mp4", {.container = mp4, .videoCodec = "h264", .audioCodec = "aac", .cutOff = true}, Delivery::Mp4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Transcoder::IsAlreadyIn(c.facts, c.file, c.delivery), c.asItIs)
            << c.file << " " << c.facts.videoCodec << "/" << c.facts.audioCodec;
    }
}

TEST(ProgressDisplayTest, BarsRedrawInPlaceAndLinesStayPlain) {
    for (const auto style : {ProgressDisplay::Style::Bars, ProgressDisplay::Style::Lines}) {
        std::ostringstream out, errors;
        {
            // The display lives in an inner scope, so it is destroyed before the streams are read
            // and whatever it writes on its way out is included.
            ProgressDisplay display(out, errors, style);
            display.Begin(2);
            display.StartFile(0, "a.webm");
            display.Step("transcoding to .mp4");
            // 1001 calls in steps of a tenth of a percent: far more than the display may redraw.
            for (int i = 0; i <= 1000; ++i) display.FileProgress(i / 1000.0);
            display.FinishFile("done");
            display.Problem("b.txt: not a video");
            display.End("packed 1 of 2 files");
        }
        const std::string text = out.str();
        // StartFile takes an index from 0, while the text counts from 1: index 0 of 2 shows as
        // [1/2].
        EXPECT_NE(text.find("[1/2] a.webm: done"), std::string::npos);
        EXPECT_TRUE(text.ends_with("packed 1 of 2 files\n"));
        // Problems go to the second stream as plain lines in both styles, so they can be told
        // apart from the progress.
        EXPECT_EQ(errors.str(), "b.txt: not a video\n");
        if (style == ProgressDisplay::Style::Bars) {
            // The bar has 30 cells, 15 of them filled at one half, and the number is padded to
            // three places, so the line keeps its width up to 100%.
            EXPECT_NE(text.find("[###############---------------]  50%"), std::string::npos);
            EXPECT_NE(text.find(" 100%"), std::string::npos);
            // 0 to 100 percent makes 101 redraws, allowed 300 bytes each, 30,300 in all. Redrawing
            // on each of the 1001 calls would leave only about 30 bytes a redraw, less than the
            // bar itself.
            EXPECT_LT(text.size(), 101 * 300u) << "one redraw per percent at most";
        } else {
            // Lines style has to stay readable in a log: no escape sequences and no percentages.
            EXPECT_EQ(text.find('\x1b'), std::string::npos);
            EXPECT_EQ(text.find("%"), std::string::npos);
        }
    }
}

}  // namespace
