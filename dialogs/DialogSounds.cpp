#include "dialogs/DialogSounds.h"

#include "engine/Trace.h"

namespace kesto::ui::dialogs {

const char* DialogSounds::Name(DialogSound sound) {
    switch (sound) {
        case DialogSound::CLOSE: return "CLOSE";
        case DialogSound::PLOP: return "PLOP";
        case DialogSound::PASSCORRECT: return "PASSCORRECT";
        case DialogSound::PASSINCORRECT: return "PASSINCORRECT";
        case DialogSound::CALLGROWNUPS: return "CALLGROWNUPS";
    }
    return "";
}

void DialogSounds::Play(DialogSound sound) {
    // Until the app's sound player exists the effect is only recorded, in the form the sound
    // player records the effects it plays.
    engine::Trace::Emit({{"ev", "sound"}, {"clip", Name(sound)}});
}

}  // namespace kesto::ui::dialogs
