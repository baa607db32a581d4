#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/Playlist.h"
#include "config/PreferenceKeys.h"
#include "config/SceneDelegates.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/store/Preferences.h"
#include "engine/time/WallClock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiScenarioCommands.h"
#include "player/VideoSceneUIManager.h"
#include "scenes/SceneRegistry.h"
#include "screentime/RestScreen.h"
#include "screentime/ScreenTime.h"
#include "storage/DateUtils.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScenarioText.h"
#include "tests/support/TestVideos.h"

namespace kesto::testing {

// The whole app on its real catalogue, with stored videos for the first and the third item
// (4 s each unless a test stores others), the wall clock set to a morning in UTC (and local
// time read as UTC), and the screen-time settings and today's count written before the app
// starts, as an earlier run would have left them.
class ScreenTimeFixture : public AppFixture {
protected:
    static constexpr const char* MORNING = "2026-01-02T10:00:00Z";
    static constexpr const char* FIRST = "twinkle_star";
    static constexpr const char* THIRD = "humpty_dumpty";

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        AppFixture::SetUp();
        DateUtils::SetNowForTest(std::nullopt);
        engine::WallClock::Set(*engine::WallClock::Parse(MORNING));
        StoreVideo(FIRST, ShortVideo());
        StoreVideo(THIRD, ShortVideo());
    }

    void TearDown() override {
        engine::EventSystem::Reset();
        engine::Input::Reset();
        AppFixture::TearDown();
        engine::WallClock::Reset();
    }

    static std::filesystem::path ShortVideo() {
        return TestVideos::Video(VideoContainer::Mp4H264, VideoRate{25, 1}, VideoSound::None);
    }

    void StoreVideo(const std::string& name, const std::filesystem::path& file) {
        const auto folder = dataDir / "PlayLocalFolder" / name;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(file, folder / (name + ".mp4"), std::filesystem::copy_options::overwrite_existing);
    }

    static void Limit(int minutes) { engine::Preferences::SetInt(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES, minutes); }

    static void Bedtime(const std::string& from, const std::string& to) {
        engine::Preferences::SetString(PreferenceKeys::BEDTIME_FROM, from);
        engine::Preferences::SetString(PreferenceKeys::BEDTIME_TO, to);
    }

    // Today's count as a run earlier today left it.
    static void PlayedEarlierToday(int seconds, const std::string& day = "2026-01-02") {
        engine::Preferences::SetString(PreferenceKeys::SCREEN_TIME_DAY, day);
        engine::Preferences::SetInt(PreferenceKeys::SCREEN_TIME_SECONDS, seconds);
    }

    static int StoredSeconds() { return engine::Preferences::GetInt(PreferenceKeys::SCREEN_TIME_SECONDS, -1); }

    void StartApp() {
        engine::Input::Reset();
        engine::Application::SetScreen(1280, 720, 96);
        engine::Ui::Install();
        engine::UiScenarioCommands::Register();
        engine::WallClock::RegisterScenarioCommand();
        scenes::RegisterScenarioCommands();
        scenes::RegisterScenes();
        engine::SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(3);
        ASSERT_EQ(SceneDelegates::currentScene().name, SceneDelegates::MAIN_SCENE);
    }

    // The next start of the app over the same data folder, without a quit before it.
    void RestartApp() {
        engine::EventSystem::Reset();
        // The engine's teardown puts the wall clock back on the system's; the next start goes
        // on from where this one was.
        const auto now = engine::WallClock::Now();
        AppFixture::Restart();
        engine::WallClock::Set(now);
        StartApp();
    }

    static screentime::ScreenTime* TheScreenTime() { return screentime::ScreenTime::Current(); }
    static Playlist* ThePlaylist() { return engine::World::FindByPath("Playlist")->GetComponent<Playlist>(); }
    static VideoSceneUIManager* ThePlayer() {
        return engine::World::FindByPath("PlayerCanvas/Player")->GetComponent<VideoSceneUIManager>();
    }
    static bool RestShown() {
        const auto* rest = engine::World::FindByPath("RestCanvas/Rest");
        return rest && rest->activeInHierarchy();
    }
    static std::string RestTitle() {
        return engine::World::FindByPath("RestCanvas")->GetComponent<screentime::RestScreen>()->title->text;
    }

    static std::vector<engine::Trace::Json> Events(const std::string& op) {
        return engine::Trace::Find("screentime", {{"op", op}});
    }
    static std::size_t Prepares() { return engine::Trace::Find("video", {{"op", "prepare"}}).size(); }

    // Runs scenario lines in-process; fails the test with the scenario's error.
    static void Script(const std::string& text) { ASSERT_EQ(ScenarioFailure(text), ""); }
};

}  // namespace kesto::testing
