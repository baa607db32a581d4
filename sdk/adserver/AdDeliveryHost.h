#pragma once

#include "engine/core/Component.h"

namespace kesto::sdk::adserver {

// The scene object on which the ad server delivers its events: made at the first delivery and
// kept across scene loads, like the threads of a real SDK.
class AdDeliveryHost : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "AdServer";

    // Makes the host when there is none (or the old one went with the engine).
    static void Ensure();

    void Update() override;
};

}  // namespace kesto::sdk::adserver
