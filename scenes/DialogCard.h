#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"

namespace kesto::engine {
class Label;
}
namespace kesto::ui::dialogs {
class DialogBase;
}

namespace kesto::scenes {

// The skeleton every dialog template starts from: a card of a fixed size in the middle of the
// screen, hidden until its dialog shows it, with a coloured frame and a cream face that its
// widgets go on; and the texts, captions and close button laid on such a card. Laid out for a
// 1280x720 landscape screen.
class DialogCard {
public:
    // The palette: warm, bright and calm, with dark text a parent reads easily.
    static constexpr const char* CREAM = "#FFF8E7";
    static constexpr const char* PURPLE = "#5A3E9B";
    static constexpr const char* INK = "#3A3344";
    static constexpr const char* SUNNY = "#FFD166";
    static constexpr const char* LEAF = "#7BC96F";
    static constexpr const char* SKY = "#4FB3D9";
    static constexpr const char* CORAL = "#F26B6B";
    static constexpr const char* TANGERINE = "#FF9F43";

    // The card "name" under `parent` carrying the dialog component T, framed in `frame`.
    template <typename T>
    static T* Build(engine::GameObject* parent, const std::string& name, float width, float height, const char* frame) {
        engine::GameObject* card = HiddenCard(parent, name, width, height);
        auto* dialog = card->AddComponent<T>();
        AddFrameAndFace(card, frame);
        return dialog;
    }

    // A text for reading with its top-left corner at (x, y) on the card.
    static engine::Label* Text(engine::GameObject* card, const std::string& name, float x, float y, float width,
                               float height, const std::string& text, int size, const char* color);
    // A bold caption filling its button.
    static engine::Label* Caption(engine::GameObject* button, const std::string& text, int size, const char* color);
    // A big "X" in the top-right corner of a card `width` wide that closes `dialog`.
    static engine::GameObject* CloseButton(engine::GameObject* card, float width, ui::dialogs::DialogBase* dialog);

private:
    static engine::GameObject* HiddenCard(engine::GameObject* parent, const std::string& name, float width,
                                          float height);
    static void AddFrameAndFace(engine::GameObject* card, const char* frame);
};

}  // namespace kesto::scenes
