#include "sdk/vast/VastHost.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "sdk/vast/VastClient.h"

namespace kesto::sdk::vast {

namespace {
std::weak_ptr<engine::ComponentLife> host;
}

void VastHost::Ensure() {
    if (auto life = host.lock(); life && life->alive && !life->component->IsMarkedForDestroy()) return;
    auto* object = engine::GameObject::Create(VastClient::OBJECT_NAME);
    engine::GameObject::DontDestroyOnLoad(object);
    host = object->AddComponent<VastHost>()->Life();
}

void VastHost::Update() { VastClient::Poll(); }

}  // namespace kesto::sdk::vast
