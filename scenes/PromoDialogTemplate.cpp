#include "scenes/PromoDialogTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/ActivityBar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiBox.h"
#include "promo/PromoDialog.h"
#include "scenes/DialogCard.h"
#include "scenes/DialogTemplates.h"
#include "scenes/SceneKit.h"

namespace kesto::scenes {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::UiBox;
using ui::dialogs::PromoDialog;
using Card = DialogCard;

namespace {

constexpr float WIDTH = 1160, HEIGHT = 640;
// The row sits under the title; two images and a part of the third show at once, so a child
// sees there is more to swipe to.
constexpr float ROW_X = 30, ROW_Y = 130, ROW_WIDTH = WIDTH - 2 * ROW_X, ROW_HEIGHT = 470;
constexpr float BUTTON_WIDTH = 480, BUTTON_HEIGHT = 360, BUTTON_SPACING = 30, ROW_PADDING = 20;

// The buttons that are not on their way out: a rebuild destroys the old ones before it makes
// the new ones, and destruction is carried out only at the end of the frame.
std::size_t LiveChildren(const GameObject* row) {
    std::size_t count = 0;
    for (const GameObject* child : row->Children()) count += !child->IsMarkedForDestroy();
    return count;
}

// One app: its large image as a button, placed after the buttons already in the row, and the
// row grows to hold it.
GameObject* BuildPromoButton(GameObject* row) {
    auto* button = GameObject::Create("App", row);
    const auto index = static_cast<float>(LiveChildren(row) - 1);
    auto* rect = button->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0.5f};
    rect->sizeDelta = {BUTTON_WIDTH, BUTTON_HEIGHT};
    rect->anchoredPosition = {ROW_PADDING + BUTTON_WIDTH / 2 + index * (BUTTON_WIDTH + BUTTON_SPACING), 0};
    if (auto* rowRect = row->GetComponent<RectTransform>()) {
        rowRect->sizeDelta.x = 2 * ROW_PADDING + (index + 1) * BUTTON_WIDTH + index * BUTTON_SPACING;
    }
    button->AddComponent<Image>()->aspect = engine::AspectHandling::Preserve;
    button->AddComponent<engine::Button>();
    return button;
}

// The row of buttons: a scroll view whose content starts empty.
RectTransform* BuildRow(GameObject* card) {
    GameObject* apps = UiBox::TopLeft(card, "Apps", ROW_X, ROW_Y, ROW_WIDTH, ROW_HEIGHT);
    // A see-through image makes the whole row a place to start a swipe.
    apps->AddComponent<Image>(engine::Color::Transparent());
    auto* scroll = apps->AddComponent<engine::ScrollView>();
    auto* content = GameObject::Create("Content", apps);
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->anchorMin = {0, 0};
    contentRect->anchorMax = {0, 1};
    contentRect->pivot = {0, 0.5f};
    contentRect->sizeDelta = {2 * ROW_PADDING, 0};
    scroll->content = contentRect;
    return contentRect;
}

// The loading panel over the row: its words and a bar whose block slides to and fro while the
// pictures load. Both are for looking at only; the panel takes the taps meant for the row
// beneath it.
void BuildLoadingPanel(GameObject* card, PromoDialog* dialog) {
    constexpr float BAR_WIDTH = 700, BAR_HEIGHT = 44;
    GameObject* panel = UiBox::Panel(card, "Loading", ROW_X, ROW_Y, ROW_WIDTH, ROW_HEIGHT, SceneKit::Hex(Card::CREAM));
    Card::Text(panel, "Title", 0, 140, ROW_WIDTH, 60, "Loading the pictures...", 40, Card::PURPLE)->weight =
        engine::FontWeight::Bold;

    GameObject* bar =
        UiBox::Panel(panel, "Bar", (ROW_WIDTH - BAR_WIDTH) / 2, 230, BAR_WIDTH, BAR_HEIGHT, SceneKit::Hex("#E9DFC8"));
    bar->GetComponent<Image>()->raycastTarget = false;
    auto* block = GameObject::Create("Block", bar);
    auto* blockRect = block->AddComponent<RectTransform>();
    block->AddComponent<Image>(SceneKit::Hex(Card::LEAF))->raycastTarget = false;
    bar->AddComponent<engine::ActivityBar>()->block = blockRect;

    dialog->promoLoading = panel;
    panel->SetActive(false);
}

GameObject* BuildPromoDialog(GameObject* parent) {
    auto* dialog = Card::Build<PromoDialog>(parent, "PromoDialog", WIDTH, HEIGHT, Card::LEAF);
    GameObject* card = dialog->gameObject();
    // Centred on the card, as every dialog's title is; the close button stays clear of the words.
    constexpr float TITLE_WIDTH = WIDTH - 220;
    Card::Text(card, "Title", (WIDTH - TITLE_WIDTH) / 2, 34, TITLE_WIDTH, 80, "More apps to play", 48, Card::PURPLE)
        ->weight = engine::FontWeight::Bold;
    Card::CloseButton(card, WIDTH, dialog);
    dialog->promoContainer = BuildRow(card);
    dialog->promoButtonTemplate = PromoDialogTemplate::PROMO_BUTTON;
    BuildLoadingPanel(card, dialog);
    return card;
}

}  // namespace

void PromoDialogTemplate::Register() {
    engine::Prefabs::Register(DialogTemplates::PROMO_DIALOG, BuildPromoDialog);
    engine::Prefabs::Register(PROMO_BUTTON, BuildPromoButton);
}

}  // namespace kesto::scenes
