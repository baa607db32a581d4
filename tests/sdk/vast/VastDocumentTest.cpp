/*
 * Checks how VAST text becomes a VastDocument, or a failure with a VAST error code, without any
 * network. Published samples are read from disk and small handwritten texts cover the edge cases.
 * A parse gives either a usable document or a failure, so each test settles which one it has
 * before it looks at ads. The last tests take the two helpers by themselves: the bound on XML
 * nesting and the reader of clock times.
 */
#include "sdk/vast/VastDocument.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/vast/XmlBounds.h"
#include "tests/sdk/vast/VastSampleServer.h"

namespace kesto::testing {
namespace {

using sdk::vast::ParseVastTime;
using sdk::vast::VastDocument;
using sdk::vast::VastError;

// Keeps the size limit at its normal value, so a caller varies only the depth. True means that the
// text stays within both bounds.
bool XmlBoundsCheck(const std::string& text, int depth) {
    return static_cast<bool>(sdk::vast::XmlBounds::Check(text, sdk::vast::XmlBounds::MAX_BYTES, depth));
}

std::string Sample(const std::string& relative) {
    return VastSampleServer::Read(VastSampleServer::SamplesFolder() / relative);
}

TEST(VastDocumentTest, ReadsTheInlineSampleWithCdataAndPlainUrls) {
    const auto parsed = VastDocument::Parse(Sample("vast4/Inline_Linear_Tag-test.xml"));
    // The reason is streamed only when the assertion fails, and then failure is set, so the
    // dereference never meets an empty value.
    ASSERT_FALSE(parsed.failure) << parsed.failure->reason;
    // A fatal check, because the next line indexes the first ad and would read past the end of an
    // empty list.
    ASSERT_EQ(parsed.document.ads.size(), 1u);
    const auto& ad = parsed.document.ads[0];
    EXPECT_EQ(parsed.document.version, "4.0");
    EXPECT_EQ(ad.id, "20001");
    EXPECT_FALSE(ad.wrapper);
    EXPECT_EQ(ad.errors, std::vector<std::string>{"http://example.com/error"});
    EXPECT_EQ(ad.impressions, std::vector<std::string>{"http://example.com/track/impression"});
    ASSERT_TRUE(ad.hasLinear);
    EXPECT_EQ(ad.duration, 16.0);
    ASSERT_EQ(ad.tracking.size(), 6u);
    EXPECT_EQ(ad.tracking[5].event, "progress");
    // The offset arrives as clock text and is held in seconds, ready to be compared with the
    // playback position.
    EXPECT_EQ(ad.tracking[5].offsetSeconds, 10.0);
    ASSERT_EQ(ad.mediaFiles.size(), 3u);
    // CDATA with white space around it gives the bare URL.
    EXPECT_EQ(ad.mediaFiles[2].url,
              "https://iab-publicfiles.s3.amazonaws.com/vast/VAST-4.0-Short-Intro-low-resolution.mp4");
    EXPECT_EQ(ad.mediaFiles[2].width, 640);
    EXPECT_EQ(ad.mediaFiles[2].bitrate, 600);
    EXPECT_EQ(ad.clickThrough, "https://iabtechlab.com");
}

TEST(VastDocumentTest, ReadsWrappersNonLinearAndCompanionPictures) {
    const auto wrapper = VastDocument::Parse(Sample("vast3/Wrapper_Tag-test.xml"));
    ASSERT_FALSE(wrapper.failure);
    ASSERT_EQ(wrapper.document.ads.size(), 1u);
    EXPECT_TRUE(wrapper.document.ads[0].wrapper);
    // The address of the next tag keeps its percent escapes: %20 must not turn into a space, or
    // the follow-up request would ask for another path.
    EXPECT_TRUE(wrapper.document.ads[0].adTagUri.ends_with("VAST%203.0%20Samples/Inline_Companion_Tag-test.xml"));
    EXPECT_EQ(wrapper.document.ads[0].impressions, std::vector<std::string>{"http://example.com/track/impression"});
    EXPECT_EQ(wrapper.document.ads[0].images.size(), 1u);

    const auto nonLinear = VastDocument::Parse(Sample("vast4/Inline_Non-Linear_Tag-test.xml"));
    ASSERT_FALSE(nonLinear.failure);
    const auto& ad = nonLinear.document.ads[0];
    EXPECT_FALSE(ad.hasLinear);
    ASSERT_EQ(ad.images.size(), 1u);
    EXPECT_EQ(ad.images[0].type, "image/png");
    // The click link and its tracking belong to the picture and not to the ad, since an ad without
    // a linear part has no video clicks to take them from.
    EXPECT_EQ(ad.images[0].clickThrough, "http://iabtechlab.com");
    EXPECT_EQ(ad.images[0].clickTracking, std::vector<std::string>{"http://example.com/trackingurl/clickTracking"});

    const auto companion = VastDocument::Parse(Sample("vast4/Inline_Companion_Tag-test.xml"));
    ASSERT_FALSE(companion.failure);
    // One ad can hold both a video and pictures, so hasLinear and images have to be looked at
    // separately.
    EXPECT_TRUE(companion.document.ads[0].hasLinear);
    EXPECT_FALSE(companion.document.ads[0].images.empty());
}

TEST(VastDocumentTest, EveryPublishedSampleParses) {
    for (const char* folder : {"vast3", "vast4"}) {
        // Walks the folders instead of a fixed list, so a sample added later is covered without a
        // change here. The file name in each message tells which one failed.
        for (const auto& entry : std::filesystem::directory_iterator(VastSampleServer::SamplesFolder() / folder)) {
            const auto parsed = VastDocument::Parse(VastSampleServer::Read(entry.path()));
            EXPECT_FALSE(parsed.failure) << entry.path().filename() << ": " << parsed.failure->reason;
            EXPECT_EQ(parsed.document.ads.size(), 1u) << entry.path().filename();
        }
    }
}

TEST(VastDocumentTest, EntitiesAndSplitTextAreRead) {
    const auto parsed = VastDocument::Parse(R"(<VAST version="2.0"><Ad id="a&amp;b"><InLine>
        <Impression>http://t/i?a=1&amp;b=2</Impression>
        <Error>http://t/<![CDATA[e?x=]]>[ERRORCODE]</Error>
        <Creatives><Creative><Linear skipoffset="00:00:05"><Duration>00:00:15.500</Duration>
        <MediaFiles><MediaFile delivery="progressive" type="video/webm" width="640" height="360">http://m/a.webm</MediaFile></MediaFiles>
        </Linear></Creative></Creatives></InLine></Ad></VAST>)");
    ASSERT_FALSE(parsed.failure) << parsed.failure->reason;
    const auto& ad = parsed.document.ads[0];
    EXPECT_EQ(ad.id, "a&b");
    EXPECT_EQ(ad.impressions[0], "http://t/i?a=1&b=2");
    EXPECT_EQ(ad.errors[0], "http://t/e?x=[ERRORCODE]");
    // Unlike the duration, the skip offset stays text. It may also be a percentage, which needs
    // the length of the ad to become seconds.
    EXPECT_EQ(ad.skipOffset, "00:00:05");
    EXPECT_EQ(ad.duration, 15.5);
}

TEST(VastDocumentTest, BadDocumentsGiveTheirErrorCodes) {
    // 100 nested elements inside the root, each one closed. The text is well formed, so it is its
    // depth that has to be refused.
    const std::string deep = [] {
        std::string text = "<VAST version=\"4.0\">";
        for (int i = 0; i < 100; ++i) text += "<a>";
        for (int i = 0; i < 100; ++i) text += "</a>";
        return text + "</VAST>";
    }();
    // The codes separate three stages: text that is no XML or exceeds a bound, XML that is no
    // valid VAST, and a version that is not read. A missing version counts as unsupported, not as
    // a schema fault. The "too large" text has MAX_BYTES spaces between its tags, so the tags
    // alone push it over the limit.
    const struct {
        const char* name;
        std::string text;
        VastError error;
    } cases[] = {
        {"not XML", "this is no XML", VastError::XmlParse},
        {"unclosed", "<VAST version=\"4.0\"><Ad>", VastError::XmlParse},
        {"too large", "<VAST version=\"4.0\">" + std::string(sdk::vast::XmlBounds::MAX_BYTES, ' ') + "</VAST>",
         VastError::XmlParse},
        {"too deep", deep, VastError::XmlParse},
        {"other root", "<html><body/></html>", VastError::SchemaValidation},
        {"ad of no kind", "<VAST version=\"3.0\"><Ad id=\"1\"/></VAST>", VastError::SchemaValidation},
        {"wrapper without tag", "<VAST version=\"3.0\"><Ad><Wrapper/></Ad></VAST>", VastError::SchemaValidation},
        {"old version", "<VAST version=\"1.0\"/>", VastError::VersionNotSupported},
        {"no version", "<VAST/>", VastError::VersionNotSupported},
    };
    for (const auto& c : cases) {
        const auto parsed = VastDocument::Parse(c.text);
        ASSERT_TRUE(parsed.failure) << c.name;
        EXPECT_EQ(parsed.failure->error, c.error) << c.name << ": " << parsed.failure->reason;
    }
}

TEST(VastDocumentTest, AnEmptyResponseHasNoAdsAndKeepsItsErrorUrls) {
    const auto parsed = VastDocument::Parse("<VAST version=\"4.0\"><Error><![CDATA[http://t/e]]></Error></VAST>");
    // A response without ads is not a parse failure. The loader decides what it means, and it
    // needs the root error URLs kept here to report it.
    ASSERT_FALSE(parsed.failure);
    EXPECT_TRUE(parsed.document.ads.empty());
    EXPECT_EQ(parsed.document.errors, std::vector<std::string>{"http://t/e"});
}

TEST(XmlBoundsTest, CountsOnlyRealElements) {
    // Comments, CDATA, declarations, empty elements and '>' inside attribute values add no depth.
    const std::string flat =
        "<?xml version=\"1.0\"?><!DOCTYPE x><a><!-- <b><b><b> --><![CDATA[<c><c><c>]]>"
        "<d/><d x=\"<e>\"/><f>t</f></a>";
    // Only <a> and <f> nest, which makes a depth of 2. The <b> in the comment, the <c> in the
    // CDATA and the "<e>" in the attribute would exceed the limit if they were counted.
    EXPECT_TRUE(XmlBoundsCheck(flat, 2));
    // <b> sits at depth 2 and breaks a limit of 1. With a limit of 2 the same text passes, because
    // the empty <c/> adds no level.
    EXPECT_FALSE(XmlBoundsCheck("<a><b><c/></b></a>", 1));
    EXPECT_TRUE(XmlBoundsCheck("<a><b><c/></b></a>", 2));
}

TEST(VastTimeTest, ReadsClockTimes) {
    EXPECT_EQ(ParseVastTime("00:00:10"), 10.0);
    // 1 x 3600 + 2 x 60 + 3.25 = 3723.25 seconds.
    EXPECT_EQ(ParseVastTime("01:02:03.250"), 3723.25);
    // All three parts are required, minutes of 61 and seconds of 60 are out of range, and signs,
    // letters or trailing characters refuse the whole text instead of being skipped.
    for (const char* bad : {"", "10", "00:10", "00:61:00", "00:00:60", "aa:bb:cc", "00:00:05x", "-1:00:00"}) {
        EXPECT_FALSE(ParseVastTime(bad)) << bad;
    }
}

}  // namespace
}  // namespace kesto::testing
