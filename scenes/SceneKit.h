#pragma once

#include <optional>
#include <string>

#include "engine/media/Sprite.h"
#include "engine/render/Color.h"
#include "engine/render/TextStyle.h"
#include "engine/ui/Vec2.h"

namespace kesto::engine {
class GameObject;
class Image;
class Label;
class RectTransform;
}  // namespace kesto::engine

namespace kesto::scenes {

// Whether a graphic takes the taps that land on it or lets them through to what lies beneath.
enum class Taps { Taken, PassThrough };

// How a label reads: its colour and weight.
struct LabelStyle {
    engine::Color color = engine::Color::Black();
    engine::FontWeight weight = engine::FontWeight::Regular;
};

// The pieces every scene builder makes its widgets from, so that the catalogue, the player and
// the dialogs lay out, dress and label their objects one way.
class SceneKit {
public:
    // The object's rectangle, added when it has none yet.
    static engine::RectTransform* Rect(engine::GameObject* object);
    // A child of a fixed size, placed at `position` from `anchor` in its parent, turning around
    // `pivot`.
    static engine::GameObject* Widget(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                                      engine::Vec2 size, engine::Vec2 position = {0, 0},
                                      engine::Vec2 pivot = {0.5f, 0.5f});
    // A child over the whole of its parent, `inset` pixels in from every edge.
    static engine::GameObject* Stretched(engine::GameObject* parent, const std::string& name, float inset = 0);

    // A colour written "#RRGGBB" or "#RRGGBBAA"; white when the text is not one.
    static engine::Color Hex(const char* text);
    // A picture of the built-in resources; absent when there is none at `path`.
    static std::optional<engine::Sprite> Picture(const char* path);

    static engine::Image* AddImage(engine::GameObject* object, Taps taps = Taps::PassThrough);
    // A label for reading only: taps go through it to what lies beneath.
    static engine::Label* AddLabel(engine::GameObject* object, const std::string& text, int size,
                                   const LabelStyle& style = {});
};

}  // namespace kesto::scenes
