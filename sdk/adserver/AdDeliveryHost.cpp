/*
 * Drives the ad server's queue: a scene object that outlives scene loads calls AdServer::RunDue on
 * its Update, and AdServer calls Ensure before it queues any work.
 */
#include "sdk/adserver/AdDeliveryHost.h"

#include "engine/core/Alive.h"
#include "engine/core/GameObject.h"
#include "sdk/adserver/AdServer.h"

namespace kesto::sdk::adserver {

namespace {
engine::Alive<AdDeliveryHost> host;
}

void AdDeliveryHost::Ensure() {
    if (host) return;
    auto* object = engine::GameObject::Create(OBJECT_NAME);
    engine::GameObject::DontDestroyOnLoad(object);
    host.Set(object->AddComponent<AdDeliveryHost>());
}

void AdDeliveryHost::Update() { AdServer::RunDue(); }

}  // namespace kesto::sdk::adserver
