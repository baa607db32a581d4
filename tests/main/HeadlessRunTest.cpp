// Runs the real executable headless, as an operator or CI would, and reads its trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/InstanceFront.h"
#include "engine/store/DataFolderLock.h"
#include "tests/support/JsonLines.h"
#include "tests/support/MosquittoProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestVideos.h"

namespace {

using nlohmann::json;

// Runs kesto-rhymes with the arguments, without a shell; returns its exit code.
int RunApp(std::vector<std::string> args) {
    // The build folder is compiled in, so the test does not depend on the folder it is started
    // from.
    const std::string binary = std::string(KESTO_BUILD_DIR) + "/kesto-rhymes";
    args.insert(args.begin(), binary);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer, as it is given no count.
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stderr);
        execv(binary.c_str(), argv.data());
        // Reached when execv fails, since on success it does not return. _exit leaves the child
        // without running the exit handlers or flushing the stdio buffers it copied from the test
        // process; 127 is none of the codes the tests expect.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A run ended by a signal has no exit code and gives -1, so a crash cannot pass for one of the
    // expected codes 0, 1 and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the events that hold each of the given fields with an equal value, in trace order.
// Further fields of an event are ignored, so {"ev", "push"} alone matches pushes of any op.
std::vector<json> Matching(const std::vector<json>& events, const json& fields) {
    std::vector<json> found;
    for (const auto& e : events) {
        bool all = true;
        // contains comes first, because reading a missing key of a const json object with [] is
        // not allowed.
        for (const auto& [k, v] : fields.items()) all = all && e.contains(k) && e[k] == v;
        if (all) found.push_back(e);
    }
    return found;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so tests do not share a folder. The
    // runs inside one test do share it, and with it the app's stored data.
    kesto::testing::TempFolder folder;

    std::vector<json> Run(const std::string& name, std::vector<std::string> extra = {}) {
        const auto trace = folder / (name + ".jsonl");
        std::vector<std::string> args = {"--headless", "--seconds",   "2", "--data-dir", (folder / "data").string(),
                                         "--trace",    trace.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(RunApp(args), 0);
        return kesto::testing::ReadJsonLines(trace);
    }
};

}  // namespace

TEST_F(HeadlessRunTest, FirstAndSecondStartInOneDataFolder) {
    auto first = Run("first");
    EXPECT_EQ(Matching(first, {{"ev", "scene"}, {"name", "Rhyme"}}).size(), 1u);
    EXPECT_EQ(
        Matching(first, {{"ev", "pref"}, {"key", "cdn_path"}, {"value", "http://127.0.0.1:8080/content/"}}).size(), 1u);
    EXPECT_EQ(Matching(first, {{"ev", "pref"}, {"key", "SessionCounter"}, {"value", 1}}).size(), 1u);
    EXPECT_EQ(Matching(first, {{"ev", "pref"}, {"key", "AppSessionCount"}, {"value", 1}}).size(), 1u);
    EXPECT_EQ(Matching(first, {{"ev", "log"}, {"text", "1=1"}}).size(), 1u);
    EXPECT_TRUE(Matching(first, {{"ev", "log"}, {"text", "Got new"}}).empty());

    auto second = Run("second");
    EXPECT_EQ(Matching(second, {{"ev", "pref"}, {"key", "SessionCounter"}, {"value", 2}}).size(), 1u);
    EXPECT_EQ(Matching(second, {{"ev", "pref"}, {"key", "AppSessionCount"}, {"value", 2}}).size(), 1u);
}

TEST_F(HeadlessRunTest, NewerRemotePromoVersionLogsGotNew) {
    const auto settings = folder / "remote.json";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // app starts. The same form is used for the script and message files below.
    std::ofstream(settings) << R"({"promo_version": 1.5})";
    auto events = Run("promo", {"--remote-settings", settings.string()});
    // The number on the left is the remote version: without remote settings the line reads 1=1 and
    // no "Got new" follows, as the test above checks.
    EXPECT_EQ(Matching(events, {{"ev", "log"}, {"text", "1.5=1"}}).size(), 1u);
    EXPECT_EQ(Matching(events, {{"ev", "log"}, {"text", "Got new"}}).size(), 1u);
}

// Only the app's own cache is renamed when it cannot load; the operator's file is theirs.
TEST_F(HeadlessRunTest, AGivenSettingsFileThatCannotLoadIsLeftAsItIs) {
    const auto settings = folder / "remote.json";
    std::ofstream(settings) << "[1, 2]";
    Run("given", {"--remote-settings", settings.string()});
    EXPECT_TRUE(std::filesystem::exists(settings));
    EXPECT_FALSE(std::filesystem::exists(folder / "remote.json.broken"));
}

// What writes killed half way left in the data folder, the promo cache and the push inbox goes
// at the next start, as in the video folders; a temporary of a writer still running stays.
TEST_F(HeadlessRunTest, AStartRemovesTheTemporariesOfWritesThatWereKilled) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const auto data = folder / "data";
    const std::string stale = ".promo.json.tmp-" + std::to_string(gone) + "-0";
    const std::string live = ".promo.json.tmp-" + std::to_string(getpid()) + "-0";
    for (const auto& sub : {data, data / "promo", data / "push-inbox"}) {
        std::filesystem::create_directories(sub);
        std::ofstream(sub / stale) << "half";
        std::ofstream(sub / live) << "still being written";
    }
    Run("stale");
    for (const auto& sub : {data, data / "promo", data / "push-inbox"}) {
        EXPECT_FALSE(std::filesystem::exists(sub / stale)) << sub;
        EXPECT_TRUE(std::filesystem::exists(sub / live)) << sub;
    }
}

TEST_F(HeadlessRunTest, MalformedScenarioStopsBeforeAnyFrame) {
    const auto script = folder / "bad.scenario";
    // The first line is valid. Had the script been run line by line, it would have left a second
    // of frames in the trace before the bad line was met.
    std::ofstream(script) << "wait 1\nfly 2\n";
    const auto trace = folder / "bad.jsonl";
    EXPECT_EQ(RunApp({"--headless", "--script", script.string(), "--data-dir", (folder / "data").string(), "--trace",
                      trace.string()}),
              2);
    EXPECT_TRUE(kesto::testing::ReadJsonLines(trace).empty());
}

TEST_F(HeadlessRunTest, ScenarioUntilTimeoutFailsTheRun) {
    const auto script = folder / "until.scenario";
    // The script itself is well formed, so the run starts and then fails with 1. Code 2 is for a
    // script that is refused before the run.
    std::ofstream(script) << "until scene name=Nowhere timeout 1\n";
    EXPECT_EQ(RunApp({"--headless", "--script", script.string(), "--data-dir", (folder / "data").string()}), 1);
}

TEST_F(HeadlessRunTest, ASentMessageWithoutADataFolderGoesToTheAppsOwnFolder) {
    const auto home = folder / "xdg";
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the text getenv pointed to. Afterwards
    // saved serves just to tell whether the variable was set at all.
    const std::string restore = saved ? saved : "";
    // The app inherits this environment through fork and execv, so the variable has to be set in
    // the test process itself.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const auto message = folder / "message.json";
    std::ofstream(message) << R"({"from": "first"})";
    const int sent = RunApp({"--send-push", message.string()});
    // Put back before the first check, so a failed ASSERT that leaves the test early cannot pass
    // the changed folder on to later tests.
    saved ? setenv("XDG_DATA_HOME", restore.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(sent, 0);
    const auto inbox = home / "kesto-rhymes" / "push-inbox";
    // ASSERT, because the directory iterator below would throw on a folder that does not exist.
    ASSERT_TRUE(std::filesystem::is_directory(inbox)) << "the message went elsewhere";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(inbox), std::filesystem::directory_iterator()), 1);
}

// The sender hears of every check the app's inbox would apply, its size limit too: a message it
// accepts is one the app takes.
TEST_F(HeadlessRunTest, SendPushRefusesWhatTheInboxWouldRefuse) {
    const auto data = folder / "data";
    const auto message = folder / "long.json";
    std::ofstream(message) << json{{"title", std::string(70000, 't')}}.dump();
    EXPECT_EQ(RunApp({"--send-push", message.string(), "--data-dir", data.string()}), 2);
    EXPECT_FALSE(std::filesystem::exists(data / "push-inbox") && !std::filesystem::is_empty(data / "push-inbox"));
}

TEST_F(HeadlessRunTest, InboxMessagesReachTheAppAndAMalformedFileIsMovedAsideWithoutStoppingTheNext) {
    const auto data = (folder / "data").string();
    const auto write = [&](const char* name, const char* text) {
        const auto path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    };
    EXPECT_EQ(RunApp({"--send-push",
                      write("first.json", R"({"from": "first", "data": {"promo": "https://kesto.example/a"}})"),
                      "--data-dir", data}),
              0);
    EXPECT_EQ(RunApp({"--send-push", write("bad.json", R"({"from": 7})"), "--data-dir", data}), 2)
        << "a malformed message is refused before it reaches the inbox";
    // One put in by hand, between the two sent ones.
    const auto inbox = folder / "data" / "push-inbox";
    std::ofstream(inbox / "0000000000000001-by-hand.json") << R"({"from": )";
    EXPECT_EQ(RunApp({"--send-push", write("second.json", R"({"from": "second", "data": {"update": "99.0"}})"),
                      "--data-dir", data}),
              0);

    const auto script = folder / "inbox.scenario";
    // The inbox is taken in name order, so the second message comes last.
    std::ofstream(script) << "until push op=received from=second timeout 20\n";
    const auto events = Run("inbox", {"--script", script.string()});
    EXPECT_EQ(Matching(events, {{"ev", "push"}, {"op", "received"}}).size(), 2u);
    EXPECT_EQ(Matching(events, {{"ev", "url"}, {"url", "https://kesto.example/a"}}).size(), 1u);
    EXPECT_EQ(Matching(events, {{"ev", "dialog"}, {"op", "show"}, {"name", "GenericDialog"}}).size(), 1u);
    EXPECT_EQ(Matching(events,
                       {{"ev", "log"},
                        {"text",
                         "[messaging] malformed message 0000000000000001-by-hand.json (not JSON): moved to rejected/"}})
                  .size(),
              1u);
    EXPECT_TRUE(std::filesystem::exists(inbox / "rejected" / "0000000000000001-by-hand.json"));
    for (const auto& entry : std::filesystem::directory_iterator(inbox)) {
        EXPECT_NE(entry.path().extension(), ".json") << entry.path() << " was left in the inbox";
    }
}

TEST_F(HeadlessRunTest, ScenarioCommandsDeliverMessagesAndSteerTheSubscriptionAndTheCheck) {
    const auto script = folder / "push.scenario";
    std::ofstream(script) << "until push op=token\n"
                             "push title=Hi from=me promo=https://kesto.example/x update=99.0\n";
    auto events = Run("push", {"--script", script.string()});
    EXPECT_EQ(Matching(events, {{"ev", "push"}, {"op", "received"}, {"from", "me"}}).size(), 1u);
    EXPECT_EQ(Matching(events, {{"ev", "log"}, {"text", "title: Hi"}}).size(), 1u);
    EXPECT_EQ(Matching(events, {{"ev", "url"}, {"url", "https://kesto.example/x"}}).size(), 1u);
    EXPECT_EQ(Matching(events, {{"ev", "dialog"}, {"op", "show"}, {"name", "GenericDialog"}}).size(), 1u);

    std::ofstream(script) << "push-subscribe fail InvalidTopic\n"
                             "push-check UnavailableOther\n"
                             // The stand-in ends the subscription first, so it has ended by now.
                             "until push op=check\n"
                             "push update=99.0\n";
    events = Run("refused", {"--script", script.string()});
    EXPECT_EQ(Matching(events, {{"ev", "log"}, {"text", "SubscribeAsync encounted an error."}}).size(), 1u);
    EXPECT_EQ(
        Matching(events, {{"ev", "log"}, {"text", "Error.InvalidTopic: the subscription to kesto_all failed"}}).size(),
        1u);
    EXPECT_EQ(
        Matching(events, {{"ev", "log"}, {"text", "Could not resolve all Firebase dependencies: UnavailableOther"}})
            .size(),
        1u);
    EXPECT_TRUE(Matching(events, {{"ev", "push"}, {"op", "received"}}).empty()) << "nobody listens";

    for (const char* line :
         {"push promo", "push-check maybe", "push-subscribe fail NoSuchCode", "push-subscribe available"}) {
        std::ofstream(script) << line << "\n";
        EXPECT_EQ(RunApp({"--headless", "--script", script.string(), "--data-dir", (folder / "data").string()}), 2)
            << line;
    }
}

namespace {

// A data folder in which the first rhyme of the catalogue is stored and the app has run once, so
// the next run is its second session.
class AdsRunTest : public HeadlessRunTest {
protected:
    void SetUp() override {
        const auto stored = folder / "data" / "PlayLocalFolder" / "twinkle_star";
        std::filesystem::create_directories(stored);
        std::filesystem::copy_file(kesto::testing::TestVideos::Video(kesto::testing::VideoContainer::Mp4H264, {25, 1},
                                                                     kesto::testing::VideoSound::None),
                                   stored / "twinkle_star.mp4");
        Run("first");
    }

    std::vector<json> RunScript(const std::string& name, const std::string& script,
                                std::vector<std::string> extra = {}) {
        const auto path = folder / (name + ".scenario");
        std::ofstream(path) << script;
        extra.insert(extra.begin(), {"--script", path.string()});
        return Run(name, extra);
    }

    // Two plays that start at once; the third is given an interstitial chance.
    static constexpr const char* TWO_PLAYS =
        "until scene name=Rhyme\n"
        "wait 3\n"
        "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n"
        "until video op=prepared timeout 20\n"
        "key back\n"
        "wait 0.5\n"
        "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n"
        "until video op=prepared timeout 20\n"
        "key back\n"
        "wait 0.5\n"
        "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n";

    // The time of an event in seconds. get throws if the field is not a number, which fails the
    // test instead of comparing a made-up time.
    static double T(const json& event) { return event["t"].get<double>(); }
};

}  // namespace

TEST_F(AdsRunTest, SecondSessionThirdPlayShowsAnInterstitialAndTheVideoStartsHalfASecondAfterItsClose) {
    // The script repeats the two plays and lets the third tap bring up the ad. The wait of 2 s
    // before Close gives a video that wrongly started under the ad time to show up in the trace.
    auto events = RunScript("interstitial", std::string(TWO_PLAYS) +
                                                "until interstitial type=SHOW\n"
                                                "wait 2\n"
                                                "tap AdScreen/FullScreen/Close\n"
                                                "until video op=prepare timeout 5\n"
                                                "wait 1\n");
    EXPECT_EQ(Matching(events, {{"ev", "ads"}, {"op", "interstitial"}, {"shown", true}}).size(), 1u);
    // A banner was up while the first videos played.
    EXPECT_FALSE(Matching(events, {{"ev", "ads"}, {"kind", "banner"}, {"op", "show"}}).empty());
    // The ad leaves two kinds of events: SHOW and HIDE under "interstitial", and the ad network's
    // own close under "ads". The timing below is measured from the close.
    const auto shows = Matching(events, {{"ev", "interstitial"}, {"type", "SHOW"}});
    const auto closes = Matching(events, {{"ev", "ads"}, {"kind", "interstitial"}, {"op", "close"}});
    const auto hides = Matching(events, {{"ev", "interstitial"}, {"type", "HIDE"}});
    const auto prepares = Matching(events, {{"ev", "video"}, {"op", "prepare"}});
    ASSERT_EQ(shows.size(), 1u);
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_EQ(hides.size(), 1u);
    // One prepare for each of the three taps. The last one, at index 2, is the play that the ad
    // held back.
    ASSERT_EQ(prepares.size(), 3u);
    // Nothing plays while the ad is up; the SDK reports the close on the frame after the tap, and
    // the video starts 0.5 s after that, just before HIDE.
    EXPECT_GT(T(prepares[2]), T(closes[0]));
    // One frame of 1/60 s plus the delay of 0.5 s is about 0.516667 s: a close at 20.0 puts the
    // prepare at 20.516667. The narrow tolerance works because the run uses the virtual clock,
    // whose frames have a fixed length.
    EXPECT_NEAR(T(prepares[2]) - T(closes[0]), 0.5 + 1.0 / 60, 1e-6);
    EXPECT_EQ(prepares[2]["frame"], hides[0]["frame"]);
}

TEST_F(AdsRunTest, OfflineTheHouseAdShowsAndATapOnItOpensItsLinkWhileThePanelStays) {
    auto events = RunScript("house",
                            std::string(TWO_PLAYS) +
                                "wait 1\n"
                                "tap InternalAdManager/Panel/Picture\n"
                                "until url\n"
                                "wait 1\n"
                                "tap InternalAdManager/Panel/Close\n"
                                "until video op=prepare timeout 5\n",
                            {"--net", "off"});
    const auto urls = Matching(events, {{"ev", "url"}});
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0]["url"].get<std::string>().starts_with("market://details?id=com.kesto."));
    EXPECT_TRUE(Matching(events, {{"ev", "interstitial"}, {"type", "SHOW"}}).empty());
    // No network ad offline; the house ad is traced as one, under the network "local".
    const auto shows = Matching(events, {{"ev", "ads"}, {"op", "show"}});
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["network"], "local");
    const auto clicks = Matching(events, {{"ev", "ads"}, {"network", "local"}, {"op", "click"}});
    const auto closes = Matching(events, {{"ev", "ads"}, {"network", "local"}, {"op", "close"}});
    ASSERT_EQ(clicks.size(), 1u);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(clicks[0]["entry"], shows[0]["entry"]);
    EXPECT_LE(T(clicks[0]), T(urls[0]));
    EXPECT_GT(T(closes[0]), T(urls[0]));
    const auto prepares = Matching(events, {{"ev", "video"}, {"op", "prepare"}});
    ASSERT_EQ(prepares.size(), 3u);
    // The third video waited for the close, which came after the link was opened.
    EXPECT_GT(T(prepares[2]), T(urls[0]) + 1);
    EXPECT_EQ(Matching(events, {{"ev", "interstitial"}, {"type", "HIDE"}}).size(), 1u);
}

namespace {

// As AdsRunTest, with the second rhyme stored too, so that N in the player plays it.
class TwoStoredAdsRunTest : public AdsRunTest {
protected:
    void SetUp() override {
        const auto stored = folder / "data" / "PlayLocalFolder" / "baa_baa";
        std::filesystem::create_directories(stored);
        std::filesystem::copy_file(kesto::testing::TestVideos::Video(kesto::testing::VideoContainer::Mp4H264, {25, 1},
                                                                     kesto::testing::VideoSound::None),
                                   stored / "baa_baa.mp4");
        AdsRunTest::SetUp();
    }
};

}  // namespace

// The third play comes from N in the open player and is given the interstitial. While the ad is
// up, the player's keys, the back key, a dialog shortcut and a tap on the player reach nothing
// under it: the next video starts once, after the close, and the player is still open.
TEST_F(TwoStoredAdsRunTest, AFullScreenAdTakesEveryKeyAndTapUntilItCloses) {
    auto events = RunScript("keys-under-ad",
                            "until scene name=Rhyme\n"
                            "wait 3\n"
                            "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n"
                            "until video op=prepared timeout 20\n"
                            "key back\n"
                            "wait 0.5\n"
                            "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n"
                            "until video op=prepared timeout 20\n"
                            "wait 0.5\n"
                            "key n\n"
                            "until ads kind=interstitial op=show timeout 5\n"
                            "wait 0.5\n"
                            "key n\n"
                            "key p\n"
                            "key space\n"
                            "key back\n"
                            "key s\n"
                            "tap 640 360\n"
                            "wait 1\n"
                            "tap AdScreen/FullScreen/Close\n"
                            "until video op=prepared timeout 20\n"
                            "wait 1\n");
    const auto shown = Matching(events, {{"ev", "ads"}, {"kind", "interstitial"}, {"op", "show"}});
    const auto closed = Matching(events, {{"ev", "ads"}, {"kind", "interstitial"}, {"op", "close"}});
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(closed.size(), 1u);
    const auto prepares = Matching(events, {{"ev", "video"}, {"op", "prepare"}});
    ASSERT_EQ(prepares.size(), 3u);
    EXPECT_GT(T(prepares[2]), T(closed[0]));
    EXPECT_NE(prepares[2]["path"].get<std::string>().find("baa_baa"), std::string::npos);
    // The first back key closed the player once; nothing under the ad closed it or raised the gate.
    EXPECT_EQ(Matching(events, {{"ev", "player"}, {"op", "close"}}).size(), 1u);
    EXPECT_TRUE(Matching(events, {{"ev", "gate"}, {"op", "show"}}).empty());
    for (const auto& e : events) {
        if (T(e) <= T(shown[0]) || T(e) >= T(closed[0])) continue;
        // A seek the player asked for as it stopped for the ad may finish on the decoding thread
        // after the ad is up, later on a loaded machine: its completion is no key reaching it.
        if (e["ev"] == "video" && e["op"] == "seek_completed") continue;
        EXPECT_NE(e["ev"], "video") << e.dump();
        EXPECT_NE(e["ev"], "controls") << e.dump();
        EXPECT_NE(e["ev"], "dialog") << e.dump();
    }
}

TEST_F(HeadlessRunTest, EachStartAsksAFreshGatePuzzleUnlessASeedIsGiven) {
    const auto script = folder / "gate.scenario";
    std::ofstream(script) << "until scene name=Rhyme\nwait 3\nkey back\nuntil gate op=show\n";
    // Starts the app, presses back on the catalogue and returns the words of the first gate shown,
    // or an empty text if no gate came up.
    auto firstPuzzle = [&](const std::string& name, std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--script", script.string()});
        const auto shown = Matching(Run(name, extra), {{"ev", "gate"}, {"op", "show"}});
        return shown.empty() ? std::string() : shown[0]["words"].get<std::string>();
    };

    // Three puzzles that all came out alike would happen once in hundreds of thousands of runs.
    const std::vector<std::string> fresh = {firstPuzzle("a"), firstPuzzle("b"), firstPuzzle("c")};
    // An empty text among the three would make them differ and let the next check pass without
    // three puzzles.
    for (const auto& words : fresh) ASSERT_FALSE(words.empty());
    // Two equal puzzles are accepted, since chance can bring them about; the check fails when the
    // three are the same.
    EXPECT_FALSE(fresh[0] == fresh[1] && fresh[1] == fresh[2]) << fresh[0];

    // The data folder is shared, so the second run is a later session than the first. The puzzle
    // must depend on the seed and not on the session count.
    EXPECT_EQ(firstPuzzle("seeded1", {"--seed", "7"}), firstPuzzle("seeded2", {"--seed", "7"}));
}

TEST_F(HeadlessRunTest, ARealTimeRunFindsTheContentServerMissing) {
    // Nothing listens on the port of a stopped server.
    kesto::testing::TestHttpServer server;
    ASSERT_TRUE(server.Start());
    // The address is taken while the server is running and has its port; Stop then leaves an
    // address of this machine that nobody answers.
    const std::string base = server.Url("/content/");
    server.Stop();
    const auto config = folder / "config.json";
    std::ofstream(config) << json{{"contentBaseUrl", base}}.dump();
    const auto script = folder / "tap.scenario";
    std::ofstream(script) << "until scene name=Rhyme\nwait 3\ntap Rhyme/Canvas/Catalogue/Content/Item[0]\nwait 0.5\n";

    // With --realtime the app really tries the server, so the tap ends in the toast and no
    // download event is written.
    const auto offline = Run("offline", {"--realtime", "--config", config.string(), "--script", script.string()});
    EXPECT_EQ(Matching(offline, {{"ev", "toast"}, {"text", "No Internet Connection !!"}}).size(), 1u);
    EXPECT_TRUE(Matching(offline, {{"ev", "download"}}).empty());

    // A headless run on the virtual clock keeps its forced answer: reachable.
    const auto forced = Run("forced", {"--config", config.string(), "--script", script.string()});
    // Config, script and data folder are those of the run above. Leaving out --realtime is the one
    // difference that turns the answer from missing to reachable.
    EXPECT_EQ(Matching(forced, {{"ev", "toast"}, {"text", "Downloading Video !!"}}).size(), 1u);
}

TEST_F(HeadlessRunTest, ARealTimeRunOpensNoWindowEvenWithADisplay) {
    // make test runs this under a virtual display, where a window could open.
    const auto trace = folder / "realtime.jsonl";
    // --headless is left out here, so --realtime by itself has to keep the window away. --frames
    // ends the run after three frames.
    ASSERT_EQ(RunApp({"--realtime", "--verbose", "--frames", "3", "--net", "off", "--data-dir",
                      (folder / "data").string(), "--trace", trace.string()}),
              0);
    const auto events = kesto::testing::ReadJsonLines(trace);
    // Without this check an empty trace would pass, because the loop below would have nothing to
    // look at.
    ASSERT_FALSE(Matching(events, {{"ev", "scene"}, {"name", "Rhyme"}}).empty());
    for (const auto& line : Matching(events, {{"ev", "log"}})) {
        EXPECT_EQ(line["text"].get<std::string>().rfind("Window renderer", 0), std::string::npos) << line;
    }
}

TEST_F(HeadlessRunTest, DaysSinceInstallFollowTheClockTheRunsAreGiven) {
    // The value written last in the run, or -1 if the run wrote none, which equals none of the
    // expected counts.
    auto days = [](const std::vector<json>& events) {
        const auto written = Matching(events, {{"ev", "pref"}, {"key", "DaysSinceInstalled"}});
        return written.empty() ? -1 : written.back()["value"].get<int>();
    };
    EXPECT_EQ(days(Run("install", {"--now", "2026-01-01T10:00:00Z"})), 0);
    // From 10:00:00 to 09:59:59 the next morning is 86399 s, one second short of a day, so the
    // count stays 0. The run after it is exactly 48 hours after the install and gives 2.
    EXPECT_EQ(days(Run("next-morning", {"--now", "2026-01-02T09:59:59Z"})), 0) << "not a whole day yet";
    EXPECT_EQ(days(Run("two-days", {"--now", "2026-01-03T10:00:00Z"})), 2);

    // Within a run the clock moves on with the frames and by the scenario's hand; pause and
    // resume show in the trace.
    const auto script = folder / "clock.scenario";
    std::ofstream(script) << "wait 1\nclock forward 86400\npause\nresume\nclock set 2026-02-01T08:00:00Z\n";
    const auto events = Run("clock", {"--now", "2026-01-03T10:00:00Z", "--script", script.string()});
    const auto clock = Matching(events, {{"ev", "clock"}});
    ASSERT_EQ(clock.size(), 2u);
    // The run starts at 10:00:00, the wait adds one second and the command 86400, which makes
    // 10:00:01 on the next day. The set command below replaces the time instead of adding to it.
    EXPECT_EQ(clock[0]["now"], "2026-01-04T10:00:01Z");
    EXPECT_EQ(clock[1]["now"], "2026-02-01T08:00:00Z");
    EXPECT_EQ(Matching(events, {{"ev", "app"}, {"op", "pause"}}).size(), 1u);
    EXPECT_EQ(Matching(events, {{"ev", "app"}, {"op", "resume"}}).size(), 1u);

    EXPECT_EQ(RunApp({"--headless", "--now", "next tuesday", "--data-dir", (folder / "data").string()}), 2);
}

// A second instance on the same data folder would lose the first one's preference writes: it
// refuses to start, asks the running one (here this test, holding the lock) to come to the front,
// and starts once the first has gone.
TEST_F(HeadlessRunTest, ASecondInstanceOnTheSameDataFolderRefusesToStartAndCallsTheFirstToTheFront) {
    const auto data = folder / "data";
    std::filesystem::create_directories(data);
    {
        const auto running = kesto::engine::DataFolderLock::Acquire(data);
        ASSERT_TRUE(running) << running.Error();
        EXPECT_EQ(kesto::engine::DataFolderLock::Owner(data), static_cast<int>(getpid()));
        kesto::engine::InstanceFront::Listen();
        EXPECT_FALSE(kesto::engine::InstanceFront::Take());
        // The running instance's trace, which the refused one names too, keeps what it holds.
        const auto trace = folder / "first.jsonl";
        std::ofstream(trace) << R"({"ev":"scene","frame":1})"
                             << "\n";
        EXPECT_EQ(RunApp({"--headless", "--frames", "2", "--data-dir", data.string(), "--trace", trace.string()}), 2);
        EXPECT_EQ(kesto::testing::ReadJsonLines(trace).size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(data / "prefs.db"));
        EXPECT_TRUE(kesto::engine::InstanceFront::Take()) << "the running instance was asked to come to the front";
    }
    EXPECT_FALSE(kesto::engine::DataFolderLock::Owner(data)) << "a lock nobody holds has no owner";
    EXPECT_EQ(RunApp({"--headless", "--frames", "2", "--data-dir", data.string()}), 0);
}

TEST_F(HeadlessRunTest, AMessageSentToTheBrokerWhileTheAppWasClosedReachesItsNextStart) {
    kesto::testing::MosquittoProcess broker;
    ASSERT_TRUE(broker.Start()) << broker.Log();
    const auto config = folder / "config.json";
    std::ofstream(config) << R"({"pushBrokerUrl": ")" << broker.Url() << R"(", "pushTopicPrefix": "e2e/"})";
    const auto write = [&](const char* name, const std::string& text) {
        const auto path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    };
    // The first start makes the install's session at the broker.
    const auto subscribe = write("subscribe.scenario", "until broker op=subscribed granted=true timeout 20\n");
    const auto first = Run("first", {"--config", config.string(), "--script", subscribe});
    ASSERT_EQ(Matching(first, {{"ev", "push"}, {"op", "subscribed"}, {"result", "completed"}}).size(), 1u);

    const auto message = write("update.json", R"({"from": "broker", "data": {"update": "99.0"}})");
    EXPECT_EQ(RunApp({"--send-push", message, "--broker", broker.Url(), "--config", config.string()}), 0);
    EXPECT_EQ(RunApp({"--send-push", write("bad.json", R"({"from": 7})"), "--broker", broker.Url()}), 2)
        << "a malformed message is refused before it reaches the broker";
    kesto::testing::MosquittoProcess down;
    EXPECT_EQ(RunApp({"--send-push", message, "--broker", down.Url()}), 2) << "nobody listens on that port";
    EXPECT_EQ(RunApp({"--send-push", message, "--broker", "http://127.0.0.1:1"}), 2);
    EXPECT_NE(RunApp({"--broker", broker.Url(), "--headless", "--frames", "1"}), 0)
        << "--broker goes with --send-push only";

    const auto receive = write("receive.scenario", "until push op=received from=broker timeout 20\nwait 0.5\n");
    const auto second = Run("second", {"--config", config.string(), "--script", receive});
    EXPECT_EQ(Matching(second, {{"ev", "push"}, {"op", "received"}}).size(), 1u);
    EXPECT_EQ(Matching(second, {{"ev", "dialog"}, {"op", "show"}, {"name", "GenericDialog"}}).size(), 1u);
}

// A parent keeps settings such as lock mode without a terminal: the user's configuration file is
// read when the command line names none, and a file named on the command line replaces it.
TEST_F(HeadlessRunTest, TheUsersConfigurationFileIsReadUnlessTheCommandLineNamesOne) {
    const auto userFolder = folder / "xdg-config" / "kesto-rhymes";
    std::filesystem::create_directories(userFolder);
    std::ofstream(userFolder / "config.json") << R"({"contentBaseUrl": "http://127.0.0.1:9/from-user-file/"})";
    std::ofstream(folder / "named.json") << R"({"contentBaseUrl": "http://127.0.0.1:9/from-named-file/"})";
    const auto contentAddress = [](const std::vector<json>& trace) {
        for (const auto& line : Matching(trace, {{"ev", "log"}})) {
            const std::string text = line["text"];
            if (text.rfind("Content address: ", 0) == 0) return text.substr(17);
        }
        return std::string("(none)");
    };
    setenv("XDG_CONFIG_HOME", (folder / "xdg-config").c_str(), 1);
    const auto fromUser = Run("user", {"--net", "off"});
    const auto fromNamed = Run("named", {"--net", "off", "--config", (folder / "named.json").string()});
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(contentAddress(fromUser), "http://127.0.0.1:9/from-user-file/");
    EXPECT_EQ(contentAddress(fromNamed), "http://127.0.0.1:9/from-named-file/");
}
