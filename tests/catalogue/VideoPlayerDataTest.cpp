/*
 * Checks how catalogue text becomes a VideoPlayerData and how a colour code becomes a Color. The
 * catalogue tests feed JSON to FromJson, or to FromFile through a temporary folder, then look at
 * two results: the data returned and the error lines logged. Those lines are read back from the
 * engine's trace, so the fixture records around each test, and the table-driven catalogue tests
 * clear the record before each case. The colour tests need no trace and call ParseColorCode
 * directly.
 */
#include "catalogue/VideoPlayerData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "catalogue/MediaObject.h"
#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

using namespace kesto;
using engine::Color;

namespace {

class CatalogueFormat : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Trace::StartRecording();
    }
    void TearDown() override { engine::Trace::StopRecording(); }

    // Counts the recorded log events whose level is error. Nothing here resets the record, so a
    // test that parses twice without ClearRecorded counts the lines of both parses.
    static std::size_t ErrorLines() { return engine::Trace::Find("log", {{"level", "error"}}).size(); }
};

}  // namespace

// The unknown members sit at both levels, version beside the array and extra inside an entry, and
// neither may cost an error line. The second entry gives just a name, so its other members must
// come back empty without a complaint either.
TEST_F(CatalogueFormat, ReadsEveryMemberInOrderAndIgnoresUnknownOnes) {
    const auto data = VideoPlayerData::FromJson(R"({
        "shouldShowSlider": true, "version": 7,
        "mediaButtonInfo": [
          {"mediaDownloadableUrl": "videos/a.mp4", "mediaName": "A", "fileDownloadName": "a",
           "thumbnailPath": "thumbnails/a", "thumbnailBGPath": "thumbnailbg/Card",
           "downloadButtonSpritPath": "icons/Download", "playButtonSprite": "icons/Play",
           "colorCodeForThumbBG": "#FFCC00", "mediaAnimationSpritesPath": "frames/a", "extra": {"x": 1}},
          {"mediaName": "B"}
        ]})");

    EXPECT_TRUE(data.shouldShowSlider);
    // An ASSERT leaves the test on a wrong size, before the indexing below could run past the end
    // of the vector.
    ASSERT_EQ(data.mediaButtonInfo.size(), 2u);
    const MediaButtonInfo& a = data.mediaButtonInfo[0];
    EXPECT_EQ(a.mediaDownloadableUrl, "videos/a.mp4");
    EXPECT_EQ(a.mediaName, "A");
    EXPECT_EQ(a.fileDownloadName, "a");
    EXPECT_EQ(a.thumbnailPath, "thumbnails/a");
    EXPECT_EQ(a.thumbnailBGPath, "thumbnailbg/Card");
    EXPECT_EQ(a.downloadButtonSpritPath, "icons/Download");
    EXPECT_EQ(a.playButtonSprite, "icons/Play");
    EXPECT_EQ(a.colorCodeForThumbBG, "#FFCC00");
    EXPECT_EQ(a.mediaAnimationSpritesPath, "frames/a");
    EXPECT_EQ(data.mediaButtonInfo[1].mediaName, "B");
    EXPECT_EQ(data.mediaButtonInfo[1].mediaDownloadableUrl, "");
    EXPECT_EQ(data.mediaButtonInfo[1].mediaAnimationSpritesPath, "");
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(CatalogueFormat, MissingMembersTakeTheEmptyValue) {
    const auto data = VideoPlayerData::FromJson("{}");
    EXPECT_FALSE(data.shouldShowSlider);
    EXPECT_TRUE(data.mediaButtonInfo.empty());
    EXPECT_EQ(ErrorLines(), 0u);
}

// A name in the wrong case counts as unknown. The entry is still created, since mediaButtonInfo is
// spelt right and holds an object, but its mediaName stays empty.
TEST_F(CatalogueFormat, NamesAreCaseSensitive) {
    const auto data =
        VideoPlayerData::FromJson(R"({"ShouldShowSlider": true, "mediaButtonInfo": [{"MediaName": "A"}]})");
    EXPECT_FALSE(data.shouldShowSlider);
    ASSERT_EQ(data.mediaButtonInfo.size(), 1u);
    EXPECT_EQ(data.mediaButtonInfo[0].mediaName, "");
}

TEST_F(CatalogueFormat, CatalogueErrorsAreLoggedAndGiveEmptyValues) {
    struct Case {
        const char* text;
        std::size_t entries;
    };
    // Damage stays at the smallest level that holds it. Text that is not a JSON object gives no
    // entries; an array element that is not an object is dropped, so the 3 goes and "B" stays; a
    // member of the wrong type loses its own value, so the entry with mediaName 5 still counts,
    // with an empty name.
    const Case cases[] = {
        {"not json", 0},
        {"[1, 2]", 0},
        {R"({"mediaButtonInfo": {"mediaName": "A"}})", 0},
        {R"({"mediaButtonInfo": [3, {"mediaName": "B"}]})", 1},
        {R"({"mediaButtonInfo": [{"mediaName": 5}], "shouldShowSlider": "yes"})", 1},
    };
    for (const auto& c : cases) {
        // Without this, lines left by an earlier case would satisfy the ErrorLines check below
        // even if the current case logged nothing.
        engine::Trace::ClearRecorded();
        const auto data = VideoPlayerData::FromJson(c.text);
        EXPECT_EQ(data.mediaButtonInfo.size(), c.entries) << c.text;
        EXPECT_FALSE(data.shouldShowSlider) << c.text;
        for (const auto& entry : data.mediaButtonInfo) EXPECT_TRUE(entry.mediaName == "" || entry.mediaName == "B");
        EXPECT_GE(ErrorLines(), 1u) << c.text;
    }
}

// The catalogue is read as it is parsed, never as a document tree: the lines it writes are those
// of a tree reading, once the whole text parsed, and a member given twice counts once, the later.
TEST_F(CatalogueFormat, ErrorLinesAndRepeatedMembersFollowTheWholeText) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        // Entries expected to survive. In the case starting with 4, both 4 and [7] are dropped
        // with a line each, which leaves two. Inside the first survivor the later "B" replaces 5,
        // and the later false replaces "yes", so neither wrong value is reported.
        std::size_t entries;
    };
    // Lines are expected in the order they are written, which need not be text order:
    // shouldShowSlider stands last in the repeated-array case, yet its line comes first. Byte
    // positions count from 1: "not json" departs from null at its second character, and the cut
    // text is 79 characters long, so its end is met at byte 80. The number 1e999 is too large for
    // a double, and its line carries no position.
    const Case cases[] = {
        {"not json", {"thumbnaildata: the catalogue is not a JSON object: not JSON (at byte 2)"}, 0},
        {"[1, 2]", {"thumbnaildata: the catalogue is not a JSON object"}, 0},
        {"\"mediaButtonInfo\"", {"thumbnaildata: the catalogue is not a JSON object"}, 0},
        // Cut off: what came before the cut is not kept, and only the one line is written.
        {R"({"shouldShowSlider": 1, "mediaButtonInfo": [{"mediaName": 5}, {"mediaName": "A")",
         {"thumbnaildata: the catalogue is not a JSON object: not JSON (at byte 80)"},
         0},
        {R"({"mediaButtonInfo": [{"mediaName": 1e999}]})",
         {"thumbnaildata: the catalogue is not a JSON object: not JSON"},
         0},
        {R"({"mediaButtonInfo": [{"mediaName": "A"}], "mediaButtonInfo": {"mediaName": "B"}, "shouldShowSlider": [true]})",
         {"thumbnaildata: shouldShowSlider is not a boolean", "thumbnaildata: mediaButtonInfo is not an array"},
         0},
        {R"({"mediaButtonInfo": [4, {"thumbnailPath": [1, {"a": 2}], "mediaName": 5, "mediaName": "B"}, [7], {}],
            "shouldShowSlider": "yes", "shouldShowSlider": false})",
         {"thumbnaildata: an entry of mediaButtonInfo is not an object",
          "thumbnaildata: member thumbnailPath is not a string",
          "thumbnaildata: an entry of mediaButtonInfo is not an object"},
         2},
        // Members of the same names inside other values are not the catalogue's.
        {R"({"extra": {"mediaButtonInfo": [{"mediaName": "X"}], "shouldShowSlider": "no"},
            "mediaButtonInfo": [{"mediaName": "B", "extra": {"mediaName": "Y", "more": [{"mediaName": 3}]}}]})",
         {},
         1},
    };
    for (const auto& c : cases) {
        engine::Trace::ClearRecorded();
        const auto data = VideoPlayerData::FromJson(c.text);
        std::vector<std::string> lines;
        for (const auto& line : engine::Trace::Find("log", {{"level", "error"}})) lines.push_back(line["text"]);
        EXPECT_EQ(lines, c.lines) << c.text;
        ASSERT_EQ(data.mediaButtonInfo.size(), c.entries) << c.text;
        for (const auto& entry : data.mediaButtonInfo) EXPECT_TRUE(entry.mediaName == "B" || entry.mediaName.empty());
        EXPECT_FALSE(data.shouldShowSlider) << c.text;
    }
}

// Nothing in the reading recurses, but outside JSON keeps one nesting limit everywhere.
TEST_F(CatalogueFormat, NestingPastTheLimitGivesTheEmptyCatalogue) {
    // The outer object is one level, so depth - 1 brackets bring the total to depth: with a limit
    // of 64, 63 arrays pass and 64 do not. The catalogue's own entries reach just three levels, so
    // the unknown member extra decides the outcome, which shows that ignored values count towards
    // the limit too.
    const auto nested = [](int depth) {
        return R"({"mediaButtonInfo": [{"mediaName": "A"}], "extra": )" + std::string(depth - 1, '[') +
               std::string(depth - 1, ']') + "}";
    };
    EXPECT_EQ(VideoPlayerData::FromJson(nested(engine::BoundedJson::MAX_DEPTH)).mediaButtonInfo.size(), 1u);
    EXPECT_EQ(ErrorLines(), 0u);
    // The entry "A" stands before the member that is too deep, so an empty result means that what
    // was read earlier is discarded.
    EXPECT_TRUE(VideoPlayerData::FromJson(nested(engine::BoundedJson::MAX_DEPTH + 1)).mediaButtonInfo.empty());
    EXPECT_EQ(engine::Trace::Find("log", {{"text",
                                           "thumbnaildata: the catalogue is not a JSON object: nested deeper "
                                           "than 64 levels"}})
                  .size(),
              1u);
}

// The app reads its catalogue from the file as it parses; the file gives what its text gives.
TEST_F(CatalogueFormat, TheFileReadsAsItsText) {
    kesto::testing::TempFolder folder;
    const std::string text =
        R"({"shouldShowSlider": true, "mediaButtonInfo": [{"mediaName": "A"}, 3, {"mediaName": "B"}]})";
    ASSERT_TRUE(kesto::testing::TestPictures::WriteText(folder / "thumbnaildata.json", text));
    const auto read = VideoPlayerData::FromFile(folder / "thumbnaildata.json");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->shouldShowSlider);
    ASSERT_EQ(read->mediaButtonInfo.size(), 2u);
    EXPECT_EQ(read->mediaButtonInfo[1].mediaName, "B");
    // The one line comes from the 3 between the two objects. It is counted before the cut file is
    // read, because the record is not cleared in between.
    EXPECT_EQ(ErrorLines(), 1u);

    // Sixty characters end just after the colon of the first mediaName. A file that can be read
    // but not parsed still yields a catalogue, an empty one, while a file that is not there yields
    // no value.
    ASSERT_TRUE(kesto::testing::TestPictures::WriteText(folder / "cut.json", text.substr(0, 60)));
    EXPECT_TRUE(VideoPlayerData::FromFile(folder / "cut.json")->mediaButtonInfo.empty());
    EXPECT_FALSE(VideoPlayerData::FromFile(folder / "absent.json"));
}

// Stored catalogues write "#" and "0x" anywhere in a code; the digits left once they are removed
// make the colour, and only exactly eight of them carry an alpha.
// A catalogue grows with its videos: one of 60,000 packed entries (about 28 MB, past the 16 MiB of
// other outside documents) loads whole.
TEST_F(CatalogueFormat, ALargeCatalogueLoadsWithinALimitThatFollowsItsEntries) {
    const std::string entry =
        R"({"mediaDownloadableUrl":"videos/rhyme_00000/rhyme_00000.mp4","mediaName":"Rhyme 00000",)"
        R"("fileDownloadName":"rhyme_00000","thumbnailPath":"thumbnails/rhyme_00000",)"
        R"("thumbnailBGPath":"thumbnailbg/Card","downloadButtonSpritPath":"icons/Download",)"
        R"("playButtonSprite":"icons/Play","colorCodeForThumbBG":"#66CBFE",)"
        R"("mediaAnimationSpritesPath":"frames/rhyme_00000"})";
    // Repeats the same entry with a comma before each but the first. The reserve allows one byte
    // per comma and 64 for the wrapping text, which needs 22, so the loop does not reallocate.
    const auto catalogueOf = [&](std::size_t entries) {
        std::string text = R"({"mediaButtonInfo":[)";
        text.reserve(entries * (entry.size() + 1) + 64);
        for (std::size_t i = 0; i < entries; ++i) text += (i ? "," : "") + entry;
        return text + "]}";
    };
    const std::string large = catalogueOf(60'000);
    // Keeps the test meaningful: text within MAX_BYTES would load even under the general limit. An
    // entry is about 350 bytes, so 60,000 of them pass 16 MiB.
    ASSERT_GT(large.size(), engine::BoundedJson::MAX_BYTES);
    EXPECT_EQ(VideoPlayerData::FromJson(large).mediaButtonInfo.size(), 60'000u);
}

TEST(ColorCode, PrefixesAnywhereAreRemovedAndOnlyEightDigitsCarryAlpha) {
    struct Case {
        const char* code;
        Color expected;
    };
    const Color gold{1.0f, 0.8f, 0.0f, 1.0f};
    // The last pair of eight digits is the alpha: 80FF0000 means red 128/255, full green, no blue
    // and alpha 0. A prefix in the middle just closes up, so FF0x00CC reads as FF00CC.
    const Case cases[] = {
        {"#FFCC00", gold},
        {"FFCC00", gold},
        {"0xFFCC00", gold},
        {"#ffcc00", gold},
        {"FFFFFF", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"80FF0000", {128.0f / 255, 1.0f, 0.0f, 0.0f}},
        {"#80FF0000", {128.0f / 255, 1.0f, 0.0f, 0.0f}},
        {"0x80FF00FF", {128.0f / 255, 1.0f, 0.0f, 1.0f}},
        {"#0x66CCFF", {0x66 / 255.0f, 0xCC / 255.0f, 1.0f, 1.0f}},
        {"FF0x00CC", {1.0f, 0.0f, 0.8f, 1.0f}},
        {"##FF##CC##00", gold},
        {"0x#FFCC00", gold},
        // Seven or ten digits: the colour of the first six, opaque.
        {"#FFCC00F", gold},
        {"FFCC00FF00", gold},
        {"1234567", {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        const auto color = MediaObject::ParseColorCode(c.code);
        // Ends the test on an absent colour, because the lines below dereference the result.
        ASSERT_TRUE(color) << c.code;
        EXPECT_FLOAT_EQ(color->r, c.expected.r) << c.code;
        EXPECT_FLOAT_EQ(color->g, c.expected.g) << c.code;
        EXPECT_FLOAT_EQ(color->b, c.expected.b) << c.code;
        EXPECT_FLOAT_EQ(color->a, c.expected.a) << c.code;
    }
}

// Fewer than six digits, or any character that is not a digit once "#" and "0x" are gone, is a
// catalogue error; "0X" is not a prefix.
TEST(ColorCode, FewerThanSixDigitsOrOtherCharactersAreAbsent) {
    // FFCC00ZZ starts with six good digits and still fails, so characters beyond the part used are
    // checked too. Spaces and newlines are not trimmed. In 0#xFFCC00 the 0x that forms once "#" is
    // gone does not count as a prefix. #0x#12AB3 loses its prefixes and keeps five digits, one too
    // few.
    for (const char* code : {"", "#", "0x", "FFF", "#FFCC0", "FFCCZZ", "GGCC00", "FFCC00ZZ", "0X FFCC00", "0XFFCC00",
                             "#FFCC00 bright", " #FFCC00", "FFCC00\n", "0#xFFCC00", "#0x#12AB3"}) {
        EXPECT_FALSE(MediaObject::ParseColorCode(code)) << code;
    }
}
