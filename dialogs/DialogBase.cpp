#include "dialogs/DialogBase.h"

#include "app/Master.h"
#include "dialogs/Dialogs.h"
#include "engagement/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace kesto::ui::dialogs {

namespace {
void TraceDialog(const char* op, const engine::Component& dialog) {
    engine::Trace::Emit({{"ev", "dialog"}, {"op", op}, {"name", dialog.gameObject()->name()}});
}
}  // namespace

void DialogBase::Close() {
    gameObject()->SetActive(false);
    TraceDialog("close", *this);
    Master::instance()->dialogs()->OnDialogClosed();
    Master::instance()->sounds()->PlayAudio(SoundClips::CLOSE);
}

void DialogBase::Show() {
    gameObject()->SetActive(true);
    TraceDialog("show", *this);
    Master::instance()->sounds()->PlayAudio(SoundClips::PLOP);
}

}  // namespace kesto::ui::dialogs
