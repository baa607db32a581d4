/*
 * Creates one scene object on demand and forwards the engine's pause and quit callbacks to two
 * subscriber lists. The host interprets nothing itself: the functions given to SetCallbacks decide
 * what an event means.
 */
#include "services/appstate/AppStateHost.h"

#include "engine/core/GameObject.h"

namespace kesto::appstate {

using engine::GameObject;

AppStateHost* AppStateHost::GenericInstance() {
    if (!genericInsance) genericInsance.Set(GameObject::Create(GENERIC)->AddComponent<AppStateHost>());
    return genericInsance.Get();
}

void AppStateHost::SetCallbacks(std::function<void(bool)> onPause, std::function<void()> onQuit) {
    onAppPause.Subscribe(std::move(onPause));
    onAppQuit.Subscribe(std::move(onQuit));
}

// Without this the next scene load would destroy the host and both of its lists.
void AppStateHost::Awake() { GameObject::DontDestroyOnLoad(gameObject()); }

void AppStateHost::OnApplicationPause(bool pause) { onAppPause.Invoke(pause); }

void AppStateHost::OnApplicationQuit() { onAppQuit.Invoke(); }

}  // namespace kesto::appstate
