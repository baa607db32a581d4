#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace kesto::engine {

class GameObject;

// The registry of every live object and component: roots by scene, components in creation order
// for the frame phases, activation and the end-of-frame destruction. UI thread only.
class World {
public:
    static GameObject* CreateObject(std::string name, GameObject* parent);
    static std::vector<GameObject*> Roots();

    // The scene that new root objects belong to.
    static int CurrentSceneId();
    static void SetCurrentSceneId(int sceneId);
    static constexpr int KEPT_SCENE_ID = 0;

    // Activation hooks: Awake and OnEnable of newly active components, OnDisable of deactivated
    // ones. Inside an ActivationBatch they wait until the outermost batch ends, so that a scene or
    // a template is complete (references wired) before its components wake.
    static void OnComponentAdded(Component* component);
    static void OnActivated(GameObject* object);
    static void OnDeactivated(GameObject* object);

    static void MarkForDestroy(GameObject* object);
    static void MarkForDestroy(Component* component);
    // End of frame: carries out what was marked (OnDisable, OnDestroy, then freed).
    static void DestroyMarked();
    // Scene load: destroys every root of other scenes than the kept one, at once.
    static void DestroyUnkeptRoots();
    static void MoveToRoot(std::unique_ptr<GameObject> object);
    static std::unique_ptr<GameObject> DetachRoot(GameObject* object);

    // Calls `visit`, in creation order, for each component with work in `phase` (its class
    // overrides the phase's hook; for Start: not started yet) that existed when the call began and
    // is still active and enabled at its turn.
    static void VisitPhase(Component::FramePhase phase, void (*visit)(Component&));
    // Puts the component on the phase lists it belongs to, or takes it off, after a change to
    // what decides it: enabled, started, destroyed, its object's activity in the hierarchy.
    static void RefreshPhaseLists(Component& component);
    static void ForEachComponent(const std::function<void(Component&)>& visit);

    // "Scene/Root/Child[1]" or "Root/Child": the first matching active object, else nullptr.
    static GameObject* FindByPath(std::string_view path);

    // Destroys everything at once, with hooks (tests, shutdown).
    static void Reset();

    class ActivationBatch;

private:
    static void StopRoutinesOf(Component& component);
    static void Wake(Component& component);
    static void Sleep(Component& component);
    static void WakeTree(GameObject* object);
    static void SleepTree(GameObject* object);
    static void CollectComponents(GameObject* object, std::vector<Component*>& out);
    static void TearDown(GameObject* object);
    static void Free(GameObject* object);
};

// While one lives, components that become active wait to wake until the outermost batch ends.
class World::ActivationBatch {
public:
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

}  // namespace kesto::engine
