#include "ads/adapters/InternalAds/InternalAdManager.h"

#include "dialogs/LinkOut.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/store/Resources.h"
#include "engine/ui/Image.h"

namespace kesto::ads::InternalAds {

using engine::Log;

void InternalAdManager::LoadData() {
    Log::Info("loading internal ad");
    const auto text = engine::Resources::LoadText(jsonPath);
    if (!text) Log::Error("[ads] the house-ad data " + jsonPath + " is missing");
    promoJsonDatas = PromoJsonDatas::Parse(text.value_or(""));
    promoData.clear();
    for (const auto& entry : promoJsonDatas.promoJsonDatas) {
        PromoData data{entry.marketUrlPath, engine::Resources::LoadSprite(entry.panelSpritePath)};
        if (!data.panelSprite) Log::Error("[ads] the house-ad picture " + entry.panelSpritePath + " is missing");
        promoData.push_back(std::move(data));
    }
}

void InternalAdManager::Show() {
    if (panelObject) panelObject->SetActive(true);
    gameObject()->SetActive(true);
    if (promoData.empty()) {
        Log::Error("[ads] the house-ad list is empty: the house ad ends at once");
        OnClose();
        return;
    }
    currentElement = engine::Application::RandomRange(0, static_cast<int>(promoData.size()));
    if (panelImage) panelImage->sprite = promoData[static_cast<std::size_t>(currentElement)].panelSprite;
}

void InternalAdManager::OnClick() {
    if (currentElement < 0 || static_cast<std::size_t>(currentElement) >= promoData.size()) return;
    ui::dialogs::LinkOut::Open(promoData[static_cast<std::size_t>(currentElement)].marketUrl);
}

void InternalAdManager::OnClose() {
    if (panelObject) panelObject->SetActive(false);
    onPanelClosed.Invoke();
}

}  // namespace kesto::ads::InternalAds
