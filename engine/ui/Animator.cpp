/*
 * Plays one clip at a time on its object and switches clips when a transition's conditions hold.
 * Update advances the clip time, takes the first ready transition or else writes the clip's values
 * to the object; Enter, reached from Play and Take, restarts the time and writes at once. All
 * parameters are stored as integers, with a kind that matters only when a transition is taken. The
 * values the object had before the first write are kept as its rest pose.
 */
#include "engine/ui/Animator.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace kesto::engine {

void Animator::AddClip(AnimationClip clip) {
    for (auto& existing : clips) {
        if (existing.Name() == clip.Name()) {
            // A clip of the same name is replaced in place; if it is playing, clipTime runs on in
            // the new one.
            existing = std::move(clip);
            return;
        }
    }
    clips.push_back(std::move(clip));
    // The first clip added becomes the current one without going through Enter, so no trace event
    // is sent for it.
    if (current.empty()) current = clips.front().Name();
}

void Animator::AddTransition(AnimatorTransition transition) { transitions.push_back(std::move(transition)); }

void Animator::Set(const std::string& name, ParameterKind kind, int value) {
    Parameter& parameter = parameters[name];
    parameter.kind = kind;
    parameter.value = value;
}

void Animator::SetBool(const std::string& name, bool value) { Set(name, ParameterKind::Bool, value ? 1 : 0); }
void Animator::SetInteger(const std::string& name, int value) { Set(name, ParameterKind::Integer, value); }
void Animator::SetTrigger(const std::string& name) { Set(name, ParameterKind::Trigger, 1); }
void Animator::ResetTrigger(const std::string& name) { Set(name, ParameterKind::Trigger, 0); }

bool Animator::GetBool(const std::string& name) const { return GetInteger(name) != 0; }

int Animator::GetInteger(const std::string& name) const {
    // A parameter that was never set reads as 0, so IfNot holds for it and GetBool gives false.
    auto found = parameters.find(name);
    return found == parameters.end() ? 0 : found->second.value;
}

const AnimationClip* Animator::Current() const {
    for (const auto& clip : clips) {
        if (clip.Name() == current) return &clip;
    }
    return nullptr;
}

std::string Animator::CurrentClipName() const { return current; }

void Animator::Play(const std::string& clipName) {
    for (const auto& clip : clips) {
        if (clip.Name() == clipName) {
            Enter(clipName);
            return;
        }
    }
    // The current clip plays on when the name is unknown.
    Log::Error("Animator on " + gameObject()->Path() + ": no clip named '" + clipName + "'");
}

bool Animator::Holds(const AnimatorCondition& condition) const {
    const int value = GetInteger(condition.parameter);
    switch (condition.mode) {
        case ConditionMode::If: return value != 0;
        case ConditionMode::IfNot: return value == 0;
        case ConditionMode::Equals: return value == condition.threshold;
        case ConditionMode::NotEquals: return value != condition.threshold;
        case ConditionMode::Greater: return value > condition.threshold;
        case ConditionMode::Less: return value < condition.threshold;
    }
    return false;
}

bool Animator::Ready(const AnimatorTransition& transition) const {
    const bool fromHere = transition.from == current;
    // From any clip, but not into the one playing: it would restart every frame.
    const bool fromAny = transition.from == ANY_STATE && transition.to != current;
    if (!fromHere && !fromAny) return false;
    if (transition.exitTime == ExitTime::WaitForEnd) {
        // clipTime counts from entry and is not wrapped here, so a looping clip also lets go after
        // one full length.
        const AnimationClip* clip = Current();
        if (clip && clipTime < clip->Length()) return false;
    }
    // A transition without conditions is ready as soon as its source and exit time allow.
    for (const auto& condition : transition.conditions) {
        if (!Holds(condition)) return false;
    }
    return true;
}

// Uses up the triggers this transition tested, so one SetTrigger causes one switch. Bools and
// integers keep their values, and a trigger stays set until a transition that names it is taken or
// ResetTrigger clears it.
void Animator::Take(const AnimatorTransition& transition) {
    for (const auto& condition : transition.conditions) {
        auto found = parameters.find(condition.parameter);
        if (found != parameters.end() && found->second.kind == ParameterKind::Trigger) found->second.value = 0;
    }
    Enter(transition.to);
}

void Animator::Enter(const std::string& clipName) {
    current = clipName;
    clipTime = 0;
    Trace::Emit([&] { return Trace::Json{{"ev", "anim"}, {"path", gameObject()->Path()}, {"clip", current}}; });
    // Shows the new clip's values at time 0 in this same frame; Update therefore returns after
    // Take without applying again.
    Apply();
}

void Animator::OnEnable() { Apply(); }

void Animator::Update() {
    clipTime += static_cast<float>(Time::DeltaTime());
    // One transition a frame at most, so a chain of them plays out over frames, as it is seen.
    for (const auto& transition : transitions) {
        // Transitions are tried in the order they were added, so the earlier one wins when several
        // are ready.
        if (Ready(transition)) {
            Take(transition);
            return;
        }
    }
    Apply();
}

void Animator::CaptureRest() {
    // Captured once only: a later capture would take animated values for the rest pose.
    if (rest) return;
    GameObject* object = gameObject();
    Rest values;
    values.scale = {object->transform.scale.x, object->transform.scale.y};
    if (auto* rect = object->GetComponent<RectTransform>()) values.position = rect->anchoredPosition;
    if (auto* group = object->GetComponent<CanvasGroup>()) values.alpha = group->alpha;
    rest = values;
}

void Animator::Apply() {
    const AnimationClip* clip = Current();
    if (!clip) return;
    CaptureRest();
    // Looks at all clips, not just the current one. If one clip scales the object and the next has
    // only an alpha track, the scale must return to rest instead of staying where the first clip
    // left it. A property that no clip animates is left alone for other code to set.
    bool anyScale = false, anyPosition = false, anyAlpha = false;
    for (const auto& each : clips) {
        anyScale = anyScale || each.HasScale();
        anyPosition = anyPosition || each.HasPosition();
        anyAlpha = anyAlpha || each.HasAlpha();
    }
    GameObject* object = gameObject();
    if (anyScale) {
        const Vec2 scale = clip->ScaleAt(clipTime).value_or(rest->scale);
        object->transform.scale.x = scale.x;
        object->transform.scale.y = scale.y;
    }
    if (auto* rect = object->GetComponent<RectTransform>(); rect && anyPosition) {
        rect->anchoredPosition = clip->PositionAt(clipTime).value_or(rest->position);
    }
    if (anyAlpha) {
        auto* group = object->GetComponent<CanvasGroup>();
        // The group is added only when some clip has an alpha track.
        if (!group) group = object->AddComponent<CanvasGroup>();
        group->alpha = clip->AlphaAt(clipTime).value_or(rest->alpha);
    }
}

}  // namespace kesto::engine
