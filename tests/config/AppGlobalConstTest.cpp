/*
 * Checks where the app's global settings get their values, and when. Initialize copies remote
 * values into static fields, so a later remote change stays unseen until it runs again; the base
 * URL also goes through the stored preference cdn_path, which outlives a restart. Advertising
 * identifiers come from the operator configuration, while RemoteService looks its values up at
 * each read. Tests of remote values set them first, then call Initialize before reading the
 * fields.
 */
#include "config/AppGlobalConst.h"

#include "config/remote/RemoteService.h"
#include "engine/store/Preferences.h"
#include "engine/store/RemoteSettings.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::remote::RemoteService;

namespace {

class AppGlobalConstTest : public kesto::testing::AppFixture {};

}  // namespace

TEST_F(AppGlobalConstTest, WithoutRemoteValuesEveryFieldKeepsItsDefaultAndTheBaseUrlIsStored) {
    AppGlobalConst::Initialize();
    EXPECT_TRUE(AppGlobalConst::kidozEnabled);
    EXPECT_FLOAT_EQ(AppGlobalConst::PROMO_VERSION, 1.0f);
    EXPECT_FALSE(AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED);
    EXPECT_TRUE(AppGlobalConst::CHILD_AD_ALLOWED);
    EXPECT_TRUE(AppGlobalConst::readAdexEnabled);
    EXPECT_TRUE(AppGlobalConst::adexEnabled);
    EXPECT_TRUE(AppGlobalConst::superAwesomeEnabled);
    EXPECT_EQ(AppGlobalConst::CDN_PATH(), OperatorConfig::Current().contentBaseUrl);
    // Comparing the whole list of writes checks two things: the operator's URL is stored although
    // no remote key supplied one, and it is written exactly once.
    EXPECT_EQ(Writes("cdn_path"), (std::vector<Trace::Json>{OperatorConfig::Current().contentBaseUrl}));
}

TEST_F(AppGlobalConstTest, RemoteValuesOverrideTheDefaultsForTheWholeRun) {
    // Each flag is the opposite of the default checked in the test above, and promo_version is 2.0
    // against 1.0, so a field whose key is not read keeps its default and fails here.
    RemoteSettings::SetValuesForTest({{"kidoz_enable_key", false},
                                      {"promo_version", 2.0},
                                      {"is_auto_download_allowed", true},
                                      {"child_ad_allowed", false},
                                      {"read_AdEx_enable", false},
                                      {"AdEx_enable", false},
                                      {"cdn_path_key", "https://cdn.example.test/rhymes/"},
                                      {"sa_enabled_key", false}});
    AppGlobalConst::Initialize();
    EXPECT_FALSE(AppGlobalConst::kidozEnabled);
    EXPECT_FLOAT_EQ(AppGlobalConst::PROMO_VERSION, 2.0f);
    EXPECT_TRUE(AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED);
    EXPECT_FALSE(AppGlobalConst::CHILD_AD_ALLOWED);
    EXPECT_FALSE(AppGlobalConst::readAdexEnabled);
    EXPECT_FALSE(AppGlobalConst::adexEnabled);
    EXPECT_FALSE(AppGlobalConst::superAwesomeEnabled);
    EXPECT_EQ(AppGlobalConst::CDN_PATH(), "https://cdn.example.test/rhymes/");

    // A change on the server during the run reaches nothing until the next start.
    RemoteSettings::SetValuesForTest({{"promo_version", 3.0}});
    EXPECT_FLOAT_EQ(AppGlobalConst::PROMO_VERSION, 2.0f);

    // A remote value of the wrong type is no value: the field keeps what it has.
    RemoteSettings::SetValuesForTest({{"promo_version", "high"}, {"kidoz_enable_key", 1}});
    AppGlobalConst::Initialize();
    EXPECT_FLOAT_EQ(AppGlobalConst::PROMO_VERSION, 2.0f);
    // Still false from the first Initialize, not back at the default true. It also shows that the
    // number 1 is not accepted as a boolean, which would have turned the field on.
    EXPECT_FALSE(AppGlobalConst::kidozEnabled);
}

TEST_F(AppGlobalConstTest, RemoteBaseUrlStaysInUseAfterTheKeyIsRemoved) {
    RemoteSettings::SetValuesForTest({{"cdn_path_key", "https://cdn.example.test/v2/"}});
    AppGlobalConst::Initialize();

    // The order matters: the first Initialize has to store the URL before the restart, and the
    // remote values have to be cleared before the second, so that the new run must find the v2 URL
    // in the preference.
    Restart();
    RemoteSettings::Clear();
    AppGlobalConst::Initialize();
    EXPECT_EQ(AppGlobalConst::CDN_PATH(), "https://cdn.example.test/v2/");
    // A single write, with no entry for the operator's URL: when the remote key is missing, a
    // stored URL is not overwritten by the default.
    EXPECT_EQ(Writes("cdn_path"), (std::vector<Trace::Json>{"https://cdn.example.test/v2/"}));

    // A second call with the same remote values changes nothing.
    AppGlobalConst::Initialize();
    EXPECT_EQ(Preferences::GetString("cdn_path", ""), "https://cdn.example.test/v2/");
}

// Relative video paths are appended to the base directly.
TEST_F(AppGlobalConstTest, ARemoteBaseUrlWithoutItsFinalSlashGetsOne) {
    // Without the added slash, a path such as videos/a.mp4 would run into the base as
    // v3videos/a.mp4.
    RemoteSettings::SetValuesForTest({{"cdn_path_key", "https://cdn.example.test/v3"}});
    AppGlobalConst::Initialize();
    EXPECT_EQ(AppGlobalConst::CDN_PATH(), "https://cdn.example.test/v3/");
}

TEST_F(AppGlobalConstTest, AdIdentifiersComeFromTheOperatorConfiguration) {
    OperatorConfig config;
    config.saMobBannerId = "54321";
    config.saVideoId = "54325";
    config.kidozDeveloperId = "77777";
    config.kidozAppKey = "AbCdEfGhIjKlMnOpQrStUvWxYz012345";
    config.contentBaseUrl = "https://operator.example.test/content/";
    // The accessors are called after Set, so they must reflect the configuration now in force. The
    // two sa identifiers differ in their last digit, which exposes a swap. No remote base URL is
    // given in this test, so CDN_PATH answers with contentBaseUrl.
    OperatorConfig::Set(config);
    EXPECT_EQ(AppGlobalConst::SA_MOB_BANNER_ID(), "54321");
    EXPECT_EQ(AppGlobalConst::SA_VIDEO_ID(), "54325");
    EXPECT_EQ(AppGlobalConst::KIDOZ_DEVELOPER_ID(), "77777");
    EXPECT_EQ(AppGlobalConst::KIDZO_KEY(), "AbCdEfGhIjKlMnOpQrStUvWxYz012345");
    EXPECT_EQ(AppGlobalConst::CDN_PATH(), "https://operator.example.test/content/");
}

TEST_F(AppGlobalConstTest, RemoteServiceAsksTheRemoteSettingsAtEveryRead) {
    EXPECT_EQ(RemoteService::BANNER_NETWORKS_KEY(), "superawesome|adex|readadex|admob");
    EXPECT_EQ(RemoteService::INTERESTIAL_NETWORKS_KEY(), "superawesome|adex|readadex|admob|kidoz|local");
    EXPECT_EQ(RemoteService::REWARD_NETWORKS_KEY(), "superawesome");
    EXPECT_EQ(RemoteService::ADMOB_BANNER_ADS_KEY(), OperatorConfig::Current().admobBannerUnitId);
    EXPECT_EQ(RemoteService::ADMOB_INTERSTITIAL_ADS_KEY(), OperatorConfig::Current().admobInterstitialUnitId);
    EXPECT_EQ(RemoteService::ADMOB_ID_KEY(), OperatorConfig::Current().admobAppId);

    // No Initialize follows, yet the next read sees the new values, unlike the fields of
    // AppGlobalConst. REWARD_NETWORKS_KEY is not among the values set and keeps its default, so
    // each key falls back on its own.
    RemoteSettings::SetValuesForTest({{"BANNER_NETWORKS_KEY", "admob"}, {"ADMOB_ID_KEY", "ca-app-pub-1~2"}});
    EXPECT_EQ(RemoteService::BANNER_NETWORKS_KEY(), "admob");
    EXPECT_EQ(RemoteService::ADMOB_ID_KEY(), "ca-app-pub-1~2");
    EXPECT_EQ(RemoteService::REWARD_NETWORKS_KEY(), "superawesome");
}
