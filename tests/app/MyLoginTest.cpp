/*
 * Checks what adding a MyLogin component leaves behind: logging off, 60 frames per second, a
 * screen that never sleeps, and AppGlobalConst filled from the remote settings.
 */
#include "app/MyLogin.h"

#include "config/AppGlobalConst.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/store/RemoteSettings.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

class MyLoginTest : public kesto::testing::AppFixture {};

}  // namespace

TEST_F(MyLoginTest, RepeatsTheFirstConfigurationStepsWhenCreated) {
    RemoteSettings::SetValuesForTest({{"promo_version", 2.0}, {"cdn_path_key", "https://cdn.example.test/"}});
    // Starts at a rate other than the expected one, so the 60 checked below has to come from the
    // component.
    Application::SetTargetFrameRate(30);
    GameObject::Create("Login")->AddComponent<MyLogin>();

    EXPECT_FALSE(Log::IsEnabled());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::GetSleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_FLOAT_EQ(AppGlobalConst::PROMO_VERSION, 2.0f);
    EXPECT_EQ(AppGlobalConst::CDN_PATH(), "https://cdn.example.test/");

    // A second one reads the same values again and changes nothing.
    GameObject::Create("Login")->AddComponent<MyLogin>();
    EXPECT_FLOAT_EQ(AppGlobalConst::PROMO_VERSION, 2.0f);
    // Both creations store the path, so the same value is written twice; the repeat is not
    // skipped.
    EXPECT_EQ(Writes("cdn_path"), (std::vector<Trace::Json>{"https://cdn.example.test/", "https://cdn.example.test/"}));
}
