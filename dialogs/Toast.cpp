/*
 * Puts a message on the banner and raises an animator flag; a delayed call then lowers the flag
 * and runs the stored callback. Awake has to come first, since ShowToast writes through the
 * pointers it sets.
 */
#include "dialogs/Toast.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

namespace kesto::ui::dialogs {

namespace {
constexpr const char* SHOULD_NOT_SHOW = "ShouldNotShow";
}  // namespace

void Toast::Awake() {
    toasterAnim = gameObject()->GetComponent<engine::Animator>();
    toastText = gameObject()->GetComponentInChildren<engine::Label>(engine::Inactive::Include);
}

void Toast::ShowToast(const std::string& message, std::function<void()> onCompleted) {
    toastText->text = message;
    toasterAnim->SetBool(SHOULD_NOT_SHOW, true);
    onShown = std::move(onCompleted);
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "toast"}, {"text", message}}; });
    // Every message has its own timer: a second message hides with the first one's timer.
    Invoke([this] { StopShowingToast(); }, SHOW_SECONDS);
}

void Toast::StopShowingToast() {
    toasterAnim->SetBool(SHOULD_NOT_SHOW, false);
    if (onShown) {
        // A copy is run because the callback may call ShowToast, which assigns onShown while the
        // old function is still executing.
        const auto completed = onShown;
        completed();
    }
}

}  // namespace kesto::ui::dialogs
