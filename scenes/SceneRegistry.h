#pragma once

namespace kesto::scenes {

// The first scene, loaded before the first frame.
inline constexpr const char* FIRST_SCENE = "Start";

// Registers every scene of the app with the engine.
void RegisterScenes();

}  // namespace kesto::scenes
