#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "sdk/adserver/AdScreen.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/googleads/MobileAds.h"
#include "sdk/kidoz/Kidoz.h"
#include "sdk/superawesome/SAInterstitialAd.h"
#include "sdk/superawesome/SAVideoAd.h"
#include "sdk/vast/VastClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiFixture.h"

namespace kesto::testing {

// A UI to show ads on, with every ad stand-in back at its state before first use before and
// after each test: the built-in behaviour (every request filled after one second), nothing open,
// nothing on the ad screen.
class AdStandInsFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::StaticResets::ResetAll();
    }
    void TearDown() override {
        engine::StaticResets::ResetAll();
        UiFixture::TearDown();
    }
};

// The "ads" trace events with these fields, in order, as "network kind op" lines.
inline std::vector<std::string> AdOps(const engine::Trace::Json& fields = engine::Trace::Json::object()) {
    std::vector<std::string> ops;
    for (const auto& event : engine::Trace::Find("ads", fields)) {
        if (!event.contains("network")) continue;
        ops.push_back(event["network"].get<std::string>() + " " + event["kind"].get<std::string>() + " " +
                      event["op"].get<std::string>());
    }
    return ops;
}

// Presses and releases on the centre of the widget at `path` (from a root object), two frames.
inline bool TapPath(const std::string& path) {
    engine::GameObject* target = engine::World::FindByPath(path);
    if (!target) return false;
    const auto rect = target->GetComponent<engine::RectTransform>()->WorldRect();
    engine::Input::QueuePointerDown(rect.x + rect.width / 2, rect.y + rect.height / 2);
    engine::Input::QueuePointerUp(rect.x + rect.width / 2, rect.y + rect.height / 2);
    for (int i = 0; i < 2; ++i) engine::Engine::RunFrame();
    return true;
}

}  // namespace kesto::testing
