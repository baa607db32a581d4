#include "dialogs/ParentalDialog.h"

#include <nlohmann/json.hpp>

#include "config/ManagerLocator.h"
#include "engagement/Sounds.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace kesto::ui::dialogs {

namespace {
void TraceGate(const char* op, const std::string& words) {
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "gate"}, {"op", op}, {"words", words}}; });
}
}  // namespace

void ParentalDialog::Show() {
    DialogBase::Show();
    ManagerLocator<Sounds>::Get().PlayAudio(SoundClips::CALLGROWNUPS);
    Reset();
    TraceGate("show", p_text->text);
}

std::int32_t ParentalDialog::RandomDigit() const {
    return random ? random(1, 10) : engine::Application::RandomRange(1, 10);
}

void ParentalDialog::Reset() {
    for (engine::Image* key : keys) key->color = k_default_color;
    const std::int32_t a = RandomDigit();
    std::int32_t b = RandomDigit();
    if (b == a) b = ((a + 1) % 9) + 1;
    std::int32_t c = RandomDigit();
    if (c == a) c = (a % 9) + 1;
    if (c == b) c = (b % 9) + 1;
    if (c == a) c = (a % 9) + 1;
    verificationPin = 100 * a + 10 * b + c;
    p_text->text = GetWord(a) + " " + GetWord(b) + " " + GetWord(c);
    enteredKeys.clear();
    _input_enabled = true;
}

void ParentalDialog::KeyPress(std::int32_t num) {
    if (!_input_enabled) return;
    if (enteredKeys.size() > 2) {
        Reset();
        return;
    }
    enteredKeys.push_back(num);
    keys[num - 1]->color = k_active_color;
    if (enteredKeys.size() == static_cast<std::size_t>(PIN_SIZE)) StartRoutine(Verify());
}

engine::Routine ParentalDialog::Verify() {
    // Runs at once inside the third tap, so a fourth tap in the same frame is ignored already.
    _input_enabled = false;
    std::int32_t entered = 0;
    for (std::int32_t digit : enteredKeys) entered = entered * 10 + digit;
    const bool correct = entered == verificationPin;
    p_anim->SetTrigger(correct ? "correct" : "incorrect");
    TraceGate(correct ? "correct" : "incorrect", p_text->text);

    // Hiding the gate during the pause ends this routine here: nothing below follows.
    co_await engine::WaitForSeconds(VERDICT_PAUSE_SECONDS);

    if (correct) {
        // Closing hides the gate, which ends this routine once this step is over; the rest of
        // the step still runs. Taps stay off until the next Show.
        Close();
        ManagerLocator<Sounds>::Get().PlayAudio(SoundClips::PASSCORRECT);
        if (_requestedAction) {
            const auto action = _requestedAction;
            action();
        }
    } else {
        ManagerLocator<Sounds>::Get().PlayAudio(SoundClips::PASSINCORRECT);
        Reset();
    }
}

std::string ParentalDialog::GetWord(std::int32_t n) {
    static const char* const WORDS[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
    return n >= 1 && n <= 9 ? WORDS[n - 1] : "";
}

}  // namespace kesto::ui::dialogs
