/*
 * Registers two scenario commands, each with a usage check and an action. The gate command reads
 * the words on the open parental gate, turns them back into digits and plays taps on the matching
 * keys through the input queue, so the answer takes the same route as a finger's. The review
 * command only stores the answer that the local review client is to give.
 */
#include "scenes/DialogScenarioCommands.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/ParentalDialog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Scenario.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "scenes/SceneRegistry.h"
#include "sdk/review/LocalReviewClient.h"

namespace kesto::scenes {

using engine::Scenario;
using ui::dialogs::ParentalDialog;

namespace {

constexpr const char* GATE_PATH = "Rhyme/DialogCanvas/Dialogs/ParentalDialog";

// The digit a gate word stands for, or 0.
int DigitOf(const std::string& word) {
    for (int digit = 1; digit <= 9; ++digit) {
        if (ParentalDialog::GetWord(digit) == word) return digit;
    }
    // Zero is free to mean no match, since the keys run from 1 to 9.
    return 0;
}

// The digits the gate's words show, or an error text.
std::vector<int> ShownDigits(const ParentalDialog& gate, std::string& error) {
    std::vector<int> digits;
    std::istringstream words(gate.p_text->text);
    for (std::string word; words >> word;) {
        const int digit = DigitOf(word);
        // One unknown word rejects the whole text, so no partial answer is ever tapped.
        if (digit == 0) {
            error = "the gate shows '" + gate.p_text->text + "', which is not three digit words";
            return {};
        }
        digits.push_back(digit);
    }
    if (digits.size() != static_cast<std::size_t>(ParentalDialog::PIN_SIZE)) {
        error = "the gate shows '" + gate.p_text->text + "', which is not three digit words";
        return {};
    }
    return digits;
}

// Taps the centre of a key: down in one frame, up in the next.
void TapKey(const ParentalDialog& gate, int digit) {
    // Keys are stored from index 0, so digit 7 is keys[6].
    const auto* rect =
        gate.keys[static_cast<std::size_t>(digit - 1)]->gameObject()->GetComponent<engine::RectTransform>();
    const engine::Rect r = rect->WorldRect();
    engine::Input::QueuePointerDown(r.x + r.width / 2, r.y + r.height / 2);
    engine::Input::QueuePointerUp(r.x + r.width / 2, r.y + r.height / 2);
    // Lets both queued events play out before the next key is tapped.
    Scenario::RunFrames(2);
}

engine::Result<> RunGate(const Scenario::Command& command) {
    engine::GameObject* object = engine::World::FindByPath(GATE_PATH);
    auto* gate = object ? object->GetComponent<ParentalDialog>() : nullptr;
    if (!gate) return engine::Failure{"no parental gate on screen"};
    std::string error;
    std::vector<int> digits = ShownDigits(*gate, error);
    if (!error.empty()) return engine::Failure{error};
    // Reading args[0] relies on the usage check having accepted exactly one argument. Words
    // showing 3 7 5 are tapped as 5 7 3.
    if (command.args[0] == "wrong") std::reverse(digits.begin(), digits.end());
    for (int digit : digits) TapKey(*gate, digit);
    return {};
}

using ReviewAnswer = sdk::review::LocalReviewClient::Answer;

// Serves both the usage check and the action, so the words accepted and the answers set cannot
// drift apart.
std::optional<ReviewAnswer> ReviewAnswerOf(const std::vector<std::string>& args) {
    if (args.size() != 1) return std::nullopt;
    if (args[0] == "ok") return ReviewAnswer::Ok;
    if (args[0] == "fail") return ReviewAnswer::Fail;
    if (args[0] == "launchfail") return ReviewAnswer::LaunchFail;
    return std::nullopt;
}

}  // namespace

void DialogScenarioCommands::Register() {
    Scenario::RegisterCommand(
        "review",
        [](const std::vector<std::string>& args) {
            return Scenario::CheckUsage(ReviewAnswerOf(args).has_value(), "review ok|fail|launchfail");
        },
        [](const Scenario::Command& command) -> engine::Result<> {
            // The dereference is valid only because the usage check has already found an answer
            // for these same arguments.
            sdk::review::LocalReviewClient::SetAnswer(*ReviewAnswerOf(command.args));
            return {};
        });
    Scenario::RegisterCommand(
        "gate",
        [](const std::vector<std::string>& args) {
            return Scenario::CheckUsage(args.size() == 1 && (args[0] == "solve" || args[0] == "wrong"),
                                        "gate solve|wrong");
        },
        RunGate);
}

}  // namespace kesto::scenes
