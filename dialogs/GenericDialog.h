#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogBase.h"
#include "dialogs/LabelledAction.h"

namespace kesto::engine {
class GameObject;
class Label;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

// A message box: a title, a text and one or two labelled buttons. Button b0 is the single
// button; b1 and b2 are the pair.
class GenericDialog : public DialogBase {
public:
    // Set in the scene.
    engine::Label* head = nullptr;
    engine::GameObject* close = nullptr;
    engine::Label* content = nullptr;
    engine::GameObject* b0 = nullptr;
    engine::GameObject* b1 = nullptr;
    engine::GameObject* b2 = nullptr;
    engine::Label* bt0 = nullptr;
    engine::Label* bt1 = nullptr;
    engine::Label* bt2 = nullptr;

    // Fills the dialog. With one action b0 shows it, with two b1 and b2 do; any other count
    // leaves the buttons as the previous use left them.
    void SetContent(const std::string& head, const std::string& content,
                    const std::vector<misc::LabelledAction>& actions, bool showClose);

    // The buttons' press handlers: a stored action runs and the dialog stays open (the action
    // closes it when it should); without one the dialog closes.
    void ba0();
    void ba1();
    void ba2();

private:
    void Press(const std::function<void()>& stored);

    std::function<void()> _a0;
    std::function<void()> _a1;
    std::function<void()> _a2;
};

}  // namespace kesto::ui::dialogs
