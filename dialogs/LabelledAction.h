#pragma once

#include <functional>
#include <string>
#include <utility>

namespace kesto::misc {

// One button of a generic dialog: its caption and what a press runs. A button without an action
// closes its dialog, which makes "Cancel" and "No" buttons.
class LabelledAction {
public:
    LabelledAction(std::string label, std::function<void()> action = {})
        : action(std::move(action)), label(std::move(label)) {}

    std::function<void()> action;
    std::string label;
};

}  // namespace kesto::misc
