#pragma once

#include <string>

#include "engine/render/Color.h"

namespace kesto::engine {
class GameObject;
class Label;
}  // namespace kesto::engine

namespace kesto::sdk::vast {

// The few widgets the ad's own screens (the video panel, its grown-up question) are built of.
class VastWidgets {
public:
    // An empty object with a rectangle, under `parent`.
    static engine::GameObject* Box(engine::GameObject* parent, const std::string& name);
    // Bold white text filling `parent`, which lets taps through.
    static engine::Label* Text(engine::GameObject* parent, const std::string& text, int size);
    // A colour written "#RRGGBB"; white for a text that is none.
    static engine::Color Hex(const char* text);
};

}  // namespace kesto::sdk::vast
