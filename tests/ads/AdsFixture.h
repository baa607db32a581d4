#pragma once

#include <string>
#include <vector>

#include "ads/IBannerAd.h"
#include "ads/IFullScreenAd.h"
#include "config/ManagerLocator.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/store/RemoteSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "scenes/InternalAdTemplate.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/adserver/AdsFile.h"
#include "storage/LocalStorage.h"
#include "tests/support/AdStandIns.h"
#include "tests/support/AppFixture.h"

namespace kesto::testing {

// The app's statics on a headless engine with the widget layer, a 1280x720 screen at 96 dpi, the
// house-ad template, the network reachable, and every ad stand-in at its start (every request
// filled after 1 s).
class AdsFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::Application::SetScreen(1280, 720, 96);
        engine::Input::Reset();
        engine::Ui::Install();
        scenes::InternalAdTemplate::Register();
        Online(true);
        // The adapters report their shows to analytics; these tests run no master, so an analytics
        // component of their own answers instead of the master's (which would run start-up).
        auto* analytics = engine::GameObject::Create("Analytics")->AddComponent<AnalyticsScript>();
        ManagerLocator<AnalyticsScript>::Provide([analytics] { return analytics; });
    }

    void TearDown() override {
        engine::EventSystem::Reset();
        engine::Input::Reset();
        AppFixture::TearDown();
    }

    static void Online(bool on) {
        engine::Application::ForceReachability(on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                  : engine::NetworkReachability::NotReachable);
    }

    // The remote network lists of this run.
    static void Networks(const std::string& banner, const std::string& interstitial, const std::string& reward = "") {
        engine::RemoteSettings::SetValuesForTest({{"BANNER_NETWORKS_KEY", banner},
                                                  {"INTERESTIAL_NETWORKS_KEY", interstitial},
                                                  {"REWARD_NETWORKS_KEY", reward}});
    }

    // This many starts of the app so far, the current one included.
    static void Session(int count) {
        for (int i = 0; i < count; ++i) LocalStorage::UpdateSessionCount();
    }

    // Every network answers after `latency` seconds, filled or not.
    static void AllNetworks(double fill, double latency = 1) {
        sdk::adserver::AdsFile file;
        for (const char* network : {"admob", "adex", "readadex", "superawesome", "kidoz"}) {
            for (auto kind :
                 {sdk::adserver::AdKind::Banner, sdk::adserver::AdKind::Interstitial, sdk::adserver::AdKind::Reward}) {
                file.Set(network, kind, {fill, latency, "No fill"});
            }
        }
        sdk::adserver::AdServer::Configure(file);
    }

    static std::vector<std::string> InterstitialEvents() {
        std::vector<std::string> types;
        for (const auto& event : engine::Trace::Find("interstitial")) types.push_back(event["type"]);
        return types;
    }
};

}  // namespace kesto::testing
