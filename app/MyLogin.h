#pragma once

#include "engine/core/Component.h"

namespace kesto {

// Early configuration for a scene that carries it: repeats the first configuration steps of
// start-up when it is created.
class MyLogin : public engine::Component {
public:
    void Awake() override;
};

}  // namespace kesto
