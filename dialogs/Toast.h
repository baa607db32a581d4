#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace kesto::engine {
class Animator;
class Label;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

// A one-line banner for short notices. The program only sets the animator's "ShouldNotShow"
// while a message is up; the animator turns that into showing and hiding the banner.
class Toast : public engine::Component {
public:
    // How long a message stays up, in seconds of scaled time.
    static constexpr double SHOW_SECONDS = 2.8;

    engine::Animator* toasterAnim = nullptr;
    engine::Label* toastText = nullptr;
    std::function<void()> onShown;

    // Takes the animator of this object and the first text label below it.
    void Awake() override;

    // Shows `message`; `onCompleted` (may be empty, replaces an earlier one) runs when a message
    // goes away.
    void ShowToast(const std::string& message, std::function<void()> onCompleted = {});
    void StopShowingToast();
};

}  // namespace kesto::ui::dialogs
