#pragma once

#include <optional>

#include "engine/render/InputEvent.h"

union SDL_Event;

namespace kesto::engine {

// Turns SDL's events into the engine's input events. Keeps what it needs to know between events
// (whether the window is minimised), so that "restored" is only reported after "minimised".
class EventTranslator {
public:
    // The engine event for `event`; absent for events the engine does not use.
    std::optional<InputEvent> Translate(const SDL_Event& event);

private:
    bool minimized_ = false;
};

}  // namespace kesto::engine
