#pragma once

#include "engine/core/Component.h"

namespace kesto::sdk::vast {

// The kept scene object on which the VAST client's loads and tracking requests move on.
class VastHost : public engine::Component {
public:
    // Makes the host when there is none (or the old one went with the engine).
    static void Ensure();

    void Update() override;
};

}  // namespace kesto::sdk::vast
