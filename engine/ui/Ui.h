#pragma once

namespace kesto::engine {

// The widget layer's place in the frame: pointer dispatch right after the input snapshot. Call
// Install after Engine::Start (Engine::Shutdown forgets every hook); drawing is the backend's
// business (the window draws every frame, headless runs only for screenshots).
class Ui {
public:
    static void Install();
};

}  // namespace kesto::engine
