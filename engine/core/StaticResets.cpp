#include "engine/core/StaticResets.h"

#include <utility>
#include <vector>

namespace kesto::engine {

namespace {

struct Registered {
    StaticResets::Layer layer;
    std::function<void()> reset;
};

// Made on first use: registrations come from other files' static initialisation, in an order the
// language leaves open.
std::vector<Registered>& Resets() {
    static std::vector<Registered> resets;
    return resets;
}

// By index, each reset run from a copy: a part whose state is made on first use registers then,
// which may be during another part's reset, and the list may grow under the running call.
void ResetLayer(StaticResets::Layer layer) {
    for (std::size_t i = 0; i < Resets().size(); ++i) {
        if (Resets()[i].layer != layer) continue;
        const auto reset = Resets()[i].reset;
        reset();
    }
}

}  // namespace

bool StaticResets::Register(Layer layer, std::function<void()> reset) {
    Resets().push_back(Registered{layer, std::move(reset)});
    return true;
}

void StaticResets::ResetAll() {
    ResetLayer(Layer::App);
    ResetLayer(Layer::Sdk);
}

}  // namespace kesto::engine
