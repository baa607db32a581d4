#include "scenes/SceneRegistry.h"

#include "engine/SceneManager.h"

namespace kesto::scenes {

void RegisterScenes() {
    engine::SceneManager::Register(FIRST_SCENE, [] {});
    engine::SceneManager::Register("Rhyme", [] {});
}

}  // namespace kesto::scenes
