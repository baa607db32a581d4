/*
 * Evaluates keyframe tracks at a given time. The track setters sort their keys once, which lets
 * Sample walk them in order; the value getters first map the time into the clip through LocalTime,
 * then sample their own track.
 */
#include "engine/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace kesto::engine {

namespace {
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vec2 Mix(Vec2 a, Vec2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }

template <typename T>
std::optional<T> Sample(const std::vector<Keyframe<T>>& keys, float time) {
    if (keys.empty()) return std::nullopt;
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // With keys 0 at 1 s and 10 at 3 s, time 1.5 gives t = 0.25 and the value 2.5.
            const float t = span > 0 ? (time - keys[i - 1].time) / span : 1;
            return Mix(keys[i - 1].value, keys[i].value, t);
        }
    }
    return keys.back().value;
}

template <typename T>
std::vector<Keyframe<T>> Sorted(std::vector<Keyframe<T>> keys) {
    // Stable, so two keys at the same time keep their given order and make a jump: the first ends
    // the span before, the second starts the one after.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return keys;
}
}  // namespace

AnimationClip::AnimationClip(std::string clipName, float lengthSeconds, ClipWrap clipWrap)
    : name(std::move(clipName)), length(std::max(0.0f, lengthSeconds)), wrap(clipWrap) {}

AnimationClip& AnimationClip::Scale(std::vector<Keyframe<Vec2>> keys) {
    scaleKeys = Sorted(std::move(keys));
    return *this;
}

AnimationClip& AnimationClip::Position(std::vector<Keyframe<Vec2>> keys) {
    positionKeys = Sorted(std::move(keys));
    return *this;
}

AnimationClip& AnimationClip::Alpha(std::vector<Keyframe<float>> keys) {
    alphaKeys = Sorted(std::move(keys));
    return *this;
}

float AnimationClip::LocalTime(float seconds) const {
    // At exactly `length` a loop is back at 0, so it shows its first values. A loop of zero length
    // falls through to the clamp, as fmod by zero is NaN.
    if (wrap == ClipWrap::Loop && length > 0) return std::fmod(std::max(0.0f, seconds), length);
    return std::clamp(seconds, 0.0f, length);
}

std::optional<Vec2> AnimationClip::ScaleAt(float seconds) const { return Sample(scaleKeys, LocalTime(seconds)); }
std::optional<Vec2> AnimationClip::PositionAt(float seconds) const { return Sample(positionKeys, LocalTime(seconds)); }
std::optional<float> AnimationClip::AlphaAt(float seconds) const { return Sample(alphaKeys, LocalTime(seconds)); }

}  // namespace kesto::engine
