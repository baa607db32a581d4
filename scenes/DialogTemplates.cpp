#include "scenes/DialogTemplates.h"

#include <string>

#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "dialogs/LeaveRequestGate.h"
#include "dialogs/LinkNotOpenedToast.h"
#include "dialogs/ParentalDialog.h"
#include "dialogs/PopUp.h"
#include "dialogs/Toast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBox.h"
#include "scenes/DialogCard.h"
#include "scenes/PromoDialogTemplate.h"
#include "scenes/SceneKit.h"

namespace kesto::scenes {

using engine::AnimationClip;
using engine::Animator;
using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Label;
using engine::RectTransform;
using engine::UiBox;
using engine::Vec2;
using ui::dialogs::Dialogs;
using ui::dialogs::GenericDialog;
using ui::dialogs::ParentalDialog;

namespace {

using Card = DialogCard;
constexpr auto Hex = SceneKit::Hex;

// The gate's answer: a short pulse for a correct answer, a head-shake for a wrong one. Both
// fit into the pause before the gate acts on the answer.
void AddVerdictAnimator(GameObject* gate, ParentalDialog* dialog) {
    auto* animator = gate->AddComponent<Animator>();
    animator->AddClip(AnimationClip("Idle", 0));
    animator->AddClip(AnimationClip("correct", 0.3f).Scale({{0, {1, 1}}, {0.15f, {1.05f, 1.05f}}, {0.3f, {1, 1}}}));
    animator->AddClip(AnimationClip("incorrect", 0.3f)
                          .Position({{0, {0, 0}},
                                     {0.06f, {-24, 0}},
                                     {0.12f, {24, 0}},
                                     {0.18f, {-16, 0}},
                                     {0.24f, {16, 0}},
                                     {0.3f, {0, 0}}}));
    animator->AddTransition({Animator::ANY_STATE, "correct", {{"correct"}}});
    animator->AddTransition({Animator::ANY_STATE, "incorrect", {{"incorrect"}}});
    animator->AddTransition({"correct", "Idle", {}, engine::ExitTime::WaitForEnd});
    animator->AddTransition({"incorrect", "Idle", {}, engine::ExitTime::WaitForEnd});
    dialog->p_anim = animator;
}

// The keypad: digits 1 to 9 in three rows of big keys. Only someone who reads the words knows
// which keys to tap.
void AddKeypad(GameObject* gate, ParentalDialog* dialog, float left, float top) {
    constexpr float KEY = 132;
    constexpr float GAP = 20;
    for (int i = 0; i < 9; ++i) {
        const float x = left + static_cast<float>(i % 3) * (KEY + GAP);
        const float y = top + static_cast<float>(i / 3) * (KEY + GAP);
        GameObject* key = UiBox::Panel(gate, "Key", x, y, KEY, KEY, Hex(Card::SUNNY));
        Card::Caption(key, std::to_string(i + 1), 64, Card::PURPLE);
        const int digit = i + 1;
        key->AddComponent<Button>()->onClick.Subscribe([dialog, digit] { dialog->KeyPress(digit); });
        dialog->keys[static_cast<std::size_t>(i)] = key->GetComponent<Image>();
    }
}

GameObject* BuildParentalDialog(GameObject* parent) {
    constexpr float WIDTH = 1060, HEIGHT = 620;
    auto* dialog = Card::Build<ParentalDialog>(parent, "ParentalDialog", WIDTH, HEIGHT, Card::TANGERINE);
    GameObject* gate = dialog->gameObject();

    Card::Text(gate, "Title", 50, 60, 490, 70, "Ask a grown-up!", 52, Card::PURPLE)->weight = engine::FontWeight::Bold;
    Card::Text(gate, "Hint", 50, 150, 490, 90, "Grown-ups: tap these numbers in order", 30, Card::INK);
    UiBox::Panel(gate, "WordsBack", 40, 270, 510, 200, Hex("#FFE8B0"))->GetComponent<Image>()->raycastTarget = false;
    dialog->p_text = Card::Text(gate, "Words", 60, 280, 470, 180, "", 54, "#D2452B");
    dialog->p_text->weight = engine::FontWeight::Bold;
    dialog->k_default_color = Hex(Card::SUNNY);
    dialog->k_active_color = Hex(Card::LEAF);

    AddKeypad(gate, dialog, 580, 126);
    Card::CloseButton(gate, WIDTH, dialog);
    AddVerdictAnimator(gate, dialog);
    return gate;
}

// One button of the generic dialog with its caption; `press` is its handler.
Label* DialogButton(GameObject* card, GenericDialog* dialog, const char* name, float x, const char* color,
                    void (GenericDialog::*press)(), GameObject*& button) {
    button = UiBox::Panel(card, name, x, 350, 320, 104, Hex(color));
    button->AddComponent<Button>()->onClick.Subscribe(dialog, press);
    return Card::Caption(button, "", 40, "#FFFFFF");
}

GameObject* BuildGenericDialog(GameObject* parent) {
    constexpr float WIDTH = 840, HEIGHT = 500;
    auto* dialog = Card::Build<GenericDialog>(parent, "GenericDialog", WIDTH, HEIGHT, Card::SKY);
    GameObject* card = dialog->gameObject();

    dialog->head = Card::Text(card, "Head", 110, 34, 620, 80, "", 48, Card::PURPLE);
    dialog->head->weight = engine::FontWeight::Bold;
    dialog->close = Card::CloseButton(card, WIDTH, dialog);
    dialog->content = Card::Text(card, "Content", 60, 130, 720, 190, "", 34, Card::INK);
    dialog->bt0 = DialogButton(card, dialog, "B0", (WIDTH - 320) / 2, Card::LEAF, &GenericDialog::ba0, dialog->b0);
    dialog->bt1 = DialogButton(card, dialog, "B1", 70, Card::LEAF, &GenericDialog::ba1, dialog->b1);
    dialog->bt2 = DialogButton(card, dialog, "B2", WIDTH - 70 - 320, Card::SKY, &GenericDialog::ba2, dialog->b2);
    return card;
}

GameObject* BuildOverlay(GameObject* parent) {
    auto* overlay = GameObject::Create("Overlay", parent);
    overlay->AddComponent<RectTransform>()->SetStretched();
    // It takes the taps meant for what lies behind an open dialog.
    overlay->AddComponent<Image>(Color{0.17f, 0.10f, 0.29f, 0.62f});
    overlay->SetActive(false);
    return overlay;
}

// A banner anchored to one edge of the screen: the top for `pivotY` 0, the bottom for 1; its
// text of `fontSize` sits `inset` inside its edges.
GameObject* Banner(GameObject* parent, const std::string& name, float pivotY, Vec2 size, float y, Color color,
                   int fontSize = 32, float inset = 12) {
    auto* banner = GameObject::Create(name, parent);
    auto* rect = banner->AddComponent<RectTransform>();
    rect->SetFixed({0.5f, pivotY}, size, {0, y});
    rect->pivot = {0.5f, pivotY};
    // Banners are for reading only: taps go through to what lies beneath.
    banner->AddComponent<Image>(color)->raycastTarget = false;
    SceneKit::AddLabel(SceneKit::Stretched(banner, "Text", inset), "", fontSize,
                       {Color::White(), engine::FontWeight::Bold});
    return banner;
}

// The toast slides up from the bottom edge while "ShouldNotShow" is on and back down when it
// goes off. It rests in the band under the tallest dialog (640 of 720, centred), so a toast that
// comes while a dialog is open ("Downloading Video !!" after the storage question) covers none.
GameObject* BuildToast(GameObject* parent) {
    constexpr float REST_Y = -3, BELOW_Y = 60;
    GameObject* toast = Banner(parent, "Toast", 1, {900, DialogTemplates::TOAST_HEIGHT}, REST_Y,
                               Color{0.2f, 0.16f, 0.27f, 0.9f}, 24, 2);
    auto* animator = toast->AddComponent<Animator>();
    animator->AddClip(AnimationClip("Hidden", 0).Alpha({{0, 0}}));
    animator->AddClip(AnimationClip("Showing", 0.25f)
                          .Alpha({{0, 0}, {0.25f, 1}})
                          .Position({{0, {0, BELOW_Y}}, {0.25f, {0, REST_Y}}}));
    animator->AddClip(
        AnimationClip("Hiding", 0.25f).Alpha({{0, 1}, {0.25f, 0}}).Position({{0, {0, REST_Y}}, {0.25f, {0, BELOW_Y}}}));
    animator->AddTransition({Animator::ANY_STATE, "Showing", {{"ShouldNotShow", engine::ConditionMode::If}}});
    animator->AddTransition({"Showing", "Hiding", {{"ShouldNotShow", engine::ConditionMode::IfNot}}});
    toast->AddComponent<ui::dialogs::Toast>();
    toast->AddComponent<ui::dialogs::LinkNotOpenedToast>();
    return toast;
}

// The pop-in drops down from the top edge, stays a while and goes back up; the next text waits
// until it has gone.
GameObject* BuildPopIn(GameObject* parent) {
    constexpr float REST_Y = 24, ABOVE_Y = -130;
    GameObject* popIn = Banner(parent, "PopIn", 0, {660, 88}, REST_Y, Hex("#9B7BD9"));
    auto* animator = popIn->AddComponent<Animator>();
    animator->AddClip(AnimationClip("Idle", 0).Position({{0, {0, ABOVE_Y}}}));
    animator->AddClip(
        AnimationClip("PopIn", 2.5f)
            .Position({{0, {0, ABOVE_Y}}, {0.3f, {0, REST_Y}}, {2.2f, {0, REST_Y}}, {2.5f, {0, ABOVE_Y}}}));
    animator->AddTransition({Animator::ANY_STATE, "PopIn", {{"PopIn"}}});
    animator->AddTransition({"PopIn", "Idle", {}, engine::ExitTime::WaitForEnd});
    popIn->AddComponent<ui::dialogs::PopUp>();
    return popIn;
}

}  // namespace

void DialogTemplates::Register() {
    engine::Prefabs::Register(PARENTAL_DIALOG, BuildParentalDialog);
    engine::Prefabs::Register(GENERIC_DIALOG, BuildGenericDialog);
    PromoDialogTemplate::Register();
    engine::Prefabs::Register(OVERLAY, BuildOverlay);
    engine::Prefabs::Register(TOAST, BuildToast);
    engine::Prefabs::Register(POP_IN, BuildPopIn);
}

GameObject* DialogTemplates::BuildDialogLayer() {
    GameObject* canvas = GameObject::Create("DialogCanvas");
    // Laid out for 1280x720 and scaled to the window as the catalogue and the player under it are.
    canvas->AddComponent<engine::Canvas>(DIALOG_SORT_ORDER, engine::CanvasScale::ScaleWithScreenSize);
    canvas->AddComponent<RectTransform>()->SetStretched();
    auto* layer = GameObject::Create("Dialogs", canvas);
    layer->AddComponent<RectTransform>()->SetStretched();
    GameObject* overlay = engine::Prefabs::Instantiate(OVERLAY, layer);
    // The manager wakes once the whole scene exists, so its references are in place by then.
    auto* dialogs = layer->AddComponent<Dialogs>();
    dialogs->overlay = overlay ? overlay->GetComponent<Image>() : nullptr;
    dialogs->feedbackDialogTemplate = FEEDBACK_DIALOG;
    dialogs->settingsDialogTemplate = SETTINGS_DIALOG;
    dialogs->parentalDialogTemplate = PARENTAL_DIALOG;
    dialogs->rateUsDialogTemplate = RATE_US_DIALOG;
    dialogs->promoDialogTemplate = PROMO_DIALOG;
    dialogs->genericDialogTemplate = GENERIC_DIALOG;
    // Lock mode's close and minimise requests ask through the same manager.
    layer->AddComponent<ui::dialogs::LeaveRequestGate>()->dialogs = dialogs;
    engine::Prefabs::Instantiate(TOAST, canvas);
    engine::Prefabs::Instantiate(POP_IN, canvas);
    return canvas;
}

}  // namespace kesto::scenes
