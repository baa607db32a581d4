/*
 * Keeps one component alive across scenes whose Update runs the ad server's due deliveries each
 * frame.
 */
#include "sdk/adserver/AdDeliveryHost.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "sdk/adserver/AdServer.h"

namespace kesto::sdk::adserver {

namespace {
std::weak_ptr<engine::ComponentLife> host;
}

void AdDeliveryHost::Ensure() {
    // A host already marked for destruction counts as gone, so a new one replaces it.
    if (auto life = host.lock(); life && life->alive && !life->component->IsMarkedForDestroy()) return;
    auto* object = engine::GameObject::Create(OBJECT_NAME);
    engine::GameObject::DontDestroyOnLoad(object);
    host = object->AddComponent<AdDeliveryHost>()->Life();
}

void AdDeliveryHost::Update() { AdServer::RunDue(); }

}  // namespace kesto::sdk::adserver
