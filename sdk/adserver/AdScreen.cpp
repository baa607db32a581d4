/*
 * Builds and tracks the ads on screen: a shown ad is a Panel in one of two lists in State(), one
 * for full-screen ads and one for banners, with its scene object held through Alive. Showing an ad
 * first asks AdServer for a loaded VAST creative and builds a plain coloured panel when there is
 * none; then the panel is filed and traced, and its id returned. That id is the handle for
 * everything later: closing or hiding looks it up, takes the panel out of its list and destroys
 * the object, so a spent id does nothing. Input stays captured until the last full-screen ad has
 * closed.
 */
#include "sdk/adserver/AdScreen.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Alive.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/Input.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/vast/VastBannerView.h"
#include "sdk/vast/VastClient.h"
#include "sdk/vast/VastVideoPanel.h"

namespace kesto::sdk::adserver {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Label;
using engine::RectTransform;

namespace {

// One ad on screen. It is moved into its list and out again, and the lists shift as ads come and
// go, so callbacks keep the id and not a pointer to the panel.
struct Panel {
    AdScreen::PanelId id = 0;
    std::string network;
    AdKind kind = AdKind::Banner;
    std::string unit;
    engine::Alive<RectTransform> object;  // the panel's RectTransform
    // May be empty. Close hands it to AdServer::Deliver, so it runs on a later frame, when the
    // panel has left the list.
    std::function<void()> onClose;
    // A VAST video ad: what runs when its video has played to the end.
    bool vast = false;
    // Empty until WhenVideoEnds sets it, which needs the id that ShowFullScreen returns.
    std::function<void()> onEnded;
};

// The address of this state is also the token for Input::Capture and Input::Release, so both have
// to be given the same object.
struct ScreenState {
    engine::Alive<RectTransform> canvas;
    engine::Alive<RectTransform> bannerCanvas;
    std::vector<Panel> fullScreens;
    std::vector<Panel> banners;
    engine::Multicast<bool> bannerShown;
    // Full-screen ads and banners share this counter. It starts at 1, which keeps 0 for a Panel
    // without an id.
    AdScreen::PanelId nextId = 1;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

// A text that Color::Parse can't read gives white instead of a failure.
Color Hex(const char* text) { return Color::Parse(text).value_or(Color::White()); }

// Each network in a colour of its own, so that a glance tells which one answered.
Color NetworkColor(const std::string& network) {
    if (network == "admob") return Hex("#2F6FD6");
    if (network == "adex") return Hex("#2E9E6A");
    if (network == "readadex") return Hex("#7A4FC2");
    if (network == "superawesome") return Hex("#F08A24");
    if (network == "kidoz") return Hex("#1FA5A8");
    // A network without a colour of its own still gets a panel, in grey.
    return Hex("#666666");
}

// The object of a live RectTransform, or nullptr.
GameObject* LiveObject(const engine::Alive<RectTransform>& transform) {
    RectTransform* live = transform.Get();
    return live ? live->gameObject() : nullptr;
}

// Returns the canvas object while it lives, else builds a new one and points `transform` at it.
// Callers ask again at each use, so a canvas that has been destroyed is replaced when the next ad
// is shown.
GameObject* KeptCanvas(engine::Alive<RectTransform>& transform, const char* name, int sortOrder,
                       engine::CanvasScale scale) {
    if (GameObject* live = LiveObject(transform)) return live;
    GameObject* object = GameObject::Create(name);
    // Without this a scene load would destroy the canvas and the ads on it, while their panels
    // stayed in the lists.
    GameObject::DontDestroyOnLoad(object);
    object->AddComponent<engine::Canvas>(sortOrder, scale);
    transform.Set(object->AddComponent<RectTransform>());
    object->GetComponent<RectTransform>()->SetStretched();
    return object;
}

GameObject* Canvas() {
    return KeptCanvas(State().canvas, AdScreen::OBJECT_NAME, AdScreen::SORT_ORDER,
                      engine::CanvasScale::ConstantPixelSize);
}

// Banners scale with the player's layout, so that at every window size the strip stays inside
// the player's border, which the player's controls stand above.
GameObject* BannerCanvas() {
    return KeptCanvas(State().bannerCanvas, AdScreen::BANNER_OBJECT_NAME, AdScreen::BANNER_SORT_ORDER,
                      engine::CanvasScale::ScaleWithScreenSize);
}

GameObject* Box(GameObject* parent, const char* name) {
    auto* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>();
    return object;
}

Label* Text(GameObject* parent, const char* name, const std::string& text, int size, engine::FontWeight weight) {
    auto* label = Box(parent, name)->AddComponent<Label>(text, size);
    label->color = Color::White();
    label->weight = weight;
    // A label lets presses through, so a tap on the X of the close button reaches the button under
    // it.
    label->raycastTarget = false;
    return label;
}

GameObject* BuildFullScreen(const Panel& panel, bool closeButton) {
    GameObject* root = Box(Canvas(), "FullScreen");
    root->GetComponent<RectTransform>()->SetStretched();
    // The backdrop takes every press, so nothing under the ad reacts while it is up.
    root->AddComponent<Image>(Hex("#1B1B24"));
    GameObject* card = Box(root, "Card");
    // Anchors are fractions of the parent with y growing downwards: in a window of 1000 by 500 the
    // card spans x 120 to 880 and y 80 to 420.
    card->GetComponent<RectTransform>()->SetStretched({0.12f, 0.16f}, {0.88f, 0.84f});
    card->AddComponent<Image>(NetworkColor(panel.network))->raycastTarget = false;
    auto* title = Text(card, "Network", panel.network, 72, engine::FontWeight::Bold);
    title->gameObject()->GetComponent<RectTransform>()->SetStretched({0, 0.15f}, {1, 0.5f});
    auto* kind = Text(card, "Kind", std::string("test ") + ToString(panel.kind), 36, engine::FontWeight::Regular);
    kind->gameObject()->GetComponent<RectTransform>()->SetStretched({0, 0.5f}, {1, 0.65f});
    auto* unit = Text(card, "Unit", panel.unit, 28, engine::FontWeight::Regular);
    unit->gameObject()->GetComponent<RectTransform>()->SetStretched({0, 0.65f}, {1, 0.8f});
    if (closeButton) {
        GameObject* close = Box(root, "Close");
        auto* rect = close->GetComponent<RectTransform>();
        // Anchor and pivot are both the top right corner, so the offset leaves 24 pixels free
        // above the 96 by 96 button and to its right.
        rect->SetFixed({1, 0}, {96, 96}, {-24, 24});
        rect->pivot = {1, 0};
        close->AddComponent<Image>(Hex("#F26B6B"));
        // The handler copies the id because `panel` is a local of ShowFullScreen, which moves it
        // into the list after this returns.
        const AdScreen::PanelId id = panel.id;
        close->AddComponent<Button>()->onClick.Subscribe([id] { AdScreen::Close(id); });
        Text(close, "Label", "X", 52, engine::FontWeight::Bold)
            ->gameObject()
            ->GetComponent<RectTransform>()
            ->SetStretched();
    }
    return root;
}

// The panel of a VAST ad: its video with the VAST client's controls and tracking.
GameObject* BuildVastFullScreen(const Panel& panel, std::shared_ptr<vast::VastCreative> creative) {
    GameObject* root = Box(Canvas(), "FullScreen");
    root->GetComponent<RectTransform>()->SetStretched();
    const AdScreen::PanelId id = panel.id;
    // The end handler looks the panel up only when the video ends, so it finds a callback that
    // WhenVideoEnds stored after the panel was built. With none stored, or the panel closed by
    // then, nothing runs.
    vast::VastVideoPanel::Build(
        root, std::move(creative), vast::VastClient::SoundOn(), [id] { AdScreen::Close(id); },
        [id] {
            for (const auto& shown : State().fullScreens) {
                if (shown.id == id && shown.onEnded) shown.onEnded();
            }
        });
    return root;
}

GameObject* BuildBanner(const Panel& panel, AdScreen::Edge edge, std::shared_ptr<vast::VastCreative> creative) {
    GameObject* root = Box(BannerCanvas(), "Banner");
    auto* rect = root->GetComponent<RectTransform>();
    const bool top = edge == AdScreen::Edge::Top;
    // The offset points inwards from either edge. At the bottom, -4 leaves 4 units under the
    // strip, whose 82 units of height then end at 86, within the 90 of the player's border.
    const float y = top ? AdScreen::BANNER_MARGIN : -AdScreen::BANNER_MARGIN;
    rect->SetFixed({0.5f, top ? 0.0f : 1.0f}, {AdScreen::BANNER_WIDTH, AdScreen::BANNER_HEIGHT}, {0, y});
    rect->pivot = {0.5f, top ? 0.0f : 1.0f};
    if (creative) {
        // A VAST tag's picture, on the banner's own strip; its gate goes over everything.
        vast::VastBannerView::Build(root, std::move(creative), Canvas());
        return root;
    }
    root->AddComponent<Image>(NetworkColor(panel.network));
    // Two lines, each sized to fit the strip on one line: a Google unit is some fifty characters
    // long, too long to share a line with the network's name.
    Text(root, "Label", panel.network + " banner", AdScreen::BANNER_TITLE_SIZE, engine::FontWeight::Bold)
        ->gameObject()
        ->GetComponent<RectTransform>()
        ->SetStretched({0, 0.05f}, {1, 0.55f});
    Text(root, "Unit", panel.unit, AdScreen::BANNER_UNIT_SIZE, engine::FontWeight::Regular)
        ->gameObject()
        ->GetComponent<RectTransform>()
        ->SetStretched({0, 0.55f}, {1, 0.95f});
    return root;
}

// The object may have gone before its panel did; then there is nothing left to destroy.
void DestroyPanel(const Panel& panel) {
    if (GameObject* object = LiveObject(panel.object)) GameObject::Destroy(object);
}

std::vector<Panel>::iterator FindPanel(std::vector<Panel>& panels, AdScreen::PanelId id) {
    return std::find_if(panels.begin(), panels.end(), [id](const Panel& p) { return p.id == id; });
}

}  // namespace

// `closeButton` counts for the plain panel only, as a VAST panel comes with its own controls.
AdScreen::PanelId AdScreen::ShowFullScreen(const std::string& network, AdKind kind, const std::string& unit,
                                           bool closeButton, std::function<void()> onClose) {
    auto& state = State();
    Panel panel{state.nextId++, network, kind, unit, {}, std::move(onClose), false, {}};
    auto creative = AdServer::TakeVastAd(network, kind, unit);
    // Noted now because the creative is moved into the builder on the next line, and the pointer
    // is empty after that.
    panel.vast = creative != nullptr;
    GameObject* root = creative ? BuildVastFullScreen(panel, std::move(creative)) : BuildFullScreen(panel, closeButton);
    // The object can only be filled in here: the builders read the id, network and unit from the
    // panel while they make it.
    panel.object.Set(root->GetComponent<RectTransform>());
    state.fullScreens.push_back(std::move(panel));
    // As on a phone, a full-screen ad takes every key and tap until it closes; its close
    // button is a widget on top, so it still answers.
    engine::Input::Capture(&state);
    // The trace has `unit` only when one was given, and `vast` only for an ad that came from a
    // tag.
    nlohmann::json fields = unit.empty() ? nlohmann::json::object() : nlohmann::json{{"unit", unit}};
    if (state.fullScreens.back().vast) fields["vast"] = true;
    AdServer::TraceAd(network, kind, "show", fields);
    return state.fullScreens.back().id;
}

void AdScreen::Close(PanelId id) {
    auto& panels = State().fullScreens;
    auto found = FindPanel(panels, id);
    if (found == panels.end()) return;
    // The panel leaves the list before anything else happens, so a second Close with the same id
    // finds nothing: the close is traced once and `onClose` is queued once.
    Panel panel = std::move(*found);
    panels.erase(found);
    DestroyPanel(panel);
    // With two ads up, closing one leaves the other in the list and the input captured; only the
    // last one gives it back.
    if (panels.empty()) engine::Input::Release(&State());
    AdServer::TraceAd(panel.network, panel.kind, "close");
    if (panel.onClose) AdServer::Deliver(std::move(panel.onClose));
}

bool AdScreen::CloseFullScreen(const std::string& network, AdKind kind) {
    for (const auto& panel : State().fullScreens) {
        if (panel.network == network && panel.kind == kind) {
            // Close erases from the vector this loop walks, so the loop must not go on afterwards.
            // The list is in the order shown, so of several matches the oldest closes.
            Close(panel.id);
            return true;
        }
    }
    return false;
}

bool AdScreen::WhenVideoEnds(PanelId id, std::function<void()> onEnded) {
    auto& panels = State().fullScreens;
    auto found = FindPanel(panels, id);
    if (found == panels.end() || !found->vast) return false;
    // A later call replaces the callback of an earlier one.
    found->onEnded = std::move(onEnded);
    return true;
}

bool AdScreen::IsFullScreenShown(PanelId id) {
    auto& panels = State().fullScreens;
    return FindPanel(panels, id) != panels.end();
}

AdScreen::PanelId AdScreen::ShowBanner(const std::string& network, const std::string& unit, Edge edge) {
    auto& state = State();
    Panel panel{state.nextId++, network, AdKind::Banner, unit, {}, {}, false, {}};
    auto creative = AdServer::TakeVastAd(network, AdKind::Banner, unit);
    panel.vast = creative != nullptr;
    panel.object.Set(BuildBanner(panel, edge, std::move(creative))->GetComponent<RectTransform>());
    state.banners.push_back(std::move(panel));
    AdServer::TraceAd(network, AdKind::Banner, "show",
                      {{"unit", unit}, {"position", edge == Edge::Top ? "top" : "bottom"}});
    // Listeners hear only the change between none and some. Show two banners and hide both: the
    // first show sends true, the second show and the first hide send nothing, and the last hide
    // sends false.
    if (state.banners.size() == 1) state.bannerShown.Invoke(true);
    return state.banners.back().id;
}

void AdScreen::HideBanner(PanelId id) {
    auto& state = State();
    auto found = FindPanel(state.banners, id);
    if (found == state.banners.end()) return;
    Panel panel = std::move(*found);
    state.banners.erase(found);
    DestroyPanel(panel);
    AdServer::TraceAd(panel.network, AdKind::Banner, "hide", {{"unit", panel.unit}});
    // This banner has already left the list, so an empty list means it was the last.
    if (state.banners.empty()) state.bannerShown.Invoke(false);
}

engine::Multicast<bool>& AdScreen::BannerShown() { return State().bannerShown; }

int AdScreen::BannerCount() { return static_cast<int>(State().banners.size()); }

namespace {

// No panel, no banner, no listener.
[[maybe_unused]] const bool resetRegistered = engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] {
    // An ad that is still up holds the input. The next line forgets its panel, after which no
    // Close would find it and release the capture.
    engine::Input::Release(&State());
    State() = ScreenState{};
});

}  // namespace

}  // namespace kesto::sdk::adserver
