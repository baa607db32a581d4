#pragma once

namespace kesto::ui::dialogs {

// The effects the dialogs play, each named like its clip.
enum class DialogSound { CLOSE, PLOP, PASSCORRECT, PASSINCORRECT, CALLGROWNUPS };

// Every effect of the dialogs goes out through here, so that they all reach the app's sound
// player in one place.
class DialogSounds {
public:
    static void Play(DialogSound sound);
    static const char* Name(DialogSound sound);
};

}  // namespace kesto::ui::dialogs
