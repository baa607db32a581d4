/*
 * Switches a dialog's object on and off, leaving a trace record and a sound each time. Closing
 * also reports to the dialog manager, while showing leaves the overlay and the open flag to
 * whoever opened the dialog.
 */
#include "dialogs/DialogBase.h"

#include <nlohmann/json.hpp>

#include "config/ManagerLocator.h"
#include "dialogs/Dialogs.h"
#include "engagement/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace kesto::ui::dialogs {

namespace {
void TraceDialog(const char* op, const engine::Component& dialog) {
    engine::Trace::Emit([&] {
        return engine::Trace::Json{{"ev", "dialog"}, {"op", op}, {"name", dialog.gameObject()->name()}};
    });
}
}  // namespace

void DialogBase::Close() {
    gameObject()->SetActive(false);
    TraceDialog("close", *this);
    // With no manager found, the dialog still hides and plays its sound.
    if (auto* manager = ManagerLocator<Dialogs>::Find()) manager->OnDialogClosed();
    ManagerLocator<Sounds>::Get().PlayAudio(SoundClips::CLOSE);
}

void DialogBase::Show() {
    gameObject()->SetActive(true);
    TraceDialog("show", *this);
    ManagerLocator<Sounds>::Get().PlayAudio(SoundClips::PLOP);
}

}  // namespace kesto::ui::dialogs
