#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Vec2.h"

namespace kesto::engine {

// One value of a track at a time in seconds from the clip's start.
template <typename T>
struct Keyframe {
    float time = 0;
    T value{};
};

enum class ClipWrap { Once, Loop };

// A named animation written in code: tracks of keyframes for the object's scale, its anchored
// position and its alpha (through a CanvasGroup), interpolated linearly. A clip that plays once
// holds its last values after its length.
class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float lengthSeconds, ClipWrap wrap = ClipWrap::Once);

    const std::string& Name() const { return name; }
    float Length() const { return length; }
    ClipWrap Wrap() const { return wrap; }

    AnimationClip& Scale(std::vector<Keyframe<Vec2>> keys);
    AnimationClip& Position(std::vector<Keyframe<Vec2>> keys);
    AnimationClip& Alpha(std::vector<Keyframe<float>> keys);

    // The values at `seconds` since the clip started (wrapped or held); absent for a track the
    // clip does not have.
    std::optional<Vec2> ScaleAt(float seconds) const;
    std::optional<Vec2> PositionAt(float seconds) const;
    std::optional<float> AlphaAt(float seconds) const;

    bool HasScale() const { return !scaleKeys.empty(); }
    bool HasPosition() const { return !positionKeys.empty(); }
    bool HasAlpha() const { return !alphaKeys.empty(); }

    // `seconds` as a time inside the clip.
    float LocalTime(float seconds) const;

private:
    std::string name;
    float length = 0;
    ClipWrap wrap = ClipWrap::Once;
    std::vector<Keyframe<Vec2>> scaleKeys;
    std::vector<Keyframe<Vec2>> positionKeys;
    std::vector<Keyframe<float>> alphaKeys;
};

}  // namespace kesto::engine
