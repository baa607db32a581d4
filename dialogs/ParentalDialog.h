#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogBase.h"
#include "engine/render/Color.h"
#include "engine/time/Routine.h"

namespace kesto::engine {
class Animator;
class Image;
class Label;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

// The parental gate: three different digits written as words and a keypad 1..9. A grown-up who
// can read taps the digits in order; a correct answer closes the gate and runs the requested
// action, a wrong one draws a new puzzle. Nothing is stored between puzzles.
class ParentalDialog : public DialogBase {
public:
    // A uniform integer in [minInclusive, maxExclusive).
    using RandomSource = std::function<int(int minInclusive, int maxExclusive)>;

    // Set in the scene.
    engine::Label* p_text = nullptr;
    engine::Color k_default_color;
    engine::Color k_active_color;
    // Element 0 is the key of digit 1, element 8 the key of digit 9.
    std::array<engine::Image*, 9> keys{};
    engine::Animator* p_anim = nullptr;

    std::function<void()> _requestedAction;
    std::int32_t verificationPin = 0;
    std::vector<std::int32_t> enteredKeys;
    static constexpr std::int32_t PIN_SIZE = 3;
    bool _input_enabled = true;

    // Shows the gate and starts a fresh puzzle.
    void Show() override;
    void SetCallback(std::function<void()> action) { _requestedAction = std::move(action); }
    // One keypad tap, digit 1..9.
    void KeyPress(std::int32_t num);
    // Draws a new puzzle and clears the attempt.
    void Reset();
    // "One" .. "Nine"; empty for anything else.
    static std::string GetWord(std::int32_t n);

    // The platform's random integers unless a test supplies its own.
    void SetRandomSource(RandomSource source) { random = std::move(source); }

private:
    // Checks the attempt, pauses so the animation is seen, then passes or resets.
    engine::Routine Verify();
    std::int32_t RandomDigit() const;

    // The pause between the verdict's animation and its effect, seconds of scaled time.
    static constexpr double VERDICT_PAUSE_SECONDS = 0.3;

    RandomSource random;
};

}  // namespace kesto::ui::dialogs
