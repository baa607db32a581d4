#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace kesto::engine {
class GameObject;
}

namespace kesto::sdk::vast {

// The ad's own grown-up check before a link out, as children's ad SDKs carry one: a sum of two
// numbers and three answers to pick from, over the ad ("Gate", with "Answer0".."Answer2" and
// "Cancel"). The right answer passes; a wrong one or Cancel closes it without passing. The
// numbers come from the app's random source, so a seeded run repeats them. UI thread.
class VastGate : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "Gate";

    // Shows the gate under `parent`; `answered(true)` once the right answer was picked,
    // `answered(false)` when it was closed otherwise. The gate removes itself.
    static VastGate* Ask(engine::GameObject* parent, std::function<void(bool passed)> answered);

    // The question as shown ("3 + 4 = ?") and the index of the right answer.
    const std::string& Question() const { return question; }
    int CorrectIndex() const { return correct; }

private:
    void Build();
    void Answer(bool passed);

    std::function<void(bool)> answered;
    std::string question;
    int correct = 0;
    int answers[3] = {0, 0, 0};
};

}  // namespace kesto::sdk::vast
