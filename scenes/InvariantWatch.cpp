/*
 * Compares the state of the dialogs, the overlay and the player once a frame and emits a trace
 * event for each disagreement, along with frame timings. The scenario command does no more than
 * set a shared flag, while AddToScene places the component that reads it; the two may come in
 * either order. With the flag off, the component returns before it measures or counts.
 */
#include "scenes/InvariantWatch.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/ManagerLocator.h"
#include "dialogs/DialogBase.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "dialogs/ParentalDialog.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/platform/Scenario.h"
#include "player/PlayerSceneUserInput.h"
#include "player/VideoSceneUIManager.h"

namespace kesto::scenes {

namespace {

using Clock = std::chrono::steady_clock;
using ui::dialogs::DialogBase;
using ui::dialogs::Dialogs;

// The one flag that the command writes and the watch reads. As a static it outlives the scene, so
// a watch built later finds it as it was left.
bool& Enabled() {
    static bool enabled = false;
    return enabled;
}

// At 60 frames a second, 6000 frames are a report about every 100 seconds.
constexpr long long REPORT_EVERY = 6000;
constexpr double SLOW_FRAME_MS = 700;

class Watch : public engine::Component {
public:
    VideoSceneUIManager* player = nullptr;

    void LateUpdate() override {
        if (!Enabled()) return;
        const auto now = Clock::now();
        // The first checked frame has no predecessor to measure from, so it counts as 0 ms.
        const double frameMs = _checked > 0 ? std::chrono::duration<double, std::milli>(now - _last).count() : 0;
        _last = now;
        ++_checked;
        if (frameMs > _slowestMs) _slowestMs = frameMs;

        std::vector<std::string> breaches;
        auto* dialogs = ManagerLocator<Dialogs>::Find();
        if (dialogs) {
            int shown = 0;
            auto count = [&](const DialogBase* dialog) {
                if (dialog && dialog->gameObject()->activeInHierarchy()) ++shown;
            };
            for (std::size_t i = 0; i < Dialogs::DIALOG_TYPE_COUNT; ++i) {
                // An entry that is null or no DialogBase comes out of the cast as null, which
                // count skips.
                count(dynamic_cast<const DialogBase*>(dialogs->DialogOf(static_cast<Dialogs::DialogType>(i))));
            }
            count(dialogs->genericDialog());
            count(dialogs->parentalDialog());
            if (shown > 1) breaches.push_back(std::to_string(shown) + " dialogs shown");
            // With two dialogs and no overlay, both this breach and the one above are recorded.
            if (dialogs->overlay && dialogs->OverlayStatus() != (shown > 0)) {
                breaches.push_back(shown > 0 ? "a dialog without the overlay" : "the overlay without a dialog");
            }
        }
        if (player && player->userInput) {
            const bool open = player->IsVideoPlayerOpened();
            const bool handling = player->userInput->gameObject()->activeSelf();
            if (open != handling)
                breaches.push_back(open ? "the player open without its input handler"
                                        : "the player's input handler active while closed");
        }
        // A breach is reported again in each frame it lasts: ten frames give ten events.
        for (const auto& breach : breaches) {
            engine::Trace::Emit([&] {
                return engine::Trace::Json{{"ev", "invariant"}, {"ok", false}, {"what", breach}};
            });
        }
        // A slow frame is reported at once with ok false; exactly 700 ms still passes.
        if (_checked % REPORT_EVERY == 0 || frameMs > SLOW_FRAME_MS) {
            engine::Trace::Emit([&] {
                return engine::Trace::Json{{"ev", "invariant"},
                                           {"ok", frameMs <= SLOW_FRAME_MS},
                                           {"frames", _checked},
                                           {"slowest_ms", _slowestMs}};
            });
        }
    }

    // Reports the totals since the last multiple of 6000 would otherwise be lost with the scene.
    ~Watch() override {
        if (Enabled() && _checked > 0) {
            engine::Trace::Emit([&] {
                return engine::Trace::Json{
                    {"ev", "invariant"}, {"ok", true}, {"frames", _checked}, {"slowest_ms", _slowestMs}};
            });
        }
    }

private:
    long long _checked = 0;
    double _slowestMs = 0;
    Clock::time_point _last{};
};

}  // namespace

void InvariantWatch::RegisterScenarioCommand() {
    engine::Scenario::RegisterCommand(
        "invariants",
        [](const std::vector<std::string>& args) {
            // Guarantees exactly one argument, which the handler below reads without a check of
            // its own.
            return engine::Scenario::CheckUsage(args.size() == 1 && (args[0] == "on" || args[0] == "off"),
                                                "invariants on|off");
        },
        [](const engine::Scenario::Command& command) -> engine::Result<> {
            Enabled() = command.args[0] == "on";
            return {};
        });
}

void InvariantWatch::AddToScene(VideoSceneUIManager* player) {
    engine::GameObject::Create("InvariantWatch")->AddComponent<Watch>()->player = player;
}

}  // namespace kesto::scenes
