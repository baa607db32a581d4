/*
 * Starts the app on a simulated clock and a store that outlives a restart, then checks what the
 * master object does during start-up and later scene loads. StartApp loads the first scene and
 * runs two frames, and the trace then holds the start-up steps, preference writes and scene loads
 * in order. Restart followed by StartApp stands for a later launch over the same stored data.
 * Further tests cover the delayed promo check, the scene hooks, a second master, routines that
 * outlive a scene, and the clean-up of unfinished downloads.
 */
#include "app/Master.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/AppGlobalConst.h"
#include "config/SceneDelegates.h"
#include "dialogs/Dialogs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/store/Preferences.h"
#include "engine/store/RemoteSettings.h"
#include "promo/PromoApps.h"
#include "scenes/SceneRegistry.h"
#include "storage/UserSetting.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;
using namespace std::chrono;

namespace {

class MasterTest : public kesto::testing::AppFixture {
protected:
    // Registers the app's scenes, loads the first one and runs the first frame, as main() does.
    // Start-up runs in the master's first frame; the catalogue scene it asks for loads in the next.
    static void StartApp() {
        scenes::RegisterScenes();
        // The scenes must be registered before this, since the load finds them by name.
        SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(2);
    }

    // Start-up steps, preference writes and scene loads in trace order, as "step", "key=value"
    // and "scene Name".
    static std::vector<std::string> Sequence() {
        // Merges three kinds of trace event into one list, so a test can check how they
        // interleave, for example that a preference is written between two steps. Other events are
        // left out.
        std::vector<std::string> sequence;
        for (const auto& event : Trace::Recorded()) {
            if (event["ev"] == "startup") sequence.push_back(event["step"]);
            if (event["ev"] == "pref") {
                const auto& value = event["value"];
                // Text values are added bare, because dump() would put quotes round them; numbers
                // are dumped, so 1 becomes `AppSessionCount=1`.
                sequence.push_back(event["key"].get<std::string>() + "=" +
                                   (value.is_string() ? value.get<std::string>() : value.dump()));
            }
            if (event["ev"] == "scene") sequence.push_back("scene " + event["name"].get<std::string>());
        }
        return sequence;
    }

    // Turns a date such as `2024:5:1:12:0:0` into the six preference lines expected for it, from
    // `InstallTimeStamp_year=2024` to `InstallTimeStamp_second=0`.
    static std::vector<std::string> Stamp(const std::string& date) {
        std::vector<std::string> lines;
        const char* names[] = {"year", "month", "day", "hour", "minute", "second"};
        std::size_t start = 0;
        for (int i = 0; i < 6; ++i) {
            // After the last field no colon is found, so `end` is npos and substr takes the rest
            // of the text. `start` then wraps round to 0, which does no harm because the loop is
            // over.
            const std::size_t end = date.find(':', start);
            lines.push_back(std::string("InstallTimeStamp_") + names[i] + "=" + date.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    // Looks at root objects only, and skips those already marked for destruction, which may still
    // be listed until they are removed.
    static int ObjectsNamed(const std::string& name) {
        int count = 0;
        for (auto* root : World::Roots()) count += root->name() == name && !root->IsMarkedForDestroy();
        return count;
    }
};

template <typename T>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST_F(MasterTest, FirstStartRunsEveryStepInOrderWithinTheFirstFrameThenLoadsTheCatalogue) {
    StartApp();

    const std::string base = OperatorConfig::Current().contentBaseUrl;
    const auto stamp = Stamp("2024:5:1:12:0:0");
    // The install stamp and the day count appear twice on a first start: once among the user
    // settings writes and once after the local storage step. Both places write them, so a change
    // to either one shows up here.
    const auto expected = Join<std::string>({
        {"scene Start", "usersettings", "AppSessionCount=1", "user_session_count=1", "bgmusic=1", "autoplay=1",
         "sound=1"},
        stamp,
        {"DaysSinceInstalled=0", "remote_config", "cdn_path=" + base, "main_scene_hooks", "background_music",
         "local_storage", "SessionCounter=1"},
        stamp,
        {"DaysSinceInstalled=0", "ad_services", "promo_catalogue", "load_main_scene", "late_init", "scene Rhyme"},
    });
    EXPECT_EQ(Sequence(), expected);

    // Logging went off first, so no line of start-up reached the user.
    const auto lines = Trace::Find("log");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["text"], "Persistent path: " + dataDir.string());
    for (const auto& line : lines) EXPECT_EQ(line["on"], false) << line.dump();
    EXPECT_FALSE(Log::IsEnabled());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::GetSleepTimeout(), SleepTimeout::NeverSleep);

    Master* master = Master::instance();
    EXPECT_EQ(master->gameObject()->name(), "Master");
    EXPECT_TRUE(master->gameObject()->IsKeptAcrossLoads());
    EXPECT_EQ(SceneDelegates::currentScene().name, "Rhyme");
    // Two listeners are added during start-up. The reload test relies on this number to show that
    // no more are added later.
    EXPECT_EQ(SceneDelegates::onMainSceneLoaded().Count(), 2u);
    // The catalogue scene's dialog manager registered itself when the scene was built.
    ASSERT_NE(master->dialogs(), nullptr);
    EXPECT_EQ(master->dialogs()->gameObject()->Path(), "DialogCanvas/Dialogs");
    ASSERT_NE(master->promo(), nullptr);
    EXPECT_EQ(master->promo()->promoType(), promo::PromoApps::PromoType::DEFAULT);
}

TEST_F(MasterTest, LateCheckOneSecondLaterComparesRemoteAndStoredPromoVersions) {
    StartApp();  // frame 1 started the late check at t = 1/60 s; two frames have run
    // The check is due 60 frames after frame 1, in frame 61. Two frames have run, so 58 more reach
    // frame 60, where its line must still be missing, and one more brings it.
    Frames(58);
    EXPECT_TRUE(LogLines("error").empty() || LogLines("error").back() != "1=1");
    Frames(1);
    EXPECT_EQ(LogLines("error").back(), "1=1");

    Seconds(5);
    // Equal versions, 1 and 1, ask for no refresh even after several more seconds.
    EXPECT_TRUE(Trace::Find("log", {{"text", "Got new"}}).empty());
    EXPECT_TRUE(Trace::Find("startup", {{"step", "promo_check_for_update"}}).empty());
    EXPECT_EQ(Trace::Find("scene", {{"name", "Rhyme"}}).size(), 1u);
}

TEST_F(MasterTest, NewerRemotePromoVersionAsksForARefreshAtEveryStartUntilStored) {
    // Set once before the loop; the later cases still expect 1.5 after each Restart, so the remote
    // value has to outlast it.
    RemoteSettings::SetValuesForTest({{"promo_version", 1.5}});
    struct Start {
        float stored;
        const char* line;
        bool refresh;
    };
    // The second case repeats the first, to show that an earlier request for a refresh does not
    // stop the next start from asking. The last two show that the remote version must be strictly
    // higher than the stored one: 1.5 against 1.5 or 2 asks for nothing.
    const Start starts[] = {
        {1.0f, "1.5=1", true}, {1.0f, "1.5=1", true}, {1.5f, "1.5=1.5", false}, {2.0f, "1.5=2", false}};
    bool first = true;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.line);
        // The first case runs on the application the fixture has already set up; only the later
        // ones need a new start.
        if (!first) Restart();
        first = false;
        Preferences::SetFloat("PromoUserVersion", start.stored);
        StartApp();
        Seconds(1);

        const auto errors = LogLines("error");
        const auto at = std::find(errors.begin(), errors.end(), start.line);
        ASSERT_NE(at, errors.end());
        // "Got new" has to be the very next error line after the comparison. The end check comes
        // first, so the iterator is not read when the comparison was the last line.
        const bool gotNew = at + 1 != errors.end() && *(at + 1) == "Got new";
        EXPECT_EQ(gotNew, start.refresh);
        EXPECT_EQ(Trace::Find("startup", {{"step", "promo_check_for_update"}}).size(), start.refresh ? 1u : 0u);
        // The remote version is taken over in each case, whether or not a refresh follows.
        EXPECT_FLOAT_EQ(AppGlobalConst::PROMO_VERSION, 1.5f);
    }
}

TEST_F(MasterTest, SecondStartOverTheSameStoreCountsOnAndKeepsTheSwitches) {
    StartApp();
    // Changed from its default of 1, so the next start can tell a kept value from a rewritten
    // default.
    Master::instance()->usersettings()->SetSoundsVal(false);

    Restart();
    DateUtils::SetNowForTest(NOW + hours{51});  // two days and three hours later
    StartApp();

    EXPECT_EQ(Writes("AppSessionCount"), (std::vector<Trace::Json>{2}));
    EXPECT_EQ(Writes("user_session_count"), (std::vector<Trace::Json>{2}));
    EXPECT_EQ(Writes("SessionCounter"), (std::vector<Trace::Json>{2}));
    // 51 hours are two full days and three hours, and the part day is dropped. The value is
    // written twice, as on the first start.
    EXPECT_EQ(Writes("DaysSinceInstalled"), (std::vector<Trace::Json>{2, 2}));
    // No new stamp is written, so the days are still counted from the first start. In the same way
    // the missing `bgmusic` write below shows that defaults are not stored again.
    EXPECT_TRUE(Writes("InstallTimeStamp_year").empty());
    EXPECT_TRUE(Writes("bgmusic").empty());
    EXPECT_FALSE(Master::instance()->usersettings()->GetSoundsVal());
    EXPECT_TRUE(Master::instance()->usersettings()->GetBGMusicVal());
    EXPECT_EQ(Trace::Find("user_property", {{"name", "user_session_count"}, {"value", "2"}}).size(), 1u);
}

TEST_F(MasterTest, ReloadingTheCatalogueRunsTheHooksAgainButNotStartUp) {
    int loadedHooks = 0;
    int mainSceneListeners = 0;
    std::vector<std::string> order;
    // Subscribed before StartApp so that the first load of the catalogue is counted too.
    SceneDelegates::onMainSceneLoaded().Subscribe([&] {
        ++loadedHooks;
        order.push_back("loaded");
    });
    SceneDelegates::MainScene().Subscribe([&] {
        ++mainSceneListeners;
        order.push_back("main");
    });
    StartApp();
    Master* master = Master::instance();
    EXPECT_EQ(loadedHooks, 1);
    EXPECT_EQ(mainSceneListeners, 1);
    const std::size_t steps = Trace::Find("startup").size();

    SceneManager::LoadScene("Rhyme");
    Frames(2);
    EXPECT_EQ(loadedHooks, 2);
    EXPECT_EQ(mainSceneListeners, 2);
    // On each load the loaded hook runs before the main scene listeners, and a listener that needs
    // the first one's work depends on that order.
    EXPECT_EQ(order, (std::vector<std::string>{"loaded", "main", "loaded", "main"}));
    EXPECT_EQ(Trace::Find("startup").size(), steps);
    EXPECT_EQ(Master::instance(), master);
    EXPECT_EQ(ObjectsNamed("Master"), 1);
    // Two listeners from start-up and one from this test. A higher number would mean that the
    // reload had subscribed the master's hooks again, and they would then run twice per load.
    EXPECT_EQ(SceneDelegates::onMainSceneLoaded().Count(), 3u);

    // The late check runs on the master and survives the reload.
    Seconds(1);
    EXPECT_EQ(LogLines("error").back(), "1=1");
}

TEST_F(MasterTest, OtherScenesUpdateTheCurrentSceneButRunNoHooks) {
    StartApp();
    // Both hooks share one counter and are added after start-up, so any call at all must come from
    // the load below.
    int hooks = 0;
    SceneDelegates::onMainSceneLoaded().Subscribe([&] { ++hooks; });
    SceneDelegates::MainScene().Subscribe([&] { ++hooks; });
    SceneManager::Register("rhyme", [] {});  // names are compared exactly
    SceneManager::LoadScene("rhyme");
    Frames(1);
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(SceneDelegates::currentScene().name, "rhyme");
}

TEST_F(MasterTest, DuplicateMasterInALaterSceneRemovesItself) {
    StartApp();
    Master* master = Master::instance();
    UserSetting* settings = master->usersettings();
    bool routineDone = false;
    // The flag goes in as a parameter, not a capture. A coroutine keeps its parameters in its own
    // frame, but captures live in the lambda object, which is gone once this statement ends, while
    // the routine is still waiting.
    master->StartRoutine([](bool* done) -> Routine {
        co_await WaitForSeconds(2);
        *done = true;
    }(&routineDone));

    // Builds a scene with a master of its own, as if that scene had been made to run alone.
    SceneManager::Register("Extra", [] { GameObject::Create("Master")->AddComponent<Master>(); });
    SceneManager::LoadScene("Extra");
    Frames(2);

    EXPECT_EQ(Master::instance(), master);
    EXPECT_EQ(master->usersettings(), settings);
    // Only the component went: its object stays in the scene.
    GameObject* other = nullptr;
    // Both objects are called "Master", so the new one is told apart by comparing it with the
    // object of the original.
    for (auto* root : World::Roots()) {
        if (root->name() == "Master" && root != master->gameObject()) other = root;
    }
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetComponent<Master>(), nullptr);
    // The duplicate must leave before it runs any step: a second pass would count the session
    // twice.
    EXPECT_EQ(Trace::Find("startup", {{"step", "usersettings"}}).size(), 1u);
    EXPECT_EQ(Writes("AppSessionCount").size(), 1u);

    Seconds(2);
    // The routine began on the first master before the duplicate came and went, so its end shows
    // that the removal did not stop routines on the original.
    EXPECT_TRUE(routineDone);
}

TEST_F(MasterTest, RoutinesOnTheMasterSurviveSceneLoadsAndCanBeStopped) {
    StartApp();
    Master* master = Master::instance();
    // Used through the interface, so the test covers what callers get who know only the routine
    // service.
    IRoutineService* runner = master;
    int ticks = 0;
    // The counter is passed as a parameter for the same lifetime reason as in the test above. The
    // loop has no end of its own, so only StopRoutine finishes it.
    auto handle = runner->StartRoutine([](int* count) -> Routine {
        while (true) {
            co_await WaitForSeconds(1);
            ++*count;
        }
    }(&ticks));
    SceneManager::LoadScene("Rhyme");
    Seconds(2);
    // The wait comes before the count, so two seconds give ticks at 1 s and 2 s, even though the
    // scene was reloaded meanwhile.
    EXPECT_EQ(ticks, 2);
    runner->StopRoutine(handle);
    Seconds(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(MasterTest, StartUpRemovesWhatDownloadsCutShortLeftInTheVideoFolders) {
    // A process id no system hands out: the writer of these is certainly gone.
    const auto folder = dataDir / "PlayLocalFolder" / "ab12";
    std::filesystem::create_directories(folder);
    // One temporary file with its writer's process id in the name, one finished video and one
    // marked unplayable. Only the first counts as left over; the other two have to survive
    // start-up.
    const std::vector<std::string> names = {".ab12.mp4.tmp-2147483646-0", "ab12.mp4", "ab12.mp4.unplayable"};
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the app starts.
    for (const auto& name : names) std::ofstream(folder / name) << "bytes";

    StartApp();
    EXPECT_FALSE(std::filesystem::exists(folder / names[0]));
    EXPECT_TRUE(std::filesystem::exists(folder / names[1]));
    EXPECT_TRUE(std::filesystem::exists(folder / names[2]));
}
