/*
 * Plays full-screen video ads from tag to close and checks the tracking they send, by order, time
 * and count. LoadAndShow configures the tag, loads an interstitial and returns once the trace has
 * a "start" event. The tests then act by tapping paths below the panel. Order and times come from
 * the trace, while the number of requests comes from the server. A test that shows several ads has
 * to clear the trace and the closed flag before each, or the waits would be satisfied by the ad
 * before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "sdk/adserver/AdScreen.h"
#include "sdk/googleads/InterstitialAd.h"
#include "sdk/superawesome/SAVideoAd.h"
#include "sdk/vast/VastBeacons.h"
#include "sdk/vast/VastClient.h"
#include "sdk/vast/VastGate.h"
#include "sdk/vast/VastVideoPanel.h"
#include "tests/sdk/vast/VastSampleServer.h"
#include "tests/support/AdStandIns.h"

namespace kesto::testing {
namespace {

using sdk::adserver::AdScreen;
using sdk::googleads::AdRequest;
using sdk::googleads::InterstitialAd;
using sdk::vast::VastBeacons;
using sdk::vast::VastClient;
using sdk::vast::VastVideoPanel;

constexpr const char* UNIT = "ca-app-pub-0000000000000000/0000000002";
// The buttons, the video area and the gate are children of this object, so tests append names such
// as "/Skip" to it.
constexpr const char* PANEL = "AdScreen/FullScreen";

// The tracking URLs a tag text names for the events of an ad played to its end, with how often.
std::map<std::string, int> PlayedThroughUrls(const std::string& tag) {
    // Group 3 is the URL, with or without CDATA and white space around it; it ends at a space, "<"
    // or "]". Events that need an action, such as mute or skip, are left out because an ad that
    // simply plays through never fires them.
    static const std::regex tracking(
        R"re(<(Impression|Tracking event="(start|firstQuartile|midpoint|thirdQuartile|complete|progress|creativeView)")[^>]*>\s*(?:<!\[CDATA\[)?\s*([^<\]\s]+))re");
    std::map<std::string, int> urls;
    // A URL named twice in the text counts twice, so the server has to receive it twice.
    for (std::sregex_iterator it(tag.begin(), tag.end(), tracking), end; it != end; ++it) ++urls[(*it)[3]];
    return urls;
}

// The VAST tracking events of the trace, in the order fired, with the scaled time of each.
std::vector<std::pair<std::string, double>> TrackedEvents() {
    std::vector<std::pair<std::string, double>> events;
    // Each entry stands for an event and not for a request, so events for which the tag has no URL
    // are listed too.
    for (const auto& event : engine::Trace::Find("vast", {{"op", "track"}})) {
        events.emplace_back(event["event"].get<std::string>(), event["t"].get<double>());
    }
    return events;
}

class VastPlaybackTest : public AdStandInsFixture {
protected:
    void TearDown() override {
        // The ad is released before the base fixture takes down what it was shown in.
        ad.reset();
        AdStandInsFixture::TearDown();
    }

    void UseTag(const std::string& tag) {
        sdk::vast::VastConfig config;
        config.tags["admob"]["interstitial"] = tag;
        // Asks the fixture's member each time it is called, so a test can choose the sound by
        // setting soundOn before the ad is shown.
        config.soundOn = [this] { return soundOn; };
        VastClient::Configure(config);
    }

    // Loads the interstitial from the tag and shows it.
    void LoadAndShow(const std::string& tag) {
        UseTag(tag);
        ad = std::make_unique<InterstitialAd>(UNIT);
        // Subscribed before the load, since PlayToTheEndAndClose relies on this flag to learn that
        // the ad is gone.
        ad->OnAdClosed().Subscribe([this] { closed = true; });
        ad->LoadAd(AdRequest::Builder().Build());
        ASSERT_TRUE(FramesUntil([&] { return ad->IsLoaded(); }));
        ad->Show();
        // Looks for any "start" in the trace. One left by an earlier ad would end the wait too
        // soon, hence the ClearRecorded calls in the loops.
        ASSERT_TRUE(FramesUntil([] { return !engine::Trace::Find("vast", {{"event", "start"}}).empty(); }));
    }

    static VastVideoPanel* Panel() {
        // Looked up anew on each call and null when the panel does not exist, so no test keeps a
        // pointer to a closed panel.
        engine::GameObject* object = engine::World::FindByPath(PANEL);
        return object ? object->GetComponent<VastVideoPanel>() : nullptr;
    }

    // Plays until the close button shows, then closes, and waits for the tracking to arrive.
    void PlayToTheEndAndClose() {
        ASSERT_TRUE(FramesUntil([] { return Panel() && Panel()->IsCloseShown(); }));
        ASSERT_TRUE(TapPath(std::string(PANEL) + "/Close"));
        // Waits for both: the ad reports its close, while the last tracking requests may still be
        // under way.
        ASSERT_TRUE(FramesUntil([&] { return closed && VastBeacons::Pending() == 0; }));
    }

    VastSampleServer samples;
    std::unique_ptr<InterstitialAd> ad;
    bool closed = false;
    bool soundOn = true;
};

TEST_F(VastPlaybackTest, EachPlayableSampleFiresEveryTrackingUrlItNamesOnceAtItsMoment) {
    // For a sample that is a wrapper, wrapped names the document it leads to, because the tracking
    // URLs of both must fire.
    const struct {
        const char* sample;
        const char* wrapped;
    } cases[] = {
        {"vast3/Event_Tracking-test.xml", nullptr},
        {"vast3/Inline_Linear_Tag-test.xml", nullptr},
        {"vast3/Wrapper_Tag-test.xml", "vast3/Inline_Companion_Tag-test.xml"},
        {"vast4/Event_Tracking-test.xml", nullptr},
        {"vast4/Inline_Linear_Tag-test.xml", nullptr},
        {"vast4/Ready_to_serve_Media_Files_check-test.xml", nullptr},
        {"vast4/Universal_Ad_ID-test.xml", nullptr},
        {"vast4/Viewable_Impression-test.xml", "vast4/Inline_Companion_Tag-test.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        engine::Trace::ClearRecorded();
        closed = false;
        // Read from disk, where the URLs still have their published hosts. The hits are turned
        // back into that form below so the two can be compared.
        std::string named = VastSampleServer::Read(VastSampleServer::SamplesFolder() / c.sample);
        if (c.wrapped) named += VastSampleServer::Read(VastSampleServer::SamplesFolder() / c.wrapped);
        // The server's list grows over the whole test, so only requests after this position belong
        // to the current sample.
        const auto hitsBefore = samples.server.Targets().size();
        LoadAndShow(samples.Sample(c.sample));
        PlayToTheEndAndClose();

        std::map<std::string, int> hits;
        const auto targets = samples.server.Targets();
        for (auto i = hitsBefore; i < targets.size(); ++i)
            ++hits["http://example.com" + targets[i].substr(std::string("/example.com").size())];
        for (const auto& [url, count] : PlayedThroughUrls(named)) EXPECT_EQ(hits[url], count) << url;
        EXPECT_EQ(hits["http://example.com/error"], 0);

        // A wrapper may name a progress offset of its own: each fires, one after the other.
        auto events = TrackedEvents();
        // unique keeps the first of neighbouring progress events and moves the rest to the end,
        // where erase drops them. The order below then holds for a sample with one progress offset
        // or several.
        events.erase(
            std::unique(events.begin(), events.end(),
                        [](const auto& a, const auto& b) { return a.first == "progress" && b.first == "progress"; }),
            events.end());
        std::vector<std::string> order;
        for (const auto& [name, t] : events) order.push_back(name);
        EXPECT_EQ(order, (std::vector<std::string>{"impression", "creativeView", "start", "firstQuartile", "midpoint",
                                                   "progress", "thirdQuartile", "complete", "close"}));
        // The creative plays 16 s: quartiles at 4, 8 and 12 s after the start, progress at 10 s.
        const double start = events[2].second;
        // Indexed like order. The loop starts at 3 because the events up to "start" have no offset
        // to measure, and stops before "close", whose time depends on the tap. The tolerance of
        // 2.0 / 60 is two frames at 60 per second, about 0.033 s.
        const double expected[] = {0, 0, 0, 4, 8, 10, 12, 16};
        for (int i = 3; i < 8; ++i) EXPECT_NEAR(events[i].second - start, expected[i], 2.0 / 60) << order[i];
    }
}

// A tag of our own with a skip offset and every event the panel reports.
std::string SkippableTag(const std::string& skipOffset) {
    std::string events;
    for (const char* event : {"start", "firstQuartile", "midpoint", "pause", "resume", "mute", "unmute", "skip",
                              "close", "closeLinear", "complete"}) {
        // Each event has a path of its own below /t/, so the server's hits can be counted by event
        // name.
        events += std::string("<Tracking event=\"") + event + "\">{server}/t/" + event + "</Tracking>";
    }
    // The media path is one that the sample server already answers with its 16-second creative.
    // The duration has to agree with that for percentages and quartiles to fall where the tests
    // expect them.
    return R"(<VAST version="4.1"><Ad id="skippable"><InLine><Impression>{server}/t/impression</Impression>
      <Creatives><Creative><Linear skipoffset=")" +
           skipOffset + R"("><Duration>00:00:16</Duration>
      <TrackingEvents>)" +
           events + R"(</TrackingEvents>
      <VideoClicks><ClickThrough>https://advertiser.example/landing</ClickThrough>
        <ClickTracking>{server}/t/click</ClickTracking></VideoClicks>
      <MediaFiles><MediaFile delivery="progressive" type="video/mp4" width="160" height="90" codec="avc1.42E01E">{server}/iab-publicfiles.s3.amazonaws.com/vast/VAST-4.0-Short-Intro.mp4</MediaFile></MediaFiles>
      </Linear></Creative></Creatives></InLine></Ad></VAST>)";
}

TEST_F(VastPlaybackTest, SkipAppearsAtTheOffsetAndEndsTheAdWithSkipAndClose) {
    // Both forms of offset are covered: a clock time of 5 s, and a share of the duration, where
    // 25% of 16 s gives 4 s.
    for (const char* offset : {"00:00:05", "25%"}) {
        SCOPED_TRACE(offset);
        engine::Trace::ClearRecorded();
        closed = false;
        LoadAndShow(
            samples.Tag(std::string("/skippable/") + (offset[0] == '2' ? "share" : "time"), SkippableTag(offset)));
        ASSERT_TRUE(Panel());
        // Neither way out is offered at the start, so the ad cannot be left before its skip
        // offset.
        EXPECT_FALSE(Panel()->IsSkipShown());
        EXPECT_FALSE(Panel()->IsCloseShown());
        ASSERT_TRUE(FramesUntil([] { return Panel()->IsSkipShown(); }));
        const double shownAt = engine::Time::TimeSinceStart();
        const double startedAt = engine::Trace::Find("vast", {{"event", "start"}})[0]["t"].get<double>();
        // The start time comes from the trace and not from the moment LoadAndShow returned, which
        // is later by the frames it waited.
        EXPECT_NEAR(shownAt - startedAt, offset[0] == '2' ? 4.0 : 5.0, 0.1);
        ASSERT_TRUE(TapPath(std::string(PANEL) + "/Skip"));
        ASSERT_TRUE(FramesUntil([&] { return closed && VastBeacons::Pending() == 0; }));
        std::vector<std::string> order;
        for (const auto& [name, t] : TrackedEvents()) order.push_back(name);
        // The first quartile at 4 s comes before the skip in both passes, while the midpoint at 8
        // s is not reached. The tag has no creativeView URL, yet the trace still lists the event.
        EXPECT_EQ(order,
                  (std::vector<std::string>{"impression", "creativeView", "start", "firstQuartile", "skip", "close"}));
    }
    // One skip in each of the two passes. Unlike the trace, the server's hits are not cleared in
    // between.
    EXPECT_EQ(samples.Hits("/t/skip").size(), 2u);
    // "close" of older tags and "closeLinear" of VAST 4 both belong to the close.
    EXPECT_EQ(samples.Hits("/t/closeLinear").size(), 2u);
    // The search goes by the beginning of the path, so it finds /t/closeLinear as well: two hits
    // for each of the two events make 4.
    EXPECT_EQ(samples.Hits("/t/close").size(), 4u);
    EXPECT_TRUE(samples.Hits("/t/complete").empty());
}

TEST_F(VastPlaybackTest, PauseMuteAndTheGatedClickThroughAreTracked) {
    // Has to be set before the ad is shown, since the test expects the panel to be muted from the
    // start.
    soundOn = false;
    LoadAndShow(samples.Tag("/skippable", SkippableTag("00:00:05")));
    VastVideoPanel* panel = Panel();
    ASSERT_TRUE(panel);
    // The app's sound is off: the ad starts muted, and the button turns it on and off.
    EXPECT_TRUE(panel->IsMuted());
    // Two taps bring the ad back to muted and leave one "unmute" and one "mute" in the trace, in
    // that order.
    ASSERT_TRUE(TapPath(std::string(PANEL) + "/Sound"));
    ASSERT_TRUE(TapPath(std::string(PANEL) + "/Sound"));
    EXPECT_TRUE(panel->IsMuted());

    engine::Engine::SetPaused(true);
    // Frames pass in each state so that the panel can notice the pause and then the return, and
    // track both.
    Frames(2);
    engine::Engine::SetPaused(false);
    Frames(2);

    // A tap on the video: click tracking at once, the video paused behind the gate; a wrong
    // answer opens nothing, the right one opens the link through the platform.
    for (const bool right : {false, true}) {
        ASSERT_TRUE(TapPath(std::string(PANEL) + "/Video"));
        auto* gate = engine::World::FindByPath(std::string(PANEL) + "/Gate")->GetComponent<sdk::vast::VastGate>();
        ASSERT_TRUE(gate);
        // There are three answers, so adding 1 modulo 3 always gives a wrong one that exists: 0
        // becomes 1, and 2 becomes 0.
        const int index = right ? gate->CorrectIndex() : (gate->CorrectIndex() + 1) % 3;
        ASSERT_TRUE(TapPath(std::string(PANEL) + "/Gate/Card/Answer" + std::to_string(index)));
        // The gate closes after either answer. It has to be gone before the second round, which
        // taps the video again.
        EXPECT_FALSE(engine::World::FindByPath(std::string(PANEL) + "/Gate"));
        // The count covers the whole trace: still 0 after the wrong answer and 1 after the right
        // one, so the first round opened nothing.
        EXPECT_EQ(engine::Trace::Find("url", {{"url", "https://advertiser.example/landing"}}).size(), right ? 1u : 0u);
    }
    ASSERT_TRUE(FramesUntil([] { return Panel()->IsSkipShown(); }));
    ASSERT_TRUE(TapPath(std::string(PANEL) + "/Skip"));
    ASSERT_TRUE(FramesUntil([&] { return closed && VastBeacons::Pending() == 0; }));

    std::vector<std::string> order;
    for (const auto& [name, t] : TrackedEvents()) order.push_back(name);
    // The first pause and resume come from the application, the other two pairs from the gate. The
    // first quartile follows them all, because the taps take place within the first 4 s of the
    // video and the gate holds it still.
    EXPECT_EQ(order, (std::vector<std::string>{"impression", "creativeView", "start", "unmute", "mute", "pause",
                                               "resume", "click", "pause", "resume", "click", "pause", "resume",
                                               "firstQuartile", "skip", "close"}));
    // Click tracking counts taps on the video and not opened links, so the wrong answer has a hit
    // too.
    EXPECT_EQ(samples.Hits("/t/click").size(), 2u);
    EXPECT_EQ(samples.Hits("/t/pause").size(), 3u);
}

TEST_F(VastPlaybackTest, ARewardVideoEndsWhenItsCreativeHasPlayed) {
    sdk::vast::VastConfig config;
    // Reward videos have their own entry in the configuration, under "superawesome", and take the
    // same VAST path as the interstitial.
    config.tags["superawesome"]["reward"] = samples.Sample("vast4/Inline_Linear_Tag-test.xml");
    VastClient::Configure(config);
    std::vector<std::pair<sdk::superawesome::SAEvent, double>> events;
    sdk::superawesome::SAVideoAd::SetCallback(
        [&](int, sdk::superawesome::SAEvent event) { events.emplace_back(event, engine::Time::TimeSinceStart()); });
    // With this on, the ad closes by itself after its end. The test taps nothing and still waits
    // for adClosed.
    sdk::superawesome::SAVideoAd::EnableCloseAtEnd();
    sdk::superawesome::SAVideoAd::Load(10005);
    ASSERT_TRUE(FramesUntil([] { return sdk::superawesome::SAVideoAd::HasAdAvailable(10005); }));
    sdk::superawesome::SAVideoAd::Play(10005);
    // Waits until adClosed is the latest event, so adEnded has already been recorded if it was
    // sent at all.
    ASSERT_TRUE(
        FramesUntil([&] { return !events.empty() && events.back().first == sdk::superawesome::SAEvent::adClosed; }));
    const double started = engine::Trace::Find("vast", {{"event", "start"}})[0]["t"].get<double>();
    const double completed = engine::Trace::Find("vast", {{"event", "complete"}})[0]["t"].get<double>();
    const auto ended = std::find_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.first == sdk::superawesome::SAEvent::adEnded; });
    ASSERT_NE(ended, events.end());
    // Not the local ad server's five seconds: the 16 s of the creative.
    EXPECT_GT(completed - started, 15.9);
    // The ad may report its end only when the video has completed, or a reward could be given for
    // a video that is still playing.
    EXPECT_GE(ended->second, completed);
}

}  // namespace
}  // namespace kesto::testing
