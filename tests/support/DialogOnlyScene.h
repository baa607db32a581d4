#pragma once

#include "config/SceneDelegates.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scenes/DialogTemplates.h"

namespace kesto::testing {

// Registers a catalogue scene "Rhyme" that holds only an empty catalogue canvas and the dialog layer: no items
// pop in with their sounds, so tests of dialogs and sounds see only what they cause, over an
// empty screen. Call after scenes::RegisterScenes().
inline void RegisterDialogOnlyCatalogueScene() {
    engine::SceneManager::Register(SceneDelegates::MAIN_SCENE, [] {
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->SetStretched();
        scenes::DialogTemplates::BuildDialogLayer();
    });
}

}  // namespace kesto::testing
