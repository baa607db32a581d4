#pragma once

namespace kesto::scenes {

// The scene the app starts in: it carries the master and the background music.
constexpr const char* FIRST_SCENE = "Start";

// Registers the app's scenes with the scene manager: the first scene and the catalogue scene
// "Rhyme". Call once before the first scene is loaded.
void RegisterScenes();

// Registers the app's own scenario commands (the parental gate's). Call before a scenario is
// read.
void RegisterScenarioCommands();

}  // namespace kesto::scenes
