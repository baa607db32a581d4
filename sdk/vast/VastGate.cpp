/*
 * Puts a sum with three answers over an ad and hands back a single yes or no. Ask creates the
 * covering object and stores the callback, then Build draws the question and the buttons. Each
 * button ends in Answer, which takes the gate down and runs the callback.
 */
#include "sdk/vast/VastGate.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "sdk/vast/VastWidgets.h"

namespace kesto::sdk::vast {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

// The returned pointer is good only until the gate is answered, because Answer destroys the object
// that owns it.
VastGate* VastGate::Ask(GameObject* parent, std::function<void(bool passed)> answered) {
    GameObject* root = VastWidgets::Box(parent, OBJECT_NAME);
    root->GetComponent<RectTransform>()->SetStretched();
    auto* gate = root->AddComponent<VastGate>();
    gate->answered = std::move(answered);
    gate->Build();
    return gate;
}

void VastGate::Build() {
    GameObject* root = gameObject();
    // The veil takes every press, so the ad under the gate does not react.
    root->AddComponent<engine::Image>(Color{0, 0, 0, 0.8f});
    // Starting at 2 keeps the sum at 4 or more, so the lowest wrong answer, two below the sum, is
    // still positive.
    const int a = engine::Application::RandomRange(2, 10);
    const int b = engine::Application::RandomRange(2, 10);
    question = std::to_string(a) + " + " + std::to_string(b) + " = ?";
    correct = engine::Application::RandomRange(0, 3);
    // Two wrong answers that differ from the right one and from each other.
    const int offsets[3] = {-2, 1, 3};
    // `wrong` moves on only at a wrong slot, so the offsets are used in order. For 3 + 4 with the
    // right answer at index 1, the buttons read 5, 7, 8.
    for (int i = 0, wrong = 0; i < 3; ++i) answers[i] = i == correct ? a + b : a + b + offsets[wrong++];

    GameObject* card = VastWidgets::Box(root, "Card");
    card->GetComponent<RectTransform>()->SetFixed({0.5f, 0.5f}, {640, 360});
    card->AddComponent<engine::Image>(VastWidgets::Hex("#2B2F3A"));
    GameObject* title = VastWidgets::Box(card, "Title");
    title->GetComponent<RectTransform>()->SetStretched({0, 0.05f}, {1, 0.25f});
    VastWidgets::Text(title, "Ask a grown-up", 34);
    GameObject* sum = VastWidgets::Box(card, "Question");
    sum->GetComponent<RectTransform>()->SetStretched({0, 0.25f}, {1, 0.5f});
    VastWidgets::Text(sum, question, 44);
    for (int i = 0; i < 3; ++i) {
        GameObject* button = VastWidgets::Box(card, "Answer" + std::to_string(i));
        // Each button is 0.25 of the card wide with a gap of 0.06: 0.06 to 0.31, 0.37 to 0.62,
        // 0.68 to 0.93.
        button->GetComponent<RectTransform>()->SetStretched({0.06f + i * 0.31f, 0.58f}, {0.31f + i * 0.31f, 0.88f});
        button->AddComponent<engine::Image>(VastWidgets::Hex("#4C8BF5"));
        // Worked out per button and captured by value, since `i` has moved on by the time of a
        // press.
        const bool right = i == correct;
        button->AddComponent<engine::Button>()->onClick.Subscribe([this, right] { Answer(right); });
        VastWidgets::Text(button, std::to_string(answers[i]), 40);
    }
    GameObject* cancel = VastWidgets::Box(card, "Cancel");
    auto* rect = cancel->GetComponent<RectTransform>();
    rect->SetFixed({1, 0}, {64, 64}, {-8, 8});
    rect->pivot = {1, 0};
    cancel->AddComponent<engine::Image>(VastWidgets::Hex("#F26B6B"));
    cancel->AddComponent<engine::Button>()->onClick.Subscribe([this] { Answer(false); });
    VastWidgets::Text(cancel, "X", 36);
}

void VastGate::Answer(bool passed) {
    // The callback is taken out first, so it does not depend on the gate once that is destroyed.
    // Clearing the member means a second press finds nothing to call, and the answer is given
    // once.
    auto done = std::move(answered);
    answered = nullptr;
    GameObject::Destroy(gameObject());
    if (done) done(passed);
}

}  // namespace kesto::sdk::vast
