#pragma once

namespace kesto {
class Playlist;
}
namespace kesto::engine {
class GameObject;
}

namespace kesto::scenes {

// The scene the app starts in: it carries the master and the background music.
constexpr const char* FIRST_SCENE = "Start";

// Registers the app's scenes with the scene manager: the first scene and the catalogue scene
// "Rhyme". Call once before the first scene is loaded.
void RegisterScenes();

enum class PlayerScreen { Built, Absent };

// The contents of "Rhyme": the catalogue on its canvas, the player screen over it (on a canvas of
// its own) when asked for, then the dialog layer on a canvas above both, with the playlist's scene
// references wired. `playerObject` carries the player wrapper.
Playlist* BuildCatalogueScene(engine::GameObject* playerObject, PlayerScreen screen);

// Registers the app's own scenario commands (the parental gate's, push messaging's, the ad
// stand-ins'). Call before a scenario is read.
void RegisterScenarioCommands();

}  // namespace kesto::scenes
