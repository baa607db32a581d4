#include "ads/adapters/InternalAds/InterstitialAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"

namespace kesto::ads::InternalAds {

using engine::Log;

InterstitialAd::InterstitialAd(AdCompletion onComplete)
    : internalAdPath(INTERNAL_AD_PATH), OnComplete(std::move(onComplete)) {
    Log::Info("creating internal ad");
    CreateInternalAd();
}

void InterstitialAd::CreateInternalAd() {
    engine::GameObject* screen = engine::Prefabs::Instantiate(internalAdPath, nullptr);
    auto* manager = screen ? screen->GetComponent<InternalAdManager>() : nullptr;
    if (!manager) {
        Log::Error("[ads] the house-ad screen " + internalAdPath + " cannot be built");
        if (screen) engine::GameObject::Destroy(screen);
        return;
    }
    if (manager->IsMarkedForDestroy()) {
        // Another house-ad screen is live already (a second "local" in the list): this copy
        // removed its manager, so the adapter shares the live one and the copy goes.
        engine::GameObject::Destroy(screen);
        internalAdCanvasRef.Set(InternalAdManager::instance());
        return;
    }
    internalAdCanvasRef.Set(manager);
    panelClosed = manager->onPanelClosed.Listen([this] {
        if (OnComplete) OnComplete();
    });
    screen->SetActive(false);
}

void InterstitialAd::ShowAd() {
    Log::Info("show internal ad");
    if (!internalAdCanvas()) CreateInternalAd();
    if (auto* manager = internalAdCanvas()) manager->Show();
}

}  // namespace kesto::ads::InternalAds
