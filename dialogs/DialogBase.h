#pragma once

#include "dialogs/IDialog.h"
#include "engine/core/Component.h"

namespace kesto::ui::dialogs {

// The base of every dialog: shown by activating its object, closed by hiding it. Closing tells
// the dialog manager, which then takes the overlay away.
class DialogBase : public engine::Component, public IDialog {
public:
    // Hides the dialog, tells the manager it closed, plays CLOSE.
    virtual void Close();
    // Shows the dialog and plays PLOP.
    void Show() override;
};

}  // namespace kesto::ui::dialogs
