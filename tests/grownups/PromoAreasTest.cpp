#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/OperatorConfig.h"
#include "engine/ui/Image.h"
#include "grownups/MainInteractables.h"
#include "promo/PromoApps.h"
#include "tests/grownups/GrownupsFixture.h"

namespace kesto {
namespace {

using promo::PromoApp;
using promo::PromoAppList;
using Strings = std::vector<std::string>;

// The promotion areas over a promo catalogue of the test's own, whose lists arrive when the test
// says; the catalogue scene is loaded again so that the main screen starts on it.
class PromoAreasTest : public testing::GrownupsFixture {
protected:
    void SetUp() override {
        GrownupsFixture::SetUp();
        catalogue = std::make_unique<promo::PromoApps>(*Master::instance(), Settings());
        ManagerLocator<promo::PromoApps>::Provide([this] { return catalogue.get(); });
    }
    void TearDown() override {
        GrownupsFixture::TearDown();
        catalogue.reset();
    }

    // A list of `count` apps "App0" .. whose store links are "https://store.example/App<i>".
    PromoAppList List(int count) {
        PromoAppList apps;
        for (int i = 0; i < count; ++i) {
            const std::string name = "App" + std::to_string(i);
            apps.push_back(
                std::make_shared<PromoApp>(name, "", "", "https://store.example/" + name, "", "", catalogue.get()));
        }
        return apps;
    }

    // A new list becomes the catalogue's current one, as a load ends.
    void Arrive(const PromoAppList& apps) {
        catalogue->_apps = apps;
        catalogue->promoLoaded.Invoke(catalogue->apps());
    }

    // Loads the catalogue scene again; its main screen starts with the catalogue as it is.
    ui::MainInteractables* StartMainScreen() {
        engine::SceneManager::LoadSceneNow(SceneDelegates::MAIN_SCENE);
        Frames(2);
        dialogs = Master::instance()->dialogs();
        Trace::ClearRecorded();
        return engine::World::FindByPath(CONTROLS)->GetComponent<ui::MainInteractables>();
    }

    // The main screen's own lines about new lists.
    static Strings PromoLines() {
        Strings lines = LogLines("info");
        std::erase_if(lines, [](const std::string& line) { return line.find("romo update") == std::string::npos; });
        return lines;
    }

    static bool AreaShown() { return Active(std::string(CONTROLS) + "/Promo"); }

    using Trace = engine::Trace;
    std::unique_ptr<promo::PromoApps> catalogue;
};

TEST_F(PromoAreasTest, WithFourAppsTheMainScreenShowsTheFirstAtOnceAndTheNextEveryFiveSeconds) {
    Arrive(List(4));
    auto* main = StartMainScreen();
    EXPECT_TRUE(AreaShown());
    const std::pair<double, int> steps[] = {{0, 0}, {5, 1}, {10, 2}, {15, 3}, {20, 0}};
    double at = 0;
    for (const auto& [seconds, index] : steps) {
        Seconds(seconds - at + 0.05);
        at = seconds + 0.05;
        EXPECT_EQ(main->promoIndex(), index) << "at " << seconds << " s";
    }
}

TEST_F(PromoAreasTest, AListArrivingLaterStartsTheRotationAndAShorterListWrapsTheIndex) {
    auto* main = StartMainScreen();
    EXPECT_FALSE(AreaShown()) << "no list yet: the area stays as the scene left it";
    Seconds(6);
    EXPECT_EQ(main->promoIndex(), -1);

    Arrive(List(2));
    EXPECT_EQ(PromoLines(), (Strings{"Promo update", "promo update-2"}));
    EXPECT_EQ(main->promoIndex(), 0);
    EXPECT_TRUE(AreaShown());
    Seconds(5.05);
    EXPECT_EQ(main->promoIndex(), 1);

    // Four apps now; wait until the fourth shows, then two arrive.
    Arrive(List(4));
    Seconds(10);
    ASSERT_EQ(main->promoIndex(), 3);
    Trace::ClearRecorded();
    Arrive(List(2));
    EXPECT_EQ(PromoLines(), (Strings{"Promo update", "promo update-1"}));
    EXPECT_EQ(main->promoIndex(), 1) << "3 mod 2";
    Seconds(4.9);
    EXPECT_EQ(main->promoIndex(), 1) << "the rotation starts its 5 s again";
    Seconds(0.2);
    EXPECT_EQ(main->promoIndex(), 0);
}

TEST_F(PromoAreasTest, AnIndexThatStillFitsTheNewListOnlyLogsAndTheNextStepReadsTheNewList) {
    Arrive(List(4));
    auto* main = StartMainScreen();
    Arrive(List(2));
    EXPECT_EQ(PromoLines(), (Strings{"Promo update"}));
    EXPECT_EQ(main->promoIndex(), 0);
    Seconds(5.05);
    EXPECT_EQ(main->promoIndex(), 1);
}

TEST_F(PromoAreasTest, ATapOnTheMainScreensAreaOpensThePromoDialogWithoutTheGate) {
    Arrive(List(2));
    StartMainScreen();
    Tap(std::string(CONTROLS) + "/Promo");
    EXPECT_EQ(Count("gate"), 0u);
    EXPECT_TRUE(Active("Rhyme/DialogCanvas/Dialogs/PromoDialog"));
}

// A fresh list with no app: the area goes, and stays gone, rather than showing the last list's
// picture whose tap would open an empty dialog; the next list with apps brings it back.
TEST_F(PromoAreasTest, AnEmptyListHidesTheAreaUntilAListWithAppsArrives) {
    Arrive(List(2));
    auto* main = StartMainScreen();
    ASSERT_TRUE(AreaShown());
    Arrive({});
    EXPECT_FALSE(AreaShown());
    EXPECT_EQ(main->promoIndex(), -1);
    Seconds(6);
    EXPECT_EQ(main->promoIndex(), -1) << "no rotation over nothing";
    main->ClickPromo();
    EXPECT_FALSE(Active("Rhyme/DialogCanvas/Dialogs/PromoDialog"));
    Arrive(List(3));
    EXPECT_TRUE(AreaShown());
    EXPECT_EQ(main->promoIndex(), 0);
}

TEST_F(PromoAreasTest, TheSettingsAreaCyclesEveryFiveSecondsAndResumesAfterTheLastAppShown) {
    Arrive(List(3));
    auto* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->currentPromoIndex(), 1) << "the first step runs at once, after the remembered index";
    EXPECT_EQ(settings->promoUrl(), "https://store.example/App1");
    Seconds(5.05);
    EXPECT_EQ(settings->currentPromoIndex(), 2);
    Trace::ClearRecorded();
    Tap(std::string(SETTINGS) + "/Promo");
    EXPECT_EQ(Urls(), (Strings{"https://store.example/App2"}));

    Tap(std::string(SETTINGS) + "/Close");
    Seconds(10);
    EXPECT_EQ(settings->currentPromoIndex(), 2) << "closed, the cycle stops";
    OpenSettings();
    EXPECT_EQ(settings->currentPromoIndex(), 0) << "reopened, it continues after the last app shown";
}

// The settings' promotion opens a promoted app's store link in the operator's form, as the
// rate-us link is.
TEST_F(PromoAreasTest, TheSettingsAreaOpensTheStoreLinkInTheOperatorsForm) {
    OperatorConfig config = OperatorConfig::Current();
    config.storeLinkForm = "https://store.kesto.example/apps/{id}";
    OperatorConfig::Set(config);
    Arrive({std::make_shared<PromoApp>("Puzzles", "", "", "market://details?id=com.kesto.puzzles", "", "",
                                       catalogue.get())});
    OpenSettings();
    Trace::ClearRecorded();
    Tap(std::string(SETTINGS) + "/Promo");
    EXPECT_EQ(Urls(), (Strings{"https://store.kesto.example/apps/com.kesto.puzzles"}));
}

TEST_F(PromoAreasTest, WithOneAppTheSettingsAreaShowsItAgainEveryFiveSecondsAndWithNoneNothingRuns) {
    auto* settings = OpenSettings();
    EXPECT_FALSE(settings->promoUrl().has_value());
    Tap(std::string(SETTINGS) + "/Promo");
    EXPECT_TRUE(Urls().empty());
    Tap(std::string(SETTINGS) + "/Close");

    Arrive(List(1));
    OpenSettings();
    Trace::ClearRecorded();
    Seconds(10.05);
    EXPECT_EQ(settings->currentPromoIndex(), 0);
    EXPECT_EQ(Count("anim", {{"clip", "open"}}), 3u)
        << "the trigger fires at each step: on opening, at 5 s and at 10 s";
}

TEST_F(PromoAreasTest, EachLoadOfTheMainScreenLeavesOneListenerForNewLists) {
    StartMainScreen();
    const std::size_t listening = catalogue->promoLoaded.Count();
    StartMainScreen();
    StartMainScreen();
    EXPECT_EQ(catalogue->promoLoaded.Count(), listening) << "the screens that are gone still listen";
}

}  // namespace
}  // namespace kesto
