/*
 * Runs the screen of the video player: opens and closes its panel, feeds its labels and pictures,
 * and turns taps and button presses into calls on the player and the playlist. Start finds both on
 * scene objects and registers the handlers through which the player later drives ShowVideoPlayer
 * and OnPrepared. The panel's scale is the one record of whether the player is open, and Update,
 * OnMouseDown and ShowVideoPlayer all branch on it. Taps go from Update to a delayed
 * SingleOrDouble, which reads the touch Update stored last. Most scene references may be null and
 * are then skipped, but videoPlayerObject must be set.
 */
#include "player/VideoSceneUIManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "config/Const.h"
#include "config/ManagerLocator.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MainSceneUserInput.h"
#include "engagement/BackGroundMusic.h"
#include "engagement/SoundClips.h"
#include "engagement/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/store/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "player/IMedia.h"
#include "player/IPlayer.h"
#include "player/IPlaylist.h"
#include "player/PlayerSceneUserInput.h"
#include "storage/UserSetting.h"

namespace kesto {

using engine::Log;
using engine::Trace;

namespace {

// A missing picture is logged and returned as absent, so the screen still starts without it.
std::optional<engine::Sprite> LoadSprite(const char* path) {
    auto sprite = engine::Resources::LoadSprite(path);
    if (!sprite) Log::Error(std::string("VideoSceneUIManager: no picture at ") + path);
    return sprite;
}

// An absent sprite is assigned as well, so it clears whatever picture the image had.
void Dress(engine::Image* image, const std::optional<engine::Sprite>& sprite) {
    if (image) image->sprite = sprite;
}

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the whole object the component sits on, not just the component, so everything else on
// that object goes with it.
template <typename T>
void SetObjectActive(T* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

}  // namespace

// The order matters: DressImages uses the sprites that LoadSprites fills in, and SetUpSeekControls
// asks the playlist that ConnectPlayer finds.
void VideoSceneUIManager::Start() {
    LoadSprites();
    DressImages();
    ConnectPlayer();
    PlayWelcomeSound();
    SetUpSeekControls();
    if (mainPanelScrollRect) mainPanelScrollRect->SetHorizontalNormalizedPosition(0);
}

void VideoSceneUIManager::LoadSprites() {
    pauseSprite = LoadSprite("videoplayerui/Pause");
    playSprite = LoadSprite("videoplayerui/Play");
    sliderHandleSprite = LoadSprite("videoplayerui/SliderHandle");
    fillAreaSprite = LoadSprite("videoplayerui/FillArea");
    fillAreaBGSprite = LoadSprite("videoplayerui/FillArea");
    videoPlayerBGSprite = LoadSprite("videoplayerui/VideoPlayerBG");
    homeButtonSprite = LoadSprite("videoplayerui/Home");
    videoSceneBGSprite = LoadSprite("videoplayerui/VideoPlayerSceneBG");
}

void VideoSceneUIManager::DressImages() {
    Dress(pause_playImage, pauseSprite);
    Dress(sliderHandleImage, sliderHandleSprite);
    Dress(fillAreaImage, fillAreaSprite);
    Dress(fillAreaBGImage, fillAreaBGSprite);
    Dress(videoPlayerBGImage, videoPlayerBGSprite);
    Dress(homeButtonImage, homeButtonSprite);
    Dress(videoSceneBGImage, videoSceneBGSprite);
}

// Without a player no handler is registered, and the methods that use the player or the playlist
// check for null, so a badly wired scene gives error lines and idle buttons.
void VideoSceneUIManager::ConnectPlayer() {
    player = playerListenerObject ? playerListenerObject->GetComponent<IPlayer>() : nullptr;
    playlist = playlistObject ? playlistObject->GetComponent<IPlaylist>() : nullptr;
    if (!player) Log::Error("VideoSceneUIManager: no player on the player object");
    if (!playlist) Log::Error("VideoSceneUIManager: no playlist on the playlist object");
    // The wrapper lives in this scene but may outlast this component by a frame: every handler
    // checks that the screen is still there.
    auto life = Life();
    if (player) {
        player->SetCurrentTime([this, life](const std::string& text) {
            if (life->Alive() && currentTime) currentTime->text = text;
        });
        player->SetPlayerStartedAction([this, life] {
            if (life->Alive()) ShowVideoPlayer();
        });
        player->SetPrepared([this, life] {
            if (life->Alive()) OnPrepared();
        });
    }
    if (mainSceneUserInput) mouseDown = mainSceneUserInput->onMouseDown.Listen(this, &VideoSceneUIManager::OnMouseDown);
}

// The limit itself is included: with a limit of 3, the sound plays at session counts up to 3 and
// not at 4.
void VideoSceneUIManager::PlayWelcomeSound() {
    // The sound player stays silent when the user has switched sounds off.
    if (ManagerLocator<UserSetting>::Get().GetSessionCount() <= Const::playWelcomeSoundCount) {
        ManagerLocator<Sounds>::Get().PlayAudio(SoundClips::WELCOME);
    }
}

// With no playlist the status counts as false, which hides both seek buttons. The bar itself stays
// visible and still follows MoveSlider; only its image stops taking presses.
void VideoSceneUIManager::SetUpSeekControls() {
    const bool sliderStatus = playlist && playlist->GetSliderStatus();
    if (seekBarSlider) {
        if (auto* barImage = seekBarSlider->gameObject()->GetComponent<engine::Image>()) {
            barImage->raycastTarget = sliderStatus;
        }
    }
    SetActive(seekForward, sliderStatus);
    SetActive(seekBack, sliderStatus);
}

// The opening steps run only when the panel was closed. Another video started while it is open
// skips them, so the music is not held again and no second "open" event is traced, but the
// controls and the total time are refreshed either way.
void VideoSceneUIManager::ShowVideoPlayer() {
    if (!IsVideoPlayerOpened()) {
        videoPlayerObject->transform.scale = {1, 1, 1};
        if (aspectRatioFitter) aspectRatioFitter->SetEnabled(true);
        PauseBackGroundMusic();
        SetActive(playerBorder, true);
        SetActive(framedPanel, true);
        if (videoPanelAnim) videoPanelAnim->SetBool("Zoom", false);
        SetObjectActive(userInput, true);
        SetObjectActive(mainSceneUserInput, false);
        if (thumbnailCanvas) thumbnailCanvas->SetEnabled(false);
        Trace::Emit([&] { return Trace::Json{{"ev", "player"}, {"op", "open"}}; });
    }
    ShowVideoPlayerControl();
    if (totalTime && player) totalTime->text = player->CurrentTotalTime();
}

// ShowVideoPlayer has already written a total time when the video was started; it is read again
// here so that the label shows what the player reports once the video is prepared. With no next
// video the up-next picture stays as it was.
void VideoSceneUIManager::OnPrepared() {
    if (totalTime && player) totalTime->text = player->CurrentTotalTime();
    ResetSlider();
    IMedia* next = playlist ? playlist->GetNextMedia() : nullptr;
    if (next) SetNextClicked(next->GetSprite());
}

// Undoes ShowVideoPlayer. The scale goes to zero first, so IsVideoPlayerOpened is already false
// while the player stops and the playlist is told.
void VideoSceneUIManager::HideVideoPlayer() {
    videoPlayerObject->transform.scale = {0, 0, 0};
    if (player) player->Stop();
    if (playlist) {
        playlist->OnMediaPlayerClosed();
        playlist->ToggleMediaAnimations(true);
    }
    // The hold is released whatever the user's setting, since it belongs to the video; the setting
    // only decides whether the music starts again now.
    if (auto* music = BackGroundMusic::instance()) music->HoldForVideo(false);
    if (ManagerLocator<UserSetting>::Get().GetBGMusicVal()) ResumeBackGroundMusic();
    SetObjectActive(userInput, false);
    SetObjectActive(mainSceneUserInput, true);
    if (thumbnailCanvas) thumbnailCanvas->SetEnabled(true);
    Trace::Emit([&] { return Trace::Json{{"ev", "player"}, {"op", "close"}}; });
    engine::Application::UnloadUnusedAssets();
}

// Exact comparison of floats works because the scale is assigned as literal ones or zeros here,
// never computed. Animating the scale would make the player count as closed in between.
bool VideoSceneUIManager::IsVideoPlayerOpened() const {
    const auto& scale = videoPlayerObject->transform.scale;
    return scale.x == 1 && scale.y == 1 && scale.z == 1;
}

// CancelInvoke names no particular call, so a further timer added to this component would have to
// reckon with being cancelled here.
void VideoSceneUIManager::ShowVideoPlayerControl() {
    if (videoPlayerControlAnim) videoPlayerControlAnim->SetInteger("VideoPlayerControl", 1);
    Trace::Emit([&] { return Trace::Json{{"ev", "controls"}, {"shown", true}}; });
    // Every show restarts the period: the controls stay up 5 s after the last one.
    CancelInvoke();
    // Shown at 0 s and again at 3 s, the controls hide at 8 s, not at 5 s.
    Invoke([this] { HideVideoPlayerControl(); }, CONTROLS_SHOWN_SECONDS);
}

// Find may give null, which counts as no dialog being open.
bool VideoSceneUIManager::AnyDialogOpen() {
    auto* dialogs = ManagerLocator<ui::dialogs::Dialogs>::Find();
    return dialogs && dialogs->isAnyDialogOpened;
}

void VideoSceneUIManager::HideVideoPlayerControl() {
    if (videoPlayerControlAnim) videoPlayerControlAnim->SetInteger("VideoPlayerControl", 0);
    Trace::Emit([&] { return Trace::Json{{"ev", "controls"}, {"shown", false}}; });
}

// Adds up frame times while a finger is down and starts a tap decision when it lifts early enough.
// At 0.016 s a frame, 12 frames make 0.192 s and count as a tap, while 13 make 0.208 s and do not.
// The frame without a touch resets the duration but leaves `touch` alone, because SingleOrDouble
// reads it after the finger has gone.
void VideoSceneUIManager::Update() {
    const auto current = engine::Input::GetTouch();
    if (!current || !IsVideoPlayerOpened()) {
        touchDuration = 0;
        return;
    }
    touchDuration += static_cast<float>(engine::Time::DeltaTime());
    touch = *current;
    // A press on a dialog over the player is the dialog's: it is no tap on the video, even
    // when the dialog is gone by the time the finger lifts (its button closed it).
    if (touch.phase == engine::TouchPhase::Began) touchOnDialog = AnyDialogOpen();
    if (touch.phase == engine::TouchPhase::Ended && touchDuration < SHORT_TAP_SECONDS && !touchOnDialog) {
        singleOrDoubleRoutines.push_back(StartRoutine(SingleOrDouble()));
    }
}

// Each short tap starts one of these. With taps ending at 0 s and 0.2 s, the first routine wakes
// at 0.3 s, finds a tap count of 2, shows nothing and stops the second, which would have woken at
// 0.5 s.
engine::Routine VideoSceneUIManager::SingleOrDouble() {
    co_await engine::WaitForSeconds(DOUBLE_TAP_WAIT_SECONDS);
    // The last touch decides: a second tap within the wait raised the count, and then neither
    // tap shows anything.
    if (touch.tapCount == 1) ShowVideoPlayerControl();
    // The handles are moved out first, so the member is already empty for the next tap when the
    // waiting routines are stopped.
    auto running = std::move(singleOrDoubleRoutines);
    singleOrDoubleRoutines.clear();
    for (const auto& routine : running) StopRoutine(routine);
}

// The button shows what the next press will do: the play picture after pausing, the pause picture
// after playing.
void VideoSceneUIManager::OnPlayPauseButtonClicked() {
    if (!player) return;
    if (player->IsVideoPlaying()) {
        player->Pause();
        Dress(pause_playImage, playSprite);
    } else {
        player->Play();
        Dress(pause_playImage, pauseSprite);
    }
}

void VideoSceneUIManager::OnDirectionButtonClicked(int directionType) {
    if (!playlist) return;
    IMedia* media = directionType == 0 ? playlist->GetPreviousMedia() : playlist->GetNextMedia();
    playlist->OnMediaClicked(media);
}

void VideoSceneUIManager::OnUpnextClicked() {
    if (playlist) playlist->OnMediaClicked(playlist->GetNextMedia());
}

void VideoSceneUIManager::OnHomeButtonClicked() { HideVideoPlayer(); }

void VideoSceneUIManager::SeekForward() {
    if (player) player->SeekForward();
}

void VideoSceneUIManager::SeekBack() {
    if (player) player->SeekBack();
}

// The value is set silently so that a reported position does not come back through the slider's
// change notice as if the user had moved it.
void VideoSceneUIManager::MoveSlider(float obj) {
    if (seekBarSlider) seekBarSlider->SetValue(obj, engine::ChangeNotice::Silent);
}

void VideoSceneUIManager::ResetSlider() { MoveSlider(0); }

void VideoSceneUIManager::SetNextClicked(const std::optional<engine::Sprite>& upnextSprite) {
    Dress(upNextImage, upnextSprite);
}

// The offset is assigned, not added, so repeated reports of the same status do not shift the bar
// further. A border height of 90 gives y = -90, and hiding the banner gives 0.
void VideoSceneUIManager::OnBannerStatusChanged(bool obj) {
    SetActive(adBorder, obj);
    auto* bar = bottomBar ? bottomBar->GetComponent<engine::RectTransform>() : nullptr;
    auto* border = adBorder ? adBorder->GetComponent<engine::RectTransform>() : nullptr;
    if (!bar || !border) return;
    bar->anchoredPosition.y = obj ? -border->sizeDelta.y : 0.0f;
}

// The touch effect belongs to the catalogue, so nothing is drawn while the player is open. Only x
// and y come from the press; the depth is fixed at -5.
void VideoSceneUIManager::OnMouseDown(engine::Vec3 position) {
    if (IsVideoPlayerOpened() || !onTouchParticleSystem) return;
    const engine::Vec3 world = engine::Camera::ScreenToWorld(position);
    onTouchParticleSystem->gameObject()->transform.position = {world.x, world.y, -5};
    onTouchParticleSystem->Play({world.x, world.y});
}

void VideoSceneUIManager::PauseBackGroundMusic() {
    if (auto* music = BackGroundMusic::instance()) {
        music->HoldForVideo(true);
        music->PauseBackGroundMusic();
    }
}

void VideoSceneUIManager::ResumeBackGroundMusic() {
    if (auto* music = BackGroundMusic::instance()) music->ResumeBackGroundMusic();
}

}  // namespace kesto
