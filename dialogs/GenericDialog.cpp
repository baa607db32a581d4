/*
 * Fills one reusable message box and runs the action behind a pressed button. Labels, actions and
 * button visibility are set together, and the three press handlers share one routine.
 */
#include "dialogs/GenericDialog.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

namespace kesto::ui::dialogs {

void GenericDialog::SetContent(const std::string& headText, const std::string& contentText,
                               const std::vector<misc::LabelledAction>& actions, bool showClose) {
    head->text = headText;
    close->SetActive(showClose);
    content->text = contentText;
    // The buttons not in use are hidden but keep their earlier action: a pair after a single
    // leaves _a0 stored behind the hidden b0.
    if (actions.size() == 2) {
        bt1->text = actions[0].label;
        bt2->text = actions[1].label;
        _a1 = actions[0].action;
        _a2 = actions[1].action;
        b0->SetActive(false);
        b1->SetActive(true);
        b2->SetActive(true);
    } else if (actions.size() == 1) {
        bt0->text = actions[0].label;
        _a0 = actions[0].action;
        b0->SetActive(true);
        b1->SetActive(false);
        b2->SetActive(false);
    }
}

void GenericDialog::ba0() { Press(_a0); }
void GenericDialog::ba1() { Press(_a1); }
void GenericDialog::ba2() { Press(_a2); }

void GenericDialog::Press(const std::function<void()>& stored) {
    // An action with a label and an empty function thus makes a plain closing button.
    if (!stored) {
        Close();
        return;
    }
    // A copy runs, because the action may fill this dialog anew and so replace the stored one
    // while it is running.
    const auto action = stored;
    action();
}

}  // namespace kesto::ui::dialogs
