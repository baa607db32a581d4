#pragma once

#include <functional>

#include "engine/core/Alive.h"
#include "engine/core/Component.h"
#include "engine/core/Multicast.h"

namespace kesto::appstate {

// The scene object that receives the platform's pause and quit callbacks for the service layer.
// It keeps its object across scene loads.
class AppStateHost : public engine::Component {
public:
    static constexpr const char* GENERIC = "GENERIC";

    // The single host, on an object "GENERIC" made at the first use.
    static AppStateHost* GenericInstance();

    // Appends one callback to each list.
    void SetCallbacks(std::function<void(bool)> onPause, std::function<void()> onQuit);

    void Awake() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

    // true: the app went to the background; false: it came back.
    engine::Multicast<bool> onAppPause;
    engine::Multicast<> onAppQuit;

private:
    inline static engine::Alive<AppStateHost> genericInsance;
};

}  // namespace kesto::appstate
