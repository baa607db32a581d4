#pragma once

#include <string>

#include "engine/core/Component.h"

namespace kesto::engine {
class Animator;
class Label;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

// A banner that shows queued texts one after another: the next text comes only once the
// previous "PopIn" animation has finished.
class PopUp : public engine::Component {
public:
    engine::Animator* anim = nullptr;
    engine::Label* message = nullptr;

    // Queues `text` unless an equal text is already waiting.
    static void PopIn(const std::string& text);

    // Takes the animator of this object and the first text label below it.
    void Awake() override;
    // At each fixed step: the oldest waiting text goes up when no "PopIn" is playing.
    void FixedUpdate() override;
};

}  // namespace kesto::ui::dialogs
