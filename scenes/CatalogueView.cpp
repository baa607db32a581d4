#include "scenes/CatalogueView.h"

#include "catalogue/MediaObject.h"
#include "catalogue/Playlist.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "scenes/CatalogueRow.h"
#include "scenes/SceneKit.h"

namespace kesto::scenes {

using namespace engine;

namespace {

// A 1280x720 landscape screen shows three items and a half, so that the next one invites a
// swipe. Items are large (CatalogueRow): small fingers hit them anywhere on the card.
constexpr float ROW_HEIGHT = 400;
constexpr float ICON_SIZE = 96;

using Kit = SceneKit;

// The item grows from nothing to a little more than its size and settles, when "ShowAnim" is set.
void AddPopInAnimator(GameObject* item) {
    auto* animator = item->AddComponent<Animator>();
    animator->AddClip(AnimationClip("Hidden", 0.1f).Scale({{0, {0, 0}}}));
    animator->AddClip(AnimationClip("PopIn", 0.45f).Scale({{0, {0, 0}}, {0.3f, {1.12f, 1.12f}}, {0.45f, {1, 1}}}));
    animator->AddTransition({"Hidden", "PopIn", {{"ShowAnim", ConditionMode::If, 0}}, ExitTime::Ignore});
}

// What shows an item: its card, name, icons, progress ring, the button that takes the press and
// the pop-in animator. Built when the item comes into view (CatalogueRow).
void BuildMediaCard(GameObject* item) {
    auto* media = item->GetComponent<MediaObject>();
    auto* card = Kit::Stretched(item, "Card");
    media->thumbnailBGImage = Kit::AddImage(card, Taps::Taken);
    auto* thumbnail = Kit::Widget(card, "Thumbnail", {0.5f, 0.0f}, {288, 216}, {0, 124});
    media->thumbnailImage = Kit::AddImage(thumbnail);
    media->thumbnailImage->aspect = AspectHandling::Preserve;

    auto* name = Kit::Widget(item, "Name", {0.5f, 1.0f}, {300, 64}, {0, -40});
    media->mediaNameText = Kit::AddLabel(name, "", 26, {Color::Black(), FontWeight::Bold});

    media->download_image =
        Kit::AddImage(Kit::Widget(item, "DownloadIcon", {1.0f, 0.0f}, {ICON_SIZE, ICON_SIZE}, {-36, 36}));
    media->playImage = Kit::AddImage(Kit::Widget(item, "PlayIcon", {0.5f, 0.0f}, {ICON_SIZE, ICON_SIZE}, {0, 124}));

    auto* progress = Kit::Widget(item, "Progress", {0.5f, 0.0f}, {120, 120}, {0, 124});
    media->downloadProgressObject = progress;
    auto* ring = Kit::AddImage(Kit::Stretched(progress, "Ring"));
    ring->sprite = Kit::Picture("icons/ProgressRing");
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillAmount = 0;
    ring->color = Color{0.2f, 0.75f, 0.3f, 1};
    media->downloadProgressRingImage = ring;
    media->downloadProgressPercentageText =
        Kit::AddLabel(Kit::Stretched(progress, "Percent"), "0 %", 26, {Color::White()});
    progress->SetActive(false);

    // The press fires the moment the finger touches the item.
    auto* button = item->AddComponent<Button>();
    button->targetGraphic = media->thumbnailBGImage;
    button->onPress.Subscribe(media, &MediaObject::OnMediaPressed);
    AddPopInAnimator(item);
    media->OnCardBuilt();
}

// One entry of the catalogue: its place in the row and its media item; the row builds the card
// when the item comes into view.
GameObject* BuildMediaItem(GameObject* parent) {
    auto* item = GameObject::Create("Item", parent);
    Kit::Rect(item);
    // Hidden until one of the two pop-in paths shows it.
    item->transform.scale = {0, 0, 1};
    item->AddComponent<MediaObject>();
    if (auto* row = parent->GetComponent<CatalogueRow>()) {
        row->Add(item);
    } else {
        BuildMediaCard(item);
    }
    return item;
}

}  // namespace

void RegisterCatalogueTemplates() { Prefabs::Register(MEDIA_ITEM_TEMPLATE, BuildMediaItem); }

Playlist* BuildCatalogueView(GameObject* canvasObject, GameObject* playerObject) {
    auto* background = Kit::AddImage(Kit::Stretched(canvasObject, "Background"));
    background->sprite = Kit::Picture("backgrounds/Catalogue");
    if (!background->sprite) background->color = Color{0.55f, 0.82f, 0.98f, 1};

    auto* catalogue = GameObject::Create("Catalogue", canvasObject);
    auto* viewport = Kit::Rect(catalogue);
    viewport->anchorMin = {0, 0.5f};
    viewport->anchorMax = {1, 0.5f};
    viewport->sizeDelta = {0, ROW_HEIGHT};
    viewport->anchoredPosition = {0, 20};
    // A see-through image makes the whole row a place to start a swipe.
    Kit::AddImage(catalogue, Taps::Taken)->color = Color::Transparent();
    auto* scroll = catalogue->AddComponent<ScrollView>();

    auto* content = GameObject::Create("Content", catalogue);
    auto* contentRect = Kit::Rect(content);
    contentRect->anchorMin = {0, 0};
    contentRect->anchorMax = {0, 1};
    contentRect->pivot = {0, 0.5f};
    contentRect->sizeDelta = {2 * CatalogueRow::ROW_PADDING, 0};
    scroll->content = contentRect;
    // After the scroll view, so that its cards follow the scroll view's move in the same frame.
    auto* row = content->AddComponent<CatalogueRow>();
    row->viewport = viewport;
    row->buildCard = BuildMediaCard;

    auto* particles = Kit::Stretched(canvasObject, "PopParticle");
    auto* effect = particles->AddComponent<ParticleEffect>();
    effect->sprite = Kit::Picture("icons/Play");
    effect->color = Color{1, 0.85f, 0.2f, 1};

    auto* playlist = GameObject::Create("Playlist")->AddComponent<Playlist>();
    playlist->itemTemplate = MEDIA_ITEM_TEMPLATE;
    playlist->bigThumbnailParent = scroll;
    playlist->mediaPoppingParticle = effect;
    playlist->playerReference = playerObject;
    return playlist;
}

}  // namespace kesto::scenes
