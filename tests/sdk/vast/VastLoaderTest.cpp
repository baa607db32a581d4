/*
 * Loads tags through VastClient from a local server, following wrappers to the inline ad and its
 * media file, and checks what comes out: a VastCreative, or a failure that was reported to the
 * error URLs. Load keeps the outcome in the fixture, and the tests compare it with the server's
 * hits and the "vast" trace. Handwritten wrapper and inline tags put their id into each tracking
 * and error URL, so a hit shows which link of a chain it came from. Hits and trace entries add up
 * within a test, so loops compare counts or use distinct URLs.
 */
#include "sdk/vast/VastLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "sdk/vast/VastBeacons.h"
#include "sdk/vast/VastClient.h"
#include "tests/sdk/vast/VastSampleServer.h"
#include "tests/support/EngineFixture.h"

namespace kesto::testing {
namespace {

using sdk::vast::VastBeacons;
using sdk::vast::VastClient;
using sdk::vast::VastCreative;
using sdk::vast::VastError;
using sdk::vast::VastFailure;
using sdk::vast::VastFormat;

// An inline ad with one playable file and an error URL that reports its code.
std::string InlineTag(const std::string& mediaPath, const std::string& id = "inline") {
    // {server} stands for the address of the test server and is filled in when the tag is
    // registered through samples.Tag. mediaPath follows it directly and so has to begin with a
    // slash. [ERRORCODE] is left for the code under test to fill.
    return R"(<VAST version="4.0"><Ad id=")" + id + R"("><InLine>
      <Error>{server}/err/)" +
           id + R"(?code=[ERRORCODE]</Error>
      <Impression>{server}/imp/)" +
           id + R"(</Impression>
      <Creatives><Creative><Linear><Duration>00:00:16</Duration>
        <TrackingEvents><Tracking event="start">{server}/track/)" +
           id + R"(/start</Tracking></TrackingEvents>
        <MediaFiles><MediaFile delivery="progressive" type="video/mp4" width="160" height="90">{server})" +
           mediaPath + R"(</MediaFile></MediaFiles>
      </Linear></Creative></Creatives></InLine></Ad></VAST>)";
}

std::string WrapperTag(const std::string& id, const std::string& next) {
    // A wrapper has tracking of its own but no media file and no duration, so those can only come
    // from the inline ad at the end. The path in next follows {server} directly and needs its
    // leading slash.
    return R"(<VAST version="3.0"><Ad id=")" + id + R"("><Wrapper>
      <Error>{server}/err/)" +
           id + R"(?code=[ERRORCODE]</Error>
      <Impression>{server}/imp/)" +
           id + R"(</Impression>
      <Creatives><Creative><Linear><TrackingEvents>
        <Tracking event="start">{server}/track/)" +
           id + R"(/start</Tracking>
      </TrackingEvents></Linear></Creative></Creatives>
      <VASTAdTagURI><![CDATA[{server})" +
           next + R"(]]></VASTAdTagURI></Wrapper></Ad></VAST>)";
}

class VastLoaderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Clears static state left by an earlier test before this test's configuration is set.
        engine::StaticResets::ResetAll();
        sdk::vast::VastConfig config;
        // Short, so that the stalled chain below ends by timeout within the frames a test waits
        // for.
        config.timeoutSeconds = 2;
        config.appBundle = "com.kesto.rhymes";
        VastClient::Configure(config);
        // The same local creative is served under two paths: a plain one for the handwritten tags,
        // and one that mirrors the host and path of a media URL from the samples.
        samples.server.AddFile("/media/creative.mp4", TestVideos::Bytes(VastSampleServer::Creative()));
        samples.server.AddFile("/cdn.iabcdn.com/website/engineering/vast_4_0_pilot/vast_4.0_pilot-iab-hd.mp4",
                               TestVideos::Bytes(VastSampleServer::Creative()));
    }
    void TearDown() override {
        // Releases the ad while the engine is still up, because letting go of a creative also
        // deletes its media file.
        creative.reset();
        engine::StaticResets::ResetAll();
        EngineFixture::TearDown();
    }

    // Loads `tag` and waits for its end and for every error or tracking request it sent.
    void Load(const std::string& tag, VastFormat format = VastFormat::Video) {
        // Both results are emptied first, so a test that loads several tags cannot mistake an
        // earlier outcome for the new one.
        creative.reset();
        failure.reset();
        bool done = false;
        VastClient::Load(tag, format, {{"network", "admob"}},
                         [&](std::shared_ptr<VastCreative> loaded, const VastFailure* failed) {
                             done = true;
                             creative = std::move(loaded);
                             // Copied, because the callback gets a plain pointer and the test
                             // reads the failure after the callback has returned.
                             if (failed) failure = *failed;
                         });
        // The end of the load is not enough: error reports may still be on their way, and tests
        // count them right after this call. A failed assertion here leaves only this helper, so
        // callers still check creative or failure themselves.
        ASSERT_TRUE(FramesUntil([&] { return done && VastBeacons::Pending() == 0; }));
    }

    VastSampleServer samples;
    std::shared_ptr<VastCreative> creative;
    std::optional<VastFailure> failure;
};

TEST_F(VastLoaderTest, EachPublishedSampleLoadsOrIsRefusedWithItsCode) {
    // An empty refusal means that the sample must load. The wrappers column is then the number of
    // wrappers passed before the inline ad, and it is not looked at for a refused sample.
    const struct {
        const char* sample;
        std::optional<VastError> refusal;
        int wrappers;
    } cases[] = {
        {"vast3/Event_Tracking-test.xml", {}, 0},
        {"vast3/Inline_Companion_Tag-test.xml", {}, 0},
        {"vast3/Inline_Linear_Tag-test.xml", {}, 0},
        {"vast3/Inline_Non-Linear_Tag-test.xml", VastError::Linearity, 0},
        {"vast3/No_Wrapper_Tag-test.xml", {}, 0},
        {"vast3/Video_Clicks_and_click_tracking-Inline-test.xml", {}, 0},
        {"vast3/Wrapper_Tag-test.xml", {}, 1},
        {"vast4/Ad_Verification-test.xml", {}, 0},
        {"vast4/Category-test.xml", {}, 0},
        {"vast4/Conditional_Ad-test.xml", {}, 0},
        {"vast4/Event_Tracking-test.xml", {}, 0},
        {"vast4/Inline_Companion_Tag-test.xml", {}, 0},
        {"vast4/Inline_Linear_Tag-test.xml", {}, 0},
        {"vast4/Inline_Non-Linear_Tag-test.xml", VastError::Linearity, 0},
        {"vast4/Inline_Simple.xml", {}, 0},
        {"vast4/No_Wrapper_Tag-test.xml", {}, 0},
        {"vast4/Ready_to_serve_Media_Files_check-test.xml", {}, 0},
        // The interactive part is a file of its own; the video beside it plays.
        {"vast4/SSAI_stitching_VPAID_separation-test.xml", {}, 0},
        // The whole creative is VPAID.
        {"vast4/SSAI_stitching_mezzanine_file_support-test.xml", VastError::NoSupportedMedia, 0},
        {"vast4/Universal_Ad_ID-test.xml", {}, 0},
        {"vast4/Video_Clicks_and_click_tracking-Inline-test.xml", {}, 0},
        {"vast4/Viewable_Impression-test.xml", {}, 1},
        {"vast4/Wrapper_Tag-test.xml", {}, 1},
    };
    for (const auto& c : cases) {
        // The samples share one error URL and hits add up over the loop, so only the difference
        // counts: exactly one more for a refusal and none for a successful load.
        const auto errorsBefore = samples.Hits("/example.com/error").size();
        Load(samples.Sample(c.sample));
        if (c.refusal) {
            ASSERT_TRUE(failure) << c.sample;
            EXPECT_EQ(failure->error, *c.refusal) << c.sample << ": " << failure->reason;
            EXPECT_EQ(samples.Hits("/example.com/error").size(), errorsBefore + 1) << c.sample;
            continue;
        }
        ASSERT_TRUE(creative) << c.sample << ": " << (failure ? failure->reason : "");
        EXPECT_EQ(creative->wrapperDepth, c.wrappers) << c.sample;
        // The media is already a local file when the callback comes, so playback does not have to
        // wait for a download.
        EXPECT_TRUE(std::filesystem::exists(creative->mediaPath)) << c.sample;
        EXPECT_FALSE(creative->impressions.empty()) << c.sample;
        EXPECT_EQ(samples.Hits("/example.com/error").size(), errorsBefore) << c.sample;
    }
}

TEST_F(VastLoaderTest, TheChosenFileFitsTheWindowAndIsDeletedWithTheAd) {
    Load(samples.Sample("vast4/Inline_Linear_Tag-test.xml"));
    ASSERT_TRUE(creative);
    // The headless window is 1280x720 unless a test sets it.
    EXPECT_EQ(creative->media.width, engine::Application::ScreenWidth() >= 1280 ? 1280 : 854);
    const auto media = engine::Trace::Find("vast", {{"op", "media"}, {"network", "admob"}});
    // The trace must show one media entry, so the other sizes in the tag were not fetched as well.
    ASSERT_EQ(media.size(), 1u);
    // Copied before the reset, since the creative that holds the path is gone when the file is
    // looked for.
    const auto path = creative->mediaPath;
    EXPECT_EQ(TestVideos::Bytes(path), TestVideos::Bytes(VastSampleServer::Creative()));
    // The fixture holds the last reference at this point, so the reset destroys the creative and
    // its file goes with it.
    creative.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(VastLoaderTest, AChainOfThreeWrappersMergesTheirTracking) {
    // The chain runs w1, w2, w3, inline. Each of the four documents adds one impression, one start
    // URL and one error URL, which explains every 4 below, while the depth of 3 counts only the
    // wrappers.
    samples.Tag("/w1", WrapperTag("w1", "/w2"));
    samples.Tag("/w2", WrapperTag("w2", "/w3"));
    const std::string first = samples.Tag("/w3", WrapperTag("w3", "/inline"));
    samples.Tag("/inline", InlineTag("/media/creative.mp4"));
    Load(samples.server.Url("/w1"));
    (void)first;
    ASSERT_TRUE(creative) << failure->reason;
    // The id is that of the inline ad and not of the wrapper the load began with.
    EXPECT_EQ(creative->adId, "inline");
    EXPECT_EQ(creative->wrapperDepth, 3);
    EXPECT_EQ(creative->impressions.size(), 4u);
    EXPECT_EQ(creative->UrlsOf("start").size(), 4u);
    EXPECT_EQ(creative->errors.size(), 4u);
    const auto responses = engine::Trace::Find("vast", {{"op", "response"}});
    // Four requests lead to a single response entry, which is written for the chain as a whole and
    // carries its final depth.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]["adId"], "inline");
    EXPECT_EQ(responses[0]["depth"], 3);
    EXPECT_EQ(engine::Trace::Find("vast", {{"op", "request"}}).size(), 4u);
}

TEST_F(VastLoaderTest, BrokenChainsAreNoFillsReportedToEveryErrorUrl) {
    // Gives the expected code for each case. The map further down holds the entry path and error
    // URLs under the same names, so both need an entry when a case is added.
    const struct {
        const char* name;
        VastError error;
    } cases[] = {
        {"loop", VastError::WrapperLimit},           {"six wrappers", VastError::WrapperLimit},
        {"empty", VastError::NoAdAfterWrapper},      {"missing", VastError::WrapperTimeout},
        {"stalled", VastError::WrapperTimeout},      {"not a video", VastError::MediaDisplay},
        {"media missing", VastError::MediaNotFound}, {"no XML", VastError::XmlParse},
    };
    // The two wrappers point at each other, so only the limit on wrappers can end this chain.
    samples.Tag("/loop/a", WrapperTag("a", "/loop/b"));
    samples.Tag("/loop/b", WrapperTag("b", "/loop/a"));
    // Wrappers s1 to s6 lead to a playable ad at /six/7. That ad would load if it were reached, so
    // the failure comes from the length of the chain alone.
    for (int i = 1; i <= 6; ++i) {
        samples.Tag("/six/" + std::to_string(i), WrapperTag("s" + std::to_string(i), "/six/" + std::to_string(i + 1)));
    }
    samples.Tag("/six/7", InlineTag("/media/creative.mp4"));
    samples.Tag("/empty/w", WrapperTag("e", "/empty/vast"));
    samples.Tag("/empty/vast", "<VAST version=\"4.0\"/>");
    // The target is never registered. A tag that cannot be fetched has the same code as one that
    // does not answer in time.
    samples.Tag("/missing/w", WrapperTag("m", "/missing/nothing-here"));
    samples.Tag("/stalled/w", WrapperTag("st", "/stalled/tag"));
    // The tag itself is good, but the server stalls on it, so the two-second timeout from SetUp
    // has to end the wait.
    samples.Tag("/stalled/tag", InlineTag("/media/creative.mp4"), TestHttpServer::Mode::Stall);
    // Served without trouble but not playable, which gives MediaDisplay. /gone.mp4 below is not on
    // the server at all and gives MediaNotFound.
    samples.Tag("/text.mp4", "this is no video at all");
    samples.Tag("/notvideo/w", WrapperTag("n", "/notvideo/inline"));
    samples.Tag("/notvideo/inline", InlineTag("/text.mp4", "nv"));
    samples.Tag("/nomedia/w", WrapperTag("nm", "/nomedia/inline"));
    samples.Tag("/nomedia/inline", InlineTag("/gone.mp4", "gm"));
    samples.Tag("/noxml/w", WrapperTag("x", "/noxml/tag"));
    samples.Tag("/noxml/tag", "<VAST version=\"4.0\"><Ad>");
    // Lists the error URLs that must be called. When the last document cannot be read or fetched,
    // it has no URLs to offer and only the wrapper's remain. In the two media cases the inline ad
    // was read, so its URL is expected too. For the six wrappers the first and the last stand for
    // the chain.
    const std::map<std::string, std::pair<std::string, std::vector<std::string>>> tags = {
        {"loop", {"/loop/a", {"/err/a", "/err/b"}}},
        {"six wrappers", {"/six/1", {"/err/s1", "/err/s6"}}},
        {"empty", {"/empty/w", {"/err/e"}}},
        {"missing", {"/missing/w", {"/err/m"}}},
        {"stalled", {"/stalled/w", {"/err/st"}}},
        {"not a video", {"/notvideo/w", {"/err/n", "/err/nv"}}},
        {"media missing", {"/nomedia/w", {"/err/nm", "/err/gm"}}},
        {"no XML", {"/noxml/w", {"/err/x"}}},
    };
    for (const auto& c : cases) {
        // at() throws on a name missing from the map, so a mismatch between the two tables does
        // not pass unnoticed.
        const auto& [path, errorUrls] = tags.at(c.name);
        Load(samples.server.Url(path));
        ASSERT_TRUE(failure) << c.name;
        EXPECT_FALSE(creative) << c.name;
        EXPECT_EQ(failure->error, c.error) << c.name << ": " << failure->reason;
        // The number in the query proves that [ERRORCODE] was filled. It also keeps the search for
        // /err/n from matching /err/nv, since the query has to follow the path directly.
        const std::string query = "?code=" + std::to_string(static_cast<int>(c.error));
        for (const auto& url : errorUrls) {
            EXPECT_EQ(samples.Hits(url + query).size(), 1u) << c.name << " " << url;
        }
        const auto traced = engine::Trace::Find("vast", {{"op", "error"}, {"code", static_cast<int>(c.error)}});
        // Only presence is checked, because two cases can share a code and the trace is not
        // cleared between them.
        EXPECT_FALSE(traced.empty()) << c.name;
    }
}

TEST_F(VastLoaderTest, AnEmptyFirstResponseReportsToItsRootErrorUrl) {
    // There is no wrapper here, yet the code is the same 303 as for an empty document behind one.
    // No ad exists to name an error URL, so the one at the root is used.
    Load(samples.Tag("/empty", "<VAST version=\"4.0\"><Error>{server}/err/root?c=[ERRORCODE]</Error></VAST>"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, VastError::NoAdAfterWrapper);
    EXPECT_EQ(samples.Hits("/err/root?c=303").size(), 1u);
}

TEST_F(VastLoaderTest, TheTagRequestCarriesTheMacrosTheAppCanFill) {
    samples.Tag("/inline", InlineTag("/media/creative.mp4"));
    // The macros stand in the address of the tag itself, so they have to be filled before the
    // request is made and not only in tracking URLs.
    Load(samples.server.Url("/inline") +
         "?cb=[CACHEBUSTING]&b=[APPBUNDLE]&r=[REGULATIONS]&l=[LIMITADTRACKING]&ifa=[IFA]&ip=[DEVICEIP]&ua=[DEVICEUA]");
    ASSERT_TRUE(creative);
    const auto hits = samples.Hits("/inline?");
    ASSERT_EQ(hits.size(), 1u);
    // The pattern must match the whole request: eight digits for the cache buster, the bundle name
    // from SetUp, nothing for the device identifiers, and a user agent that is not empty.
    const std::regex expected(R"(/inline\?cb=\d{8}&b=com\.kesto\.rhymes&r=coppa&l=1&ifa=&ip=&ua=[^&]+)");
    EXPECT_TRUE(std::regex_match(hits[0], expected)) << hits[0];
}

}  // namespace
}  // namespace kesto::testing
