/*
 * Checks how text is measured, rasterised and cached, using the DejaVu Sans faces that fontconfig
 * finds, so those fonts must be installed where the tests run. Cached pictures are compared by
 * pointer: getting the same TexturePtr back means the cache answered, and a different one means
 * the text was rasterised again. Font failures are counted from recorded trace lines, so the tests
 * that look at them use a fixture that starts a clean recording first.
 */
#include "engine/render/Fonts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

using namespace kesto::engine;

namespace {
TextStyle Style(int pixelSize, FontWeight weight = FontWeight::Regular) {
    return TextStyle{.pixelSize = pixelSize, .weight = weight};
}

// Sees only what was logged since the recording was last cleared, so it belongs in tests built on
// RecordingTrace.
std::size_t ErrorLines() { return Trace::Find("log", {{"level", "error"}}).size(); }

// Clearing after the start gives each test a count from zero, and stopping in TearDown keeps
// recording from leaking into tests that do not expect it.
class RecordingTrace : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::StartRecording();
        Trace::ClearRecorded();
    }
    void TearDown() override { Trace::StopRecording(); }
};
}  // namespace

TEST(Fonts, FindsTheDefaultFacesThroughFontconfig) {
    const auto regular = Fonts::FindSystemFont("DejaVu Sans");
    const auto bold = Fonts::FindSystemFont("DejaVu Sans:bold");
    ASSERT_TRUE(regular);
    ASSERT_TRUE(bold);
    EXPECT_EQ(regular->filename(), "DejaVuSans.ttf");
    EXPECT_EQ(bold->filename(), "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(Fonts().Available());
}

TEST(Fonts, MeasuresBySizeWeightAndWrapping) {
    Fonts fonts;
    const auto short_ = fonts.Measure("Baa", Style(20), std::nullopt);
    const auto long_ = fonts.Measure("Baa baa black sheep", Style(20), std::nullopt);
    const auto bold = fonts.Measure("Baa baa black sheep", Style(20, FontWeight::Bold), std::nullopt);
    const auto large = fonts.Measure("Baa", Style(40), std::nullopt);
    const auto wrapped = fonts.Measure("Baa baa black sheep", Style(20), 80);
    const auto twoLines = fonts.Measure("Baa\nbaa", Style(20), std::nullopt);
    ASSERT_TRUE(short_ && long_ && bold && large && wrapped && twoLines);

    EXPECT_GT(long_->width, short_->width);
    EXPECT_GT(bold->width, long_->width);
    EXPECT_GT(large->height, short_->height);
    // The limit bounds the width of the picture, and the extra text has to go into further lines,
    // hence the height check below.
    EXPECT_LE(wrapped->width, 80);
    EXPECT_GE(wrapped->height, 2 * long_->height);
    EXPECT_GE(twoLines->height, 2 * short_->height);
    // A line break starts a new line, so the width is that of the widest line and not of both
    // words together.
    EXPECT_LT(twoLines->width, long_->width);
}

// Text laid out line by line must land where the rendered picture puts it: a line's width is
// its picture's, and lines one line height apart do not overlap.
TEST(Fonts, MeasuresOneLineWithoutRenderingIt) {
    Fonts fonts;
    // The samples include a trailing space, which must count towards the width, and two characters
    // of two UTF-8 bytes each, which must not be measured byte by byte.
    for (const char* line : {"Baa", "Baa baa black sheep ", "\xc3\xa4\xc3\xb6", "W"}) {
        for (const TextStyle& style : {Style(20), Style(32, FontWeight::Bold)}) {
            SCOPED_TRACE(line);
            const auto picture = fonts.Measure(line, style, std::nullopt);
            ASSERT_TRUE(picture);
            EXPECT_EQ(fonts.LineWidth(line, style), picture->width);
            // A missing line height becomes 0 and fails here, since a rendered picture is taller
            // than that.
            EXPECT_GE(fonts.LineHeight(style).value_or(0), picture->height);
        }
    }
    EXPECT_EQ(fonts.LineWidth("", Style(20)), 0);
    // Four lines in two styles make 8 pictures. LineWidth and LineHeight were called for each of
    // them too and must not have added entries.
    EXPECT_EQ(fonts.CachedTextCount(), 8u) << "only Measure rendered";
    EXPECT_FALSE(Fonts(Fonts::FontFiles{}).LineHeight(Style(20)));
}

TEST(Fonts, TreatsWindowsLineBreaksAndTabsAsPlainText) {
    Fonts fonts;
    EXPECT_EQ(fonts.Measure("Baa\r\nbaa", Style(20), std::nullopt), fonts.Measure("Baa\nbaa", Style(20), std::nullopt));
    EXPECT_EQ(fonts.Measure("Baa\tbaa", Style(20), std::nullopt), fonts.Measure("Baa baa", Style(20), std::nullopt));
}

TEST(Fonts, EmptyTextHasNoPicture) {
    Fonts fonts;
    // Empty text and a pixel size of 0 both give an empty result instead of a picture without
    // pixels.
    EXPECT_FALSE(fonts.Render("", Style(20), std::nullopt));
    EXPECT_FALSE(fonts.Measure("", Style(20), 100));
    EXPECT_FALSE(fonts.Render("Baa", Style(0), std::nullopt));
}

TEST(Fonts, RendersWhiteCoverageForTinting) {
    Fonts fonts;
    const TexturePtr picture = fonts.Render("I", Style(40, FontWeight::Bold), std::nullopt);
    ASSERT_TRUE(picture);
    int opaque = 0;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const std::uint8_t* p = picture->Pixel(x, y);
            // Fully transparent pixels may hold any colour, as they add nothing when drawn. Pixels
            // with some coverage must be pure white, so that multiplying by a tint gives exactly
            // the tint.
            if (p[3] == 0) continue;
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], 255);
            EXPECT_EQ(p[2], 255);
            // The comparison adds 1 for a fully covered pixel and 0 for a soft edge.
            opaque += p[3] == 255;
        }
    }
    EXPECT_GT(opaque, 40);
}

TEST(Fonts, KeepsRecentlyUsedTextAndDropsTheLeastRecent) {
    // Room for two pictures. After a, b and a again, b is the one used longest ago, so adding c
    // drops b and leaves a and c.
    Fonts fonts(2);
    const TexturePtr a = fonts.Render("a", Style(20), std::nullopt);
    const TexturePtr b = fonts.Render("b", Style(20), std::nullopt);
    EXPECT_EQ(fonts.Render("a", Style(20), std::nullopt), a);  // "a" is now the most recent
    const TexturePtr c = fonts.Render("c", Style(20), std::nullopt);
    EXPECT_EQ(fonts.CachedTextCount(), 2u);

    EXPECT_EQ(fonts.Render("a", Style(20), std::nullopt), a);
    EXPECT_EQ(fonts.Render("c", Style(20), std::nullopt), c);
    // The test still holds the old b, so its memory cannot be reused and a different pointer
    // proves a new picture.
    EXPECT_NE(fonts.Render("b", Style(20), std::nullopt), b);  // rasterised afresh

    // Each part of the look is a different picture.
    Fonts roomy;
    const TexturePtr plain = roomy.Render("a b", Style(20), std::nullopt);
    EXPECT_NE(roomy.Render("a b", Style(21), std::nullopt), plain);
    EXPECT_NE(roomy.Render("a b", Style(20, FontWeight::Bold), std::nullopt), plain);
    // The wrapping width is part of the cache key as well, whether or not it changes the line
    // breaks.
    EXPECT_NE(roomy.Render("a b", Style(20), 10), plain);
    TextStyle centred = Style(20);
    centred.horizontal = HorizontalAlign::Center;
    EXPECT_NE(roomy.Render("a b", centred, std::nullopt), plain);
    // Colour is applied when drawing, so it shares the picture.
    TextStyle red = Style(20);
    red.color = Color{1, 0, 0, 1};
    EXPECT_EQ(roomy.Render("a b", red, std::nullopt), plain);
}

TEST_F(RecordingTrace, WithoutAnyFontLogsOneLineAndHasNoText) {
    Fonts fonts(Fonts::FontFiles{});
    EXPECT_FALSE(fonts.Available());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(fonts.Render("Hello", TextStyle{}, std::nullopt));
        EXPECT_FALSE(fonts.Measure("Hello", TextStyle{}, 100));
    }
    // Six failed calls over three frames leave a single line, so a missing font does not flood the
    // log frame after frame.
    EXPECT_EQ(ErrorLines(), 1u);
}

TEST_F(RecordingTrace, AnUnreadableFontFileIsReportedOncePerFace) {
    Fonts fonts(Fonts::FontFiles{.regular = "no-such-font.ttf", .bold = {}});
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(fonts.Render("Hello", Style(20), std::nullopt));
    EXPECT_EQ(ErrorLines(), 1u);
    // A face is a file at one pixel size: size 30 has to be opened separately, fails separately
    // and adds the second line.
    EXPECT_FALSE(fonts.Render("Hello", Style(30), std::nullopt));
    EXPECT_EQ(ErrorLines(), 2u);
}

TEST(Fonts, MakesBoldFromTheRegularFaceWhenThereIsNoBoldFile) {
    const auto regular = Fonts::FindSystemFont("DejaVu Sans");
    ASSERT_TRUE(regular);
    // With the bold path left empty, bold text has to be derived from the regular file, and the
    // wider result shows that the weight was not just ignored.
    Fonts fonts(Fonts::FontFiles{.regular = *regular, .bold = {}});
    const auto plain = fonts.Measure("Baa baa black sheep", Style(20), std::nullopt);
    const auto bold = fonts.Measure("Baa baa black sheep", Style(20, FontWeight::Bold), std::nullopt);
    ASSERT_TRUE(plain && bold);
    EXPECT_GT(bold->width, plain->width);
}
