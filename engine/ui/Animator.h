#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/AnimationClip.h"

namespace kesto::engine {

enum class ConditionMode { If, IfNot, Equals, NotEquals, Greater, Less };
enum class ExitTime { Ignore, WaitForEnd };

// "If" holds for a bool that is true or a trigger that is set; the others compare an integer
// parameter with the threshold.
struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    int threshold = 0;
};

// From one clip (or from any, Animator::ANY_STATE) to another when every condition holds, and,
// with WaitForEnd, once the clip has played to its end. Triggers the transition reads are
// used up when it is taken.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    ExitTime exitTime = ExitTime::Ignore;
};

// Plays one clip at a time (a single layer) on its object, chosen by transitions over boolean,
// integer and trigger parameters. Time is scaled time. A clip that does not animate a value
// another clip animates puts it back to where it was when the animator first woke. Switched off
// (SetEnabled(false)) it holds the values last applied and takes no transitions.
class Animator : public Component {
public:
    static constexpr const char* ANY_STATE = "*";

    // The first clip added is where the animator starts.
    void AddClip(AnimationClip clip);
    void AddTransition(AnimatorTransition transition);

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Switches to a clip at once, from its start; unknown names are logged and ignored.
    void Play(const std::string& clipName);
    // The clip playing; empty when the animator has no clips.
    std::string CurrentClipName() const;
    // Seconds since the current clip started.
    float CurrentClipTime() const { return clipTime; }

    void OnEnable() override;
    void Update() override;

private:
    enum class ParameterKind { Bool, Integer, Trigger };
    struct Parameter {
        ParameterKind kind = ParameterKind::Bool;
        int value = 0;
    };

    const AnimationClip* Current() const;
    bool Holds(const AnimatorCondition& condition) const;
    bool Ready(const AnimatorTransition& transition) const;
    void Take(const AnimatorTransition& transition);
    void Enter(const std::string& clipName);
    void Apply();
    void Set(const std::string& name, ParameterKind kind, int value);

    std::vector<AnimationClip> clips;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, Parameter> parameters;
    // The values before any clip moved them.
    struct Rest {
        Vec2 scale{1, 1};
        Vec2 position;
        float alpha = 1;
    };
    void CaptureRest();

    std::string current;
    float clipTime = 0;
    std::optional<Rest> rest;
};

}  // namespace kesto::engine
