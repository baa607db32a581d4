/*
 * Builds the video player's object and its full screen interface: the framed picture, the controls
 * with the seek bar, the banner's border, the touch sparkle and the back key handlers.
 * BuildVideoPlayer comes first, since Build takes its object and reads the VideoPlayer component
 * from it. VideoSceneUIManager is the hub: the helpers store their widgets in its fields and route
 * clicks to its methods. Build's order counts, because the seek bar can be bound only after the
 * controls have created it.
 */
#include "scenes/PlayerView.h"

#include <string>

#include "dialogs/MainSceneUserInput.h"
#include "engine/core/GameObject.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "player/PlayerKeyboard.h"
#include "player/PlayerSceneUserInput.h"
#include "player/SeekBarController.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "scenes/BannerBorderBinding.h"
#include "scenes/PlayerScreenBinding.h"
#include "scenes/SceneKit.h"
#include "scenes/VideoPicture.h"

namespace kesto::scenes {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorTransition;
using engine::Button;
using engine::Color;
using engine::ConditionMode;
using engine::GameObject;
using engine::Image;
using engine::Label;
using engine::RectTransform;
using engine::Vec2;

namespace {

// Big round buttons a small hand hits easily.
constexpr float BUTTON = 128;
// Wider than its neighbours. In the centre row the play button spans -88 to 88 and the seek
// buttons begin at 166 on either side, which leaves gaps of 78.
constexpr float PLAY_BUTTON = 176;
constexpr float MARGIN = 32;

using Kit = SceneKit;

// The bright yellow of the seek bar's fill and the touch sparkle.
constexpr const char* SUNNY = "#FFD166";

// A button showing a picture of the player's sprites; the screen dresses some of them itself.
Button* PictureButton(GameObject* parent, const char* name, Vec2 anchor, float size, Vec2 position,
                      const char* sprite = nullptr) {
    GameObject* object = Kit::Widget(parent, name, anchor, {size, size}, position);
    auto* image = object->AddComponent<Image>();
    image->aspect = engine::AspectHandling::Preserve;
    if (sprite) image->sprite = Kit::Picture(sprite);
    return object->AddComponent<Button>();
}

// The pivot matches the side the label hangs from: (0, 0.5) makes it grow rightwards from the left
// edge, (1, 0.5) leftwards from the right edge. The margin can then be given directly, without
// half the width.
Label* TimeLabel(GameObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 pivot) {
    GameObject* object = Kit::Widget(parent, name, anchor, {150, 64}, position, pivot);
    return Kit::AddLabel(object, "00:00", 34, {Color::White(), engine::FontWeight::Bold});
}

void BuildPanelAnimator(Animator* animator) {
    // "Zoom" lets the video fill the screen; the player always opens framed.
    animator->AddClip(AnimationClip("Framed", 0.25f).Scale({{0, {1, 1}}}));
    // Zooming enlarges the frame by 8% over a quarter of a second. The two transitions below test
    // the same flag, set or not set, so the zoom follows it both ways.
    animator->AddClip(AnimationClip("Zoomed", 0.25f).Scale({{0, {1, 1}}, {0.25f, {1.08f, 1.08f}}}));
    animator->AddTransition({"Framed", "Zoomed", {{"Zoom", ConditionMode::If, 0}}});
    animator->AddTransition({"Zoomed", "Framed", {{"Zoom", ConditionMode::IfNot, 0}}});
}

// Two clips driven by one number, VideoPlayerControl: 1 shows the controls and 0 hides them. While
// hiding, the scale stays at 1 until the alpha has reached 0 at 0.25 s and falls to 0 in the last
// 0.05 s, so the folding itself is not seen.
void BuildControlsAnimator(Animator* animator) {
    // Hidden controls fade out and then fold away, so that invisible buttons take no taps.
    animator->AddClip(AnimationClip("Hidden", 0.3f)
                          .Alpha({{0, 1}, {0.25f, 0}})
                          .Scale({{0, {1, 1}}, {0.25f, {1, 1}}, {0.3f, {0, 0}}}));
    // The scale is back at 1 from the first moment, since Hidden leaves it at 0; without that key
    // the fade-in would play on controls of no size.
    animator->AddClip(AnimationClip("Shown", 0.25f).Alpha({{0, 0}, {0.25f, 1}}).Scale({{0, {1, 1}}}));
    animator->AddTransition({Animator::ANY_STATE, "Shown", {{"VideoPlayerControl", ConditionMode::Equals, 1}}});
    animator->AddTransition({Animator::ANY_STATE, "Hidden", {{"VideoPlayerControl", ConditionMode::Equals, 0}}});
}

// The seek bar: its own image is the track (and the touch target), the fill and the handle
// follow the value and let touches through to it.
engine::Slider* BuildSeekBar(GameObject* parent, VideoSceneUIManager* screen) {
    GameObject* bar = GameObject::Create("SeekBar", parent);
    auto* barRect = bar->AddComponent<RectTransform>();
    barRect->anchorMin = {0, 0.5f};
    barRect->anchorMax = {1, 0.5f};
    // The bar is 440 narrower than the band, 220 on each side. A time label takes 32 + 150 = 182
    // of that, which leaves 38 between label and bar. On a band 1280 wide the bar measures 840.
    barRect->sizeDelta = {-440, 28};
    screen->fillAreaBGImage = bar->AddComponent<Image>(Color{1, 1, 1, 0.35f});
    auto* slider = bar->AddComponent<engine::Slider>();

    GameObject* fill = GameObject::Create("Fill", bar);
    auto* fillRect = fill->AddComponent<RectTransform>();
    fillRect->SetStretched({0, 0}, {0, 1});
    screen->fillAreaImage = fill->AddComponent<Image>(Kit::Hex(SUNNY));
    screen->fillAreaImage->raycastTarget = false;

    // The handle is 64 high on a track of 28, so it stands out 18 above and below it.
    GameObject* handle = Kit::Widget(bar, "Handle", {0, 0.5f}, {64, 64}, {0, 0});
    screen->sliderHandleImage = handle->AddComponent<Image>();
    screen->sliderHandleImage->raycastTarget = false;

    // The slider is told which parts to move once both exist. Its target graphic is the handle,
    // not the track it sits on.
    slider->fillRect = fillRect;
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->targetGraphic = screen->sliderHandleImage;
    return slider;
}

void BuildControls(GameObject* panel, VideoSceneUIManager* screen) {
    GameObject* controls = Kit::Stretched(panel, "Controls");
    // The group gives the animator's alpha one place to act on, so all the controls fade together.
    controls->AddComponent<engine::CanvasGroup>();
    screen->videoPlayerControlAnim = controls->AddComponent<Animator>();
    BuildControlsAnimator(screen->videoPlayerControlAnim);

    // Positions are centres here, hence half the button's size on top of the margin: 32 + 64 = 96
    // from the left and top edges. No sprite is passed, and the image is handed to the screen.
    Button* home = PictureButton(controls, "Home", {0, 0}, BUTTON, {MARGIN + BUTTON / 2, MARGIN + BUTTON / 2});
    screen->homeButtonImage = home->gameObject()->GetComponent<Image>();
    home->onClick.Subscribe(screen, [screen] { screen->OnHomeButtonClicked(); });

    // With its pivot in the top right corner, this widget needs just the margin as its offset. Its
    // 256x144 is a 16:9 box, and a picture of another shape keeps its proportions inside.
    GameObject* upNext = Kit::Widget(controls, "UpNext", {1, 0}, {256, 144}, {-MARGIN, MARGIN}, {1, 0});
    screen->upNextImage = upNext->AddComponent<Image>();
    screen->upNextImage->aspect = engine::AspectHandling::Preserve;
    upNext->AddComponent<Button>()->onClick.Subscribe(screen, [screen] { screen->OnUpnextClicked(); });

    Button* previous = PictureButton(controls, "Previous", {0.5f, 0.5f}, BUTTON, {-440, 0}, "videoplayerui/Previous");
    // The argument is the direction: 0 for the previous video, 1 for the next one.
    previous->onClick.Subscribe(screen, [screen] { screen->OnDirectionButtonClicked(0); });
    Button* seekBack = PictureButton(controls, "SeekBack", {0.5f, 0.5f}, BUTTON, {-230, 0}, "videoplayerui/SeekBack");
    seekBack->onClick.Subscribe(screen, [screen] { screen->SeekBack(); });
    screen->seekBack = seekBack->gameObject();
    Button* playPause = PictureButton(controls, "PlayPause", {0.5f, 0.5f}, PLAY_BUTTON, {0, 0});
    screen->pause_playImage = playPause->gameObject()->GetComponent<Image>();
    playPause->onClick.Subscribe(screen, [screen] { screen->OnPlayPauseButtonClicked(); });
    Button* seekForward =
        PictureButton(controls, "SeekForward", {0.5f, 0.5f}, BUTTON, {230, 0}, "videoplayerui/SeekForward");
    seekForward->onClick.Subscribe(screen, [screen] { screen->SeekForward(); });
    screen->seekForward = seekForward->gameObject();
    Button* next = PictureButton(controls, "Next", {0.5f, 0.5f}, BUTTON, {440, 0}, "videoplayerui/Next");
    next->onClick.Subscribe(screen, [screen] { screen->OnDirectionButtonClicked(1); });

    // A dark band behind the times and the bar keeps them readable over any video.
    GameObject* band = GameObject::Create("BottomBar", controls);
    // Anchors and pivot lie on the bottom edge, so the band spans the full width and rises 128
    // from there.
    auto* bandRect = band->AddComponent<RectTransform>();
    bandRect->anchorMin = {0, 1};
    bandRect->anchorMax = {1, 1};
    bandRect->pivot = {0.5f, 1};
    bandRect->sizeDelta = {0, 128};
    // The band does not take touches itself; the seek bar on it does.
    band->AddComponent<Image>(Color{0, 0, 0, 0.45f})->raycastTarget = false;
    screen->bottomBar = band;
    screen->currentTime = TimeLabel(band, "CurrentTime", {0, 0.5f}, {MARGIN, 0}, {0, 0.5f});
    screen->totalTime = TimeLabel(band, "TotalTime", {1, 0.5f}, {-MARGIN, 0}, {1, 0.5f});
    screen->seekBarSlider = BuildSeekBar(band, screen);
}

// The video's frame: the border picture and, inside it, the picture kept at the video's shape.
void BuildFrame(GameObject* panel, VideoSceneUIManager* screen, engine::VideoPlayer* videoPlayer) {
    // The animator sits on the frame, so zooming scales the border and the video inside it
    // together.
    GameObject* frame = Kit::Stretched(panel, "Frame");
    screen->framedPanel = frame;
    screen->videoPanelAnim = frame->AddComponent<Animator>();
    BuildPanelAnimator(screen->videoPanelAnim);

    GameObject* border = Kit::Stretched(frame, "Border", 16);
    screen->playerBorder = border;
    screen->videoPlayerBGImage = border->AddComponent<Image>();
    screen->videoPlayerBGImage->raycastTarget = false;

    // The fitter fits the picture into its parent: the dark inside of the border.
    GameObject* inside = Kit::Stretched(border, "Inside", 24);
    GameObject* video = Kit::Stretched(inside, "Video");
    // The 16:9 ratio is a starting value. VideoPicture below receives the fitter along with the
    // player and the image, so that the ratio can follow the video.
    screen->aspectRatioFitter =
        video->AddComponent<engine::AspectRatioFitter>(engine::AspectMode::FitInParent, 16.0f / 9.0f);
    auto* picture = video->AddComponent<Image>(Color::Black());
    picture->raycastTarget = false;
    auto* shown = video->AddComponent<VideoPicture>();
    shown->videoPlayer = videoPlayer;
    shown->image = picture;
    shown->fitter = screen->aspectRatioFitter;
}

void BuildTouchEffect(GameObject* canvas, VideoSceneUIManager* screen) {
    GameObject* effect = Kit::Stretched(canvas, "TouchEffect");
    screen->onTouchParticleSystem = effect->AddComponent<engine::ParticleEffect>();
    screen->onTouchParticleSystem->color = Kit::Hex(SUNNY);
}

void BuildBackKeyHandlers(VideoSceneUIManager* screen) {
    GameObject* main = GameObject::Create("MainSceneUserInput");
    screen->mainSceneUserInput = main->AddComponent<MainSceneUserInput>();
    GameObject* player = GameObject::Create("PlayerSceneUserInput");
    screen->userInput = player->AddComponent<PlayerSceneUserInput>();
    screen->userInput->videoSceneUIManager = screen;
    // The keyboard shares the object with the back key handler, so one SetActive switches both.
    // InvariantWatch expects this object to be active exactly while the player is open.
    player->AddComponent<PlayerKeyboard>()->videoSceneUIManager = screen;
    // The catalogue is what shows first: only its handler listens.
    player->SetActive(false);
}

// Connects the seek bar to the player through PlayerScreenBinding, which offers the controller the
// interfaces it works with. It reads screen->seekBarSlider, so BuildControls must have run before.
void BindSeekBar(VideoSceneUIManager* screen, GameObject* playerObject) {
    GameObject* bar = screen->seekBarSlider->gameObject();
    auto* binding = bar->AddComponent<PlayerScreenBinding>();
    binding->screen = screen;
    binding->slider = screen->seekBarSlider;
    auto* controller = bar->AddComponent<SeekBarController>();
    controller->videoPlayerUIManager = binding;
    // Both listener fields get the video player's object, the one BuildVideoPlayer returns.
    controller->seekbarListenerObject = playerObject;
    controller->playerListenerObject = playerObject;
    screen->seekBarSlider->onPointerDown.Subscribe(controller, [controller] { controller->OnPointerDown(); });
    screen->seekBarSlider->onPointerUp.Subscribe(controller, [controller] { controller->OnPointerUp(); });
}

}  // namespace

// The object stands outside the player's canvas, so the panel's scale of zero does not touch it.
GameObject* PlayerView::BuildVideoPlayer() {
    GameObject* object = GameObject::Create("VideoPlayer");
    auto* videoPlayer = object->AddComponent<engine::VideoPlayer>();
    object->AddComponent<VideoPlayerManager>()->videoPlayer = videoPlayer;
    return object;
}

VideoSceneUIManager* PlayerView::Build(const CatalogueParts& catalogue, GameObject* playerObject) {
    GameObject* canvas = GameObject::Create("PlayerCanvas");
    canvas->AddComponent<engine::Canvas>(SORT_ORDER, engine::CanvasScale::ScaleWithScreenSize);
    canvas->AddComponent<RectTransform>()->SetStretched();

    GameObject* panel = Kit::Stretched(canvas, "Player");
    // Closed until the first video starts.
    panel->transform.scale = {0, 0, 0};
    // Added before the parts are built, because the helpers below write their widgets into its
    // fields.
    auto* screen = panel->AddComponent<VideoSceneUIManager>();
    screen->videoPlayerObject = panel;
    screen->videoSceneBGImage = panel->AddComponent<Image>();
    screen->playerListenerObject = playerObject;
    screen->playlistObject = catalogue.playlistObject;
    screen->thumbnailCanvas = catalogue.thumbnailCanvas;
    screen->mainPanelScrollRect = catalogue.mainPanelScrollRect;

    // playerObject must not be null here, and should come from BuildVideoPlayer so that the
    // component is found. The frame is created first and the controls last, which puts the
    // controls over the video.
    BuildFrame(panel, screen, playerObject->GetComponent<engine::VideoPlayer>());
    // Banners are always placed at the bottom edge, so their border is there too.
    GameObject* adBorder = Kit::Widget(panel, "AdBorder", {0.5f, 1}, {728, 90}, {0, 0}, {0.5f, 1});
    adBorder->AddComponent<Image>(Color{1, 1, 1, 0.6f})->raycastTarget = false;
    // Hidden at first; BannerBorderBinding is given the screen, and through it can reach the
    // border stored in adBorder.
    adBorder->SetActive(false);
    screen->adBorder = adBorder;
    panel->AddComponent<BannerBorderBinding>()->screen = screen;
    BuildControls(panel, screen);
    BindSeekBar(screen, playerObject);
    // The sparkle belongs to the catalogue: on its canvas it lies under the dialogs that come
    // later, and goes with the catalogue while the player is open.
    BuildTouchEffect(catalogue.thumbnailCanvas ? catalogue.thumbnailCanvas->gameObject() : canvas, screen);
    BuildBackKeyHandlers(screen);
    return screen;
}

}  // namespace kesto::scenes
