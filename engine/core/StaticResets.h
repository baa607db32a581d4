#pragma once

#include <functional>

namespace kesto::engine {

// Puts the state that parts keep for the whole process (callback lists, a chosen placement, a
// stand-in's scripted answers) back as it was before first use, so that each test starts as a
// fresh process would. Each part registers its own reset in its .cpp, beside the state:
//     const bool resetRegistered = StaticResets::Register(StaticResets::Layer::App, [] { ... });
// A part that a program does not link registers nothing and has nothing to reset.
class StaticResets {
public:
    // The layer of the registering part, above the engine. Upper layers are reset first: a part
    // letting go of what it holds may still call the layers below it (an ad service drops its
    // adapters, which unsubscribe from the ad stand-ins' callback lists), never those above.
    // Resets of one layer do not depend on each other.
    enum class Layer { App, Sdk };

    // Returns true, so that a namespace-scope constant can register during static initialisation.
    static bool Register(Layer layer, std::function<void()> reset);

    // Every registered reset: the app's, then the stand-ins'. UI thread, between runs (no engine
    // frame under way).
    static void ResetAll();
};

}  // namespace kesto::engine
