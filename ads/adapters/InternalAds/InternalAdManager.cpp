/*
 * LoadData turns the data file into promoData, and Show picks one entry from it, captures the
 * input and puts the picture on the panel. OnClick and OnClose then work on that entry through
 * currentElement and showing. OnClose gives the input back and tells the listeners of
 * onPanelClosed, which is how the adapter learns that the ad is over. LoadData has to run before
 * Show, or the list is empty and the ad closes at once.
 */
#include "ads/adapters/InternalAds/InternalAdManager.h"

#include <nlohmann/json.hpp>

#include "config/OperatorConfig.h"
#include "dialogs/LinkOut.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/store/Resources.h"
#include "engine/ui/Image.h"

namespace kesto::ads::InternalAds {

using engine::Log;

namespace {
// The house ad is traced as the networks' full-screen ads are, under the network name "local".
void TraceHouseAd(const char* op, const engine::Trace::Json& fields = engine::Trace::Json::object()) {
    engine::Trace::Json event = {{"ev", "ads"}, {"network", "local"}, {"kind", "interstitial"}, {"op", op}};
    // Extra fields are written last, so one named like a base key, such as "op", would replace it.
    for (const auto& [key, value] : fields.items()) event[key] = value;
    engine::Trace::Emit(std::move(event));
}
}  // namespace

void InternalAdManager::LoadData() {
    Log::Info("loading internal ad");
    const auto text = engine::Resources::LoadText(jsonPath);
    if (!text) Log::Error("[ads] the house-ad data " + jsonPath + " is missing");
    // A missing file is parsed as empty text, which leaves the list empty instead of stopping the
    // load.
    promoJsonDatas = PromoJsonDatas::Parse(text.value_or(""));
    promoData.clear();
    for (const auto& entry : promoJsonDatas.promoJsonDatas) {
        PromoData data{entry.marketUrlPath, engine::Resources::LoadSprite(entry.panelSpritePath)};
        if (!data.panelSprite) Log::Error("[ads] the house-ad picture " + entry.panelSpritePath + " is missing");
        // An entry whose picture is missing is still kept: it can be picked, and its link works.
        promoData.push_back(std::move(data));
    }
}

void InternalAdManager::Show() {
    if (panelObject) panelObject->SetActive(true);
    gameObject()->SetActive(true);
    // The house ad covers the screen as a network's interstitial does, and takes every key and
    // tap the same way until its close.
    engine::Input::Capture(this);
    if (promoData.empty()) {
        Log::Error("[ads] the house-ad list is empty: the house ad ends at once");
        // Going through OnClose releases the input captured above and notifies the listeners; a
        // plain return would leave the app without input and the caller waiting.
        OnClose();
        return;
    }
    // The result is used as an index without a check, which relies on RandomRange leaving out its
    // upper bound: with 3 entries the call is RandomRange(0, 3), and only 0 to 2 are valid.
    currentElement = engine::Application::RandomRange(0, static_cast<int>(promoData.size()));
    if (panelImage) panelImage->sprite = promoData[static_cast<std::size_t>(currentElement)].panelSprite;
    showing = true;
    TraceHouseAd("show", {{"entry", currentElement}});
}

void InternalAdManager::OnClick() {
    // currentElement is 0 before any show, so with an empty list it is the size test that stops
    // the access.
    if (currentElement < 0 || static_cast<std::size_t>(currentElement) >= promoData.size()) return;
    const std::string& link = promoData[static_cast<std::size_t>(currentElement)].marketUrl;
    TraceHouseAd("click", {{"entry", currentElement}});
    ui::dialogs::LinkOut::Open(OperatorConfig::Current().StoreLinkFor(link));
}

void InternalAdManager::OnClose() {
    if (panelObject) panelObject->SetActive(false);
    engine::Input::Release(this);
    // An ad that ended at once for lack of entries never set showing, so "close" is traced only
    // after a matching "show".
    if (showing) TraceHouseAd("close");
    showing = false;
    // Comes last, when the input is released and showing is cleared, so a listener that shows the
    // ad again does not have its new state undone here.
    onPanelClosed.Invoke();
}

// Covers a screen destroyed while it is still open, when no close would give the input back.
void InternalAdManager::OnDestroy() { engine::Input::Release(this); }

}  // namespace kesto::ads::InternalAds
