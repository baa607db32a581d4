#include "scenes/InternalAdTemplate.h"

#include "ads/adapters/InternalAds/InternalAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace kesto::scenes {

using ads::InternalAds::InternalAdManager;
using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;

namespace {

Color Hex(const char* text) { return Color::Parse(text).value_or(Color::White()); }

GameObject* Fixed(GameObject* parent, const char* name, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                  engine::Vec2 pivot) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetFixed(anchor, size, position);
    rect->pivot = pivot;
    return object;
}

GameObject* Build(GameObject* parent) {
    GameObject* root = GameObject::Create("InternalAdManager", parent);
    root->AddComponent<engine::Canvas>(InternalAdTemplate::SORT_ORDER);
    root->AddComponent<RectTransform>()->SetStretched();
    auto* manager = root->AddComponent<InternalAdManager>();

    // The backdrop takes every press, so nothing under the house ad reacts while it is up.
    GameObject* panel = GameObject::Create("Panel", root);
    panel->AddComponent<RectTransform>()->SetStretched();
    panel->AddComponent<Image>(Hex("#2B2140"));
    manager->panelObject = panel;

    GameObject* picture = Fixed(panel, "Picture", {0.5f, 0.5f}, {1000, 562}, {0, 10}, {0.5f, 0.5f});
    manager->panelImage = picture->AddComponent<Image>();
    manager->panelImage->aspect = engine::AspectHandling::Preserve;
    picture->AddComponent<Button>()->onClick.Subscribe(manager, &InternalAdManager::OnClick);

    GameObject* close = Fixed(panel, "Close", {1, 0}, {96, 96}, {-24, 24}, {1, 0});
    close->AddComponent<Image>(Hex("#F26B6B"));
    close->AddComponent<Button>()->onClick.Subscribe(manager, &InternalAdManager::OnClose);
    auto* cross = GameObject::Create("Label", close);
    cross->AddComponent<RectTransform>()->SetStretched();
    auto* label = cross->AddComponent<engine::Label>("X", 52);
    label->weight = engine::FontWeight::Bold;
    label->color = Color::White();
    label->raycastTarget = false;

    manager->LoadData();
    return root;
}

}  // namespace

void InternalAdTemplate::Register() { engine::Prefabs::Register(PATH, Build); }

}  // namespace kesto::scenes
