/*
 * Gives the VAST client its frame tick: Ensure keeps one object alive across scene loads, and its
 * Update polls the client each frame.
 */
#include "sdk/vast/VastHost.h"

#include "engine/core/Alive.h"
#include "engine/core/GameObject.h"
#include "sdk/vast/VastClient.h"

namespace kesto::sdk::vast {

namespace {
engine::Alive<VastHost> host;
}

void VastHost::Ensure() {
    if (host) return;
    auto* object = engine::GameObject::Create(VastClient::OBJECT_NAME);
    engine::GameObject::DontDestroyOnLoad(object);
    host.Set(object->AddComponent<VastHost>());
}

void VastHost::Update() { VastClient::Poll(); }

}  // namespace kesto::sdk::vast
