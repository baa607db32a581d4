#pragma once

namespace kesto::engine {
class GameObject;
}

namespace kesto::scenes {

// The templates of the grown-ups' dialogs (settings, feedback, rate us) and the main screen's
// buttons, laid out for a 1280x720 landscape screen.
class GrownupsTemplates {
public:
    // Registers the settings, feedback and rate-us templates with the engine's prefabs, under
    // the paths DialogTemplates names.
    static void Register();

    // The settings, rate-us and quit buttons and the promotion area on the catalogue's canvas,
    // with the component behind them. Call before the dialog layer, so dialogs lie on top.
    static void BuildMainScreenControls(engine::GameObject* canvas);
};

}  // namespace kesto::scenes
