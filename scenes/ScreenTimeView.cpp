#include "scenes/ScreenTimeView.h"

#include "engine/core/GameObject.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/store/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBox.h"
#include "scenes/DialogCard.h"
#include "scenes/SceneKit.h"
#include "screentime/RestScreen.h"
#include "screentime/ScreenTime.h"

namespace kesto::scenes {

using engine::GameObject;
using screentime::RestScreen;
using screentime::ScreenTime;

namespace {

using Kit = SceneKit;
constexpr auto Hex = SceneKit::Hex;
// A deep evening blue and a soft cream: calm, and far from the catalogue's bright colours.
constexpr const char* NIGHT_BLUE = "#27305A";
constexpr const char* SOFT_CREAM = "#FFF3D6";

RestScreen* BuildRestScreen(GameObject* canvas) {
    auto* rest = canvas->AddComponent<RestScreen>();
    rest->source = canvas->AddComponent<engine::AudioSourceComponent>();
    rest->sound = engine::Resources::LoadAudioClip("screentime/Rest");
    rest->restPicture = Kit::Picture("screentime/Rest");
    rest->nightPicture = Kit::Picture("screentime/Night");

    GameObject* panel = Kit::Stretched(canvas, "Rest");
    // It takes every tap: nothing beneath it can be reached while it shows.
    panel->AddComponent<engine::Image>(Hex(NIGHT_BLUE));
    rest->group = panel->AddComponent<engine::CanvasGroup>();
    rest->panel = panel;

    rest->picture = Kit::AddImage(Kit::Widget(panel, "Picture", {0.5f, 0}, {560, 350}, {0, 250}));
    rest->picture->aspect = engine::AspectHandling::Preserve;
    rest->title = Kit::AddLabel(Kit::Widget(panel, "Title", {0.5f, 0}, {1000, 110}, {0, 500}), RestScreen::REST_TITLE,
                                76, {Hex(SOFT_CREAM), engine::FontWeight::Bold});

    // Small and quiet in a corner: it is for grown-ups, who pass the gate behind it.
    GameObject* grownUps = Kit::Widget(panel, "GrownUps", {1, 1}, {220, 64}, {-140, -56});
    grownUps->AddComponent<engine::Image>(Hex("#3C4677"));
    DialogCard::Caption(grownUps, "Grown-ups", 28, SOFT_CREAM);
    grownUps->AddComponent<engine::Button>()->onClick.Subscribe(rest, &RestScreen::AskGrownUps);
    panel->SetActive(false);
    return rest;
}

// The notice sits at the top of the player; taps go through it to the player.
GameObject* BuildNotice(GameObject* canvas, engine::Label*& text) {
    GameObject* notice = Kit::Widget(canvas, "Notice", {0.5f, 0}, {420, 64}, {0, 56});
    notice->AddComponent<engine::Image>(engine::Color{0.15f, 0.19f, 0.35f, 0.75f})->raycastTarget = false;
    text = Kit::AddLabel(Kit::Stretched(notice, "Text"), "", 30, {Hex(SOFT_CREAM)});
    notice->SetActive(false);
    return notice;
}

}  // namespace

ScreenTime* ScreenTimeView::Build(VideoSceneUIManager* playerScreen, GameObject* playerObject) {
    GameObject* canvas = GameObject::Create("RestCanvas");
    canvas->AddComponent<engine::Canvas>(SORT_ORDER, engine::CanvasScale::ScaleWithScreenSize);
    canvas->AddComponent<engine::RectTransform>()->SetStretched();
    RestScreen* rest = BuildRestScreen(canvas);

    auto* screenTime = GameObject::Create("ScreenTime")->AddComponent<ScreenTime>();
    screenTime->playerScreen = playerScreen;
    screenTime->playerObject = playerObject;
    screenTime->restScreen = rest;
    screenTime->notice = BuildNotice(canvas, screenTime->noticeText);
    rest->screenTime = screenTime;
    return screenTime;
}

}  // namespace kesto::scenes
