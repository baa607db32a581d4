/*
 * Queues short texts and shows them one at a time through an animator. PopIn adds to the shared
 * queue, and FixedUpdate takes the front text once the pop-in clip is not playing.
 */
#include "dialogs/PopUp.h"

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

namespace kesto::ui::dialogs {

namespace {
constexpr const char* POP_IN = "PopIn";

// Shared by every pop-in, and kept across scene loads.
std::deque<std::string> messages;

// The constant exists for its initialiser, which registers the clearing of the queue at start-up.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::App, [] { messages.clear(); });

}  // namespace

void PopUp::PopIn(const std::string& text) {
    engine::Log::Error("popin clicked");
    // Only waiting texts count as duplicates; one already on screen has left the queue and can be
    // queued again.
    if (std::find(messages.begin(), messages.end(), text) == messages.end()) messages.push_back(text);
}

void PopUp::Awake() {
    anim = gameObject()->GetComponent<engine::Animator>();
    message = gameObject()->GetComponentInChildren<engine::Label>(engine::Inactive::Include);
}

void PopUp::FixedUpdate() {
    if (messages.empty() || anim->CurrentClipName() == POP_IN) return;
    message->text = messages.front();
    messages.pop_front();
    anim->SetTrigger(POP_IN);
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "popin"}, {"text", message->text}}; });
}

}  // namespace kesto::ui::dialogs
