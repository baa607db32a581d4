/*
 * Tests how the operator's settings are read from a JSON file, merged over built-in defaults and
 * turned into links, times and ad tags. A test writes a file into a temporary folder, loads it,
 * and compares the result with a default-made config. A bad value costs only its own setting,
 * while a file that cannot be used gives the defaults. What was reported is read back from the
 * recorded trace, so tests that count lines for several inputs clear it between them.
 */
#include "config/OperatorConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/TempFolder.h"

using kesto::OperatorConfig;
using kesto::engine::Log;
using kesto::engine::Trace;
namespace fs = std::filesystem;

namespace {

// Gives a test its own folder, a console switched to quiet and a recording trace. The log
// switches, the trace and the current config are shared by the whole process, so TearDown puts
// them back for the tests that follow.
class OperatorConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        path = folder / "operator.json";
        // The console check needs the switch on, whatever an earlier test left.
        logWasEnabled = Log::IsEnabled();
        Log::SetEnabled(true);
        Log::SetEcho(false);
        Trace::StartRecording();
    }
    void TearDown() override {
        Trace::StopRecording();
        Log::SetEcho(false);
        Log::SetEnabled(logWasEnabled);
        OperatorConfig::Set(OperatorConfig{});
    }

    // Binary mode writes the text byte for byte. The temporary stream closes at the end of the
    // statement, so a following Load sees the complete file.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Takes the texts of the trace's log events with this level, in the order Find returns them.
    // Some tests index into the result, so that order matters.
    std::vector<std::string> LogLines(const char* level) const {
        std::vector<std::string> lines;
        for (const auto& event : Trace::Find("log", {{"level", level}})) {
            lines.push_back(event["text"]);
        }
        return lines;
    }

    kesto::testing::TempFolder folder;
    fs::path path;
    bool logWasEnabled = true;
};

// Has the 32 letters and digits that the app key's form asks for, and is distinctive enough for a
// plain substring search to show whether it was written anywhere.
const std::string SECRET = "Zq7SecretKidozKey0123456789abcXY";

}  // namespace

TEST_F(OperatorConfigTest, DefaultsHaveTheFormsTheServicesExpect) {
    const OperatorConfig config;
    const std::regex placement("[0-9]{5}");
    const std::regex appKey("[A-Za-z0-9]{32}");
    const std::regex admobApp("ca-app-pub-[0-9]{16}~[0-9]{10}");
    const std::regex admobUnit("ca-app-pub-[0-9]{16}/[0-9]{10}");
    const std::pair<const std::string*, const std::regex*> cases[] = {
        {&config.saMobBannerId, &placement},     {&config.saMobInterstitialId, &placement},
        {&config.saTabBannerId, &placement},     {&config.saTabInterstitialId, &placement},
        {&config.saVideoId, &placement},         {&config.kidozDeveloperId, &placement},
        {&config.kidozAppKey, &appKey},          {&config.admobAppId, &admobApp},
        {&config.admobBannerUnitId, &admobUnit}, {&config.admobInterstitialUnitId, &admobUnit},
    };
    for (const auto& [value, form] : cases) {
        // regex_match must cover the whole value, so an id with one digit too many fails as surely
        // as one with a letter in it.
        EXPECT_TRUE(std::regex_match(*value, *form)) << *value;
    }
    EXPECT_EQ(config.contentBaseUrl, "http://127.0.0.1:8080/content/");
    EXPECT_EQ(config.remoteSettingsUrl, "");
    EXPECT_EQ(config.productName, "Kesto Rhymes");
    EXPECT_FALSE(config.version.empty());
}

TEST_F(OperatorConfigTest, TheFileOverridesOnlyTheKeysItHolds) {
    Write(R"({
        "contentBaseUrl": "https://cdn.kesto.example/rhymes",
        "remoteSettingsUrl": "https://config.kesto.example/settings.json",
        "saVideoId": "54321",
        "kidozAppKey": ")" +
          SECRET + R"("
    })");
    const OperatorConfig config = OperatorConfig::Load(path);
    const OperatorConfig defaults;
    // The slash lets a video's relative path be appended directly.
    EXPECT_EQ(config.contentBaseUrl, "https://cdn.kesto.example/rhymes/");
    EXPECT_EQ(config.remoteSettingsUrl, "https://config.kesto.example/settings.json");
    EXPECT_EQ(config.saVideoId, "54321");
    EXPECT_EQ(config.kidozAppKey, SECRET);
    // A key missing from the file keeps its default even though other keys of the file were taken.
    EXPECT_EQ(config.saMobBannerId, defaults.saMobBannerId);
    // The promo list lives beside the videos unless the file says where.
    EXPECT_EQ(config.promoCatalogueUrl, "https://cdn.kesto.example/rhymes/kesto-rhymes/moreapps.json");
    EXPECT_TRUE(LogLines("error").empty());
}

TEST_F(OperatorConfigTest, APromoCatalogueUrlOfTheFileIsKeptAsItIs) {
    Write(R"({ "contentBaseUrl": "https://cdn.kesto.example/rhymes/",
               "promoCatalogueUrl": "https://promo.kesto.example/list.json" })");
    EXPECT_EQ(OperatorConfig::Load(path).promoCatalogueUrl, "https://promo.kesto.example/list.json");
}

TEST_F(OperatorConfigTest, UnknownKeysAreIgnoredAndWrongTypesKeepTheDefault) {
    // The number and the null are both refused for text settings: 54321 without quotes is not
    // converted to "54321".
    Write(R"({"contentBaseUrl": "https://cdn.kesto.example/", "saVideoId": 54321,
              "supportEmail": null, "colour": "blue"})");
    const OperatorConfig config = OperatorConfig::Load(path);
    const OperatorConfig defaults;
    EXPECT_EQ(config.contentBaseUrl, "https://cdn.kesto.example/");
    EXPECT_EQ(config.saVideoId, defaults.saVideoId);
    EXPECT_EQ(config.supportEmail, defaults.supportEmail);

    const auto errors = LogLines("error");
    // Wrong types are errors, while an unknown key is just an info line, so a misspelt key shows
    // up there and not among the errors.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("saVideoId"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("supportEmail"), std::string::npos) << errors[1];
    const auto infos = LogLines("info");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("colour"), std::string::npos) << infos[0];
}

TEST_F(OperatorConfigTest, AnUnusableFileGivesTheDefaultsWithAnErrorLine) {
    // The first text lacks its closing brace, the second is valid JSON whose root is not an
    // object, and the third holds no JSON value. In the first two, the id that can be seen in the
    // text must not be taken.
    const std::pair<const char*, const char*> cases[] = {
        {"cut short", R"({"saVideoId": "54321")"},
        {"an array", R"([{"saVideoId": "54321"}])"},
        {"empty", ""},
    };
    const OperatorConfig defaults;
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Write(text);
        // Recorded lines pile up, so without this the second case would count the first one's
        // error as well.
        Trace::ClearRecorded();
        EXPECT_EQ(OperatorConfig::Load(path).saVideoId, defaults.saVideoId);
        EXPECT_EQ(LogLines("error").size(), 1u);
    }
    // A missing file is handled like an unreadable one: defaults and one error line, with no
    // exception to catch.
    Trace::ClearRecorded();
    EXPECT_EQ(OperatorConfig::Load(folder / "absent.json").saVideoId, defaults.saVideoId);
    EXPECT_EQ(LogLines("error").size(), 1u);
}

TEST_F(OperatorConfigTest, TheSecretsNeverReachALogLineTheTraceOrTheConsole) {
    // The echo sends log lines to the console, and the capture starts before the first load so
    // that the output of every load below is included.
    Log::SetEcho(true);
    testing::internal::CaptureStderr();
    // Each text brings the secret near a different message: a good value beside a refused one, a
    // secret key of the wrong type, a missing comma right after the secret, and a file that ends
    // inside it.
    const std::string files[] = {
        R"({"kidozAppKey": ")" + SECRET + R"(", "pushPassword": ")" + SECRET +
            R"(", "colour": "blue", "saVideoId": 1})",
        R"({"kidozAppKey": [")" + SECRET + R"("]})",
        R"({"pushPassword": [")" + SECRET + R"("]})",
        // A parse error's usual message quotes the text around it.
        R"({"kidozAppKey": ")" + SECRET + R"(" "saVideoId": "54321"})",
        R"({"kidozAppKey": ")" + SECRET,
    };
    for (const std::string& text : files) {
        Write(text);
        OperatorConfig::Load(path).LogSummary();
    }
    // The last text of the loop cannot be parsed, so the first is written again. It still loads,
    // with only saVideoId refused, which gives a current config that really holds both secrets.
    Write(files[0]);
    OperatorConfig::Set(OperatorConfig::Load(path));
    OperatorConfig::Current().LogSummary();
    const std::string console = testing::internal::GetCapturedStderr();

    EXPECT_EQ(OperatorConfig::Current().kidozAppKey, SECRET);
    EXPECT_EQ(OperatorConfig::Current().pushPassword, SECRET);
    // This check and the next show that something was logged and echoed. Without them the searches
    // for the secret would also pass on empty output.
    EXPECT_FALSE(LogLines("info").empty());
    EXPECT_NE(console.find("saVideoId"), std::string::npos);
    EXPECT_EQ(console.find(SECRET), std::string::npos);
    // Searches the whole event as JSON, so a secret in a field other than the log text is found
    // too.
    for (const auto& event : Trace::Recorded()) {
        EXPECT_EQ(event.dump().find(SECRET), std::string::npos) << event.dump();
    }
}

TEST_F(OperatorConfigTest, CurrentIsWhatStartUpSet) {
    EXPECT_EQ(OperatorConfig::Current().productName, "Kesto Rhymes");
    OperatorConfig config;
    config.contentBaseUrl = "https://cdn.kesto.example/videos";
    config.storeAppId = "com.kesto.other";
    // Set adds the missing slash to the base URL just as Load does, so a config built in code
    // keeps the same rule as one from a file.
    OperatorConfig::Set(config);
    EXPECT_EQ(OperatorConfig::Current().storeAppId, "com.kesto.other");
    EXPECT_EQ(OperatorConfig::Current().contentBaseUrl, "https://cdn.kesto.example/videos/");
}

TEST_F(OperatorConfigTest, TheIdentityGivenToTheEngineNamesThisApp) {
    // In this raw string the backslashes reach the file as written, and the JSON parser then turns
    // them into a real line break inside version. Copied into a header, that would begin a new
    // line.
    Write(R"({"productName": "Kesto Rhymes Plus", "version": "9.9\r\nX-Injected: 1"})");
    const auto identity = OperatorConfig::Load(path).Identity();
    EXPECT_EQ(identity.productName, "Kesto Rhymes Plus");
    EXPECT_EQ(identity.dataFolderName, "kesto-rhymes");
    // The build's version, whatever the file says: a request header carries no operator text.
    EXPECT_EQ(identity.userAgent, std::string("KestoRhymes/") + KESTO_VERSION);
}

TEST_F(OperatorConfigTest, TheStoreLinkPutsTheAppIdIntoTheForm) {
    struct Case {
        const char* form;
        const char* link;
    };
    // A form without {id} gets the app id appended, so an empty form yields the bare id. With
    // {id}, only the first occurrence is replaced: the third form ends in "&ref={id}" unchanged.
    const Case cases[] = {
        {"market://details?id=", "market://details?id=com.kesto.rhymes"},
        {"https://store.kesto.example/apps/{id}/reviews", "https://store.kesto.example/apps/com.kesto.rhymes/reviews"},
        {"https://store.kesto.example/app?id={id}&ref={id}",
         "https://store.kesto.example/app?id=com.kesto.rhymes&ref={id}"},
        {"", "com.kesto.rhymes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        Write(std::string(R"({"storeLinkForm": ")") + c.form + R"("})");
        EXPECT_EQ(OperatorConfig::Load(path).StoreLink(), c.link);
    }
    EXPECT_EQ(OperatorConfig{}.StoreLink(), "market://details?id=com.kesto.rhymes");
}

// The house ads and the promoted apps write their store links in the phone's form; each is
// opened in the operator's form with its own id, like the app's own store link.
TEST_F(OperatorConfigTest, DataStoreLinksTakeTheFormWithTheirOwnId) {
    Write(R"({"storeLinkForm": "https://store.kesto.example/apps/{id}"})");
    const OperatorConfig web = OperatorConfig::Load(path);
    struct Case {
        const char* data;
        const char* opened;
    };
    // A store link is rebuilt from its id alone: "com.kesto.abc&referrer=house" is cut at the "&",
    // and the rest is dropped. A link of another kind, one with an empty id, and an empty text
    // come back as they were.
    const Case cases[] = {
        {"market://details?id=com.kesto.abc", "https://store.kesto.example/apps/com.kesto.abc"},
        {"market://details?id=com.kesto.abc&referrer=house", "https://store.kesto.example/apps/com.kesto.abc"},
        {"https://example.org/page", "https://example.org/page"},
        {"market://details?id=", "market://details?id="},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(web.StoreLinkFor(c.data), c.opened) << c.data;
    // The default form is the phone's own, so rebuilding the link gives the same text again.
    EXPECT_EQ(OperatorConfig{}.StoreLinkFor("market://details?id=com.kesto.abc"), "market://details?id=com.kesto.abc");
}

TEST_F(OperatorConfigTest, TheStallTimeIsAWholeNumberOfSecondsOrThirty) {
    // The accepted range is 1 to 3600, ends included, and the text must be digits throughout:
    // "10s" and " 7" are refused rather than read as 10 and 7. The eleven-digit number would not
    // fit a 32-bit int, and it too falls back to 30.
    const std::pair<const char*, int> cases[] = {
        {"30", 30}, {"1", 1}, {"3600", 3600}, {"0", 30},           {"3601", 30},
        {"-5", 30}, {"", 30}, {"10s", 30},    {"99999999999", 30}, {" 7", 30},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        OperatorConfig config;
        config.transferStallSeconds = text;
        Trace::ClearRecorded();
        EXPECT_EQ(config.TransferStallSeconds(), seconds);
        // A result of 30 is ambiguous: "30" was accepted and logs nothing, while "3601" fell back
        // to the same 30 and logs one error. The text is compared to tell them apart.
        EXPECT_EQ(LogLines("error").size(), seconds == 30 && std::string(text) != "30" ? 1u : 0u);
    }
}

TEST_F(OperatorConfigTest, AdTagsKeepOnlyKnownNetworksAndKindsWithWebUrls) {
    // Four entries are refused here: the ftp address, the kind "popup", the network "nonet", and
    // the plain text given where superawesome needs an object of kinds.
    Write(R"({"adTags": {
        "admob": {"interstitial": "https://ads.example/vast?cb=[CACHEBUSTING]", "banner": "http://ads.example/b"},
        "kidoz": {"reward": "ftp://ads.example/r", "popup": "https://ads.example/p"},
        "nonet": {"interstitial": "https://ads.example/n"},
        "superawesome": "https://ads.example/all"},
        "vastTimeoutSeconds": "8"})");
    const auto config = OperatorConfig::Load(path);
    // Kidoz is absent altogether, since both of its entries were refused: a network with nothing
    // left gets no empty map.
    const std::map<std::string, std::map<std::string, std::string>> expected = {
        {"admob",
         {{"interstitial", "https://ads.example/vast?cb=[CACHEBUSTING]"}, {"banner", "http://ads.example/b"}}}};
    EXPECT_EQ(config.adTags, expected);
    EXPECT_EQ(config.VastTimeoutSeconds(), 8);
    // One error line for each refused entry, none carrying its value.
    const auto errors = LogLines("error");
    EXPECT_EQ(errors.size(), 4u);
    for (const auto& line : errors) EXPECT_EQ(line.find("ads.example"), std::string::npos) << line;
}

TEST_F(OperatorConfigTest, WithoutAdTagsEveryAdComesFromTheLocalAdServer) {
    // An array in place of the object of networks leaves the tags empty, and a timeout of "0"
    // falls back to 5 seconds.
    Write(R"({"adTags": ["https://ads.example/vast"], "vastTimeoutSeconds": "0"})");
    const auto config = OperatorConfig::Load(path);
    EXPECT_TRUE(config.adTags.empty());
    EXPECT_EQ(config.VastTimeoutSeconds(), 5);
    EXPECT_TRUE(OperatorConfig{}.adTags.empty());
}
