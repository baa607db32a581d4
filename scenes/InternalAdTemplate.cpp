/*
 * Registers a builder that makes the house-ad tree: a root with a canvas and the manager, the
 * panel on it, and on the panel a picture and a close button. The builder gives the manager its
 * panel and image and subscribes it to both buttons. Presses go to its click and close handlers,
 * and its data load ends the build.
 */
#include "scenes/InternalAdTemplate.h"

#include "ads/adapters/InternalAds/InternalAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/SceneKit.h"

namespace kesto::scenes {

using ads::InternalAds::InternalAdManager;
using engine::Button;
using engine::GameObject;
using Kit = SceneKit;

namespace {

GameObject* Build(GameObject* parent) {
    GameObject* root = Kit::Stretched(parent, "InternalAdManager");
    root->AddComponent<engine::Canvas>(InternalAdTemplate::SORT_ORDER);
    auto* manager = root->AddComponent<InternalAdManager>();

    // The backdrop takes every press, so nothing under the house ad reacts while it is up.
    GameObject* panel = Kit::Stretched(root, "Panel");
    Kit::AddImage(panel, Taps::Taken)->color = Kit::Hex("#2B2140");
    manager->panelObject = panel;

    GameObject* picture = Kit::Widget(panel, "Picture", {0.5f, 0.5f}, {1000, 562}, {0, 10});
    manager->panelImage = Kit::AddImage(picture, Taps::Taken);
    manager->panelImage->aspect = engine::AspectHandling::Preserve;
    picture->AddComponent<Button>()->onClick.Subscribe(manager, &InternalAdManager::OnClick);

    // Anchor and pivot are both the top right corner and y grows downwards, so {-24, 24} leaves 24
    // units to either edge.
    GameObject* close = Kit::Widget(panel, "Close", {1, 0}, {96, 96}, {-24, 24}, {1, 0});
    Kit::AddImage(close, Taps::Taken)->color = Kit::Hex("#F26B6B");
    close->AddComponent<Button>()->onClick.Subscribe(manager, &InternalAdManager::OnClose);
    Kit::AddLabel(Kit::Stretched(close, "Label"), "X", 52, {engine::Color::White(), engine::FontWeight::Bold});

    // Comes after the wiring, so that the load starts with panelObject and panelImage set.
    manager->LoadData();
    return root;
}

}  // namespace

void InternalAdTemplate::Register() { engine::Prefabs::Register(PATH, Build); }

}  // namespace kesto::scenes
