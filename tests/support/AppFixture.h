#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Master.h"
#include "config/OperatorConfig.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/Application.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Preferences.h"
#include "engine/store/RemoteSettings.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/LocalAnalyticsService.h"
#include "sdk/messaging/MessagingService.h"
#include "sdk/review/LocalReviewClient.h"
#include "storage/DateUtils.h"
#include "tests/support/AdStandIns.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"

namespace kesto::testing {

// The app on a headless engine: a fresh data folder with the real preference store in it, the
// local analytics service writing there, no remote values, the built-in operator configuration,
// a fixed "now", and every static service back at its state before first use. Restart() ends
// the run and starts another one over the same folder, as the next start of the app.
class AppFixture : public EngineFixture {
protected:
    // 2024-05-01 12:00:00 UTC.
    static constexpr std::chrono::sys_seconds NOW{std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} +
                                                  std::chrono::hours{12}};

    void SetUp() override {
        ASSERT_FALSE(dataFolder.Path().empty());
        dataDir = dataFolder.Path();
        engine::RemoteSettings::Clear();
        OperatorConfig::Set(OperatorConfig{});
        DateUtils::SetNowForTest(NOW);
        BeginRun();
    }

    void TearDown() override {
        EndRun();
        // A later test of another fixture in the same process finds no state of this one.
        engine::StaticResets::ResetAll();
        engine::RemoteSettings::Clear();
        DateUtils::SetNowForTest(std::nullopt);
    }

    void Restart() {
        EndRun();
        BeginRun();
    }

    // The text of every log line at `level` so far, switched on or off.
    static std::vector<std::string> LogLines(const char* level) {
        std::vector<std::string> lines;
        for (const auto& event : engine::Trace::Find("log", {{"level", level}})) lines.push_back(event["text"]);
        return lines;
    }

    // The values written to one preference so far, in order.
    static std::vector<engine::Trace::Json> Writes(const std::string& key) {
        std::vector<engine::Trace::Json> values;
        for (const auto& event : engine::Trace::Find("pref", {{"key", key}})) {
            if (event.contains("value")) values.push_back(event["value"]);
        }
        return values;
    }

    std::filesystem::path dataDir;

private:
    TempFolder dataFolder;

    void BeginRun() {
        // The app's wiring first, then every static service back at its state before first use.
        Master::HandOutManagers();
        engine::StaticResets::ResetAll();
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::Preferences::Use(std::make_shared<engine::PreferenceStore>(dataDir / "prefs.db"));
        sdk::AnalyticsService::Use(std::make_shared<sdk::LocalAnalyticsService>(dataDir));
        EngineFixture::SetUp();
    }

    void EndRun() {
        EngineFixture::TearDown();
        engine::Preferences::Use(nullptr);
        sdk::AnalyticsService::Use(nullptr);
        // The next run makes its messaging stand-in anew, over its own data folder.
        sdk::messaging::MessagingService::Use(nullptr);
        sdk::review::LocalReviewClient::SetAnswer(sdk::review::LocalReviewClient::Answer::Ok);
        sdk::review::ReviewClient::UseMaker({});
        engine::Application::Reset();
        engine::Application::ForceReachability(std::nullopt);
    }
};

}  // namespace kesto::testing
