#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "engine/core/Vec3.h"
#include "engine/media/Sprite.h"
#include "engine/platform/Input.h"
#include "engine/time/Routine.h"

namespace kesto {

namespace engine {
class Animator;
class AspectRatioFitter;
class Canvas;
class GameObject;
class Image;
class Label;
class ParticleEffect;
class ScrollView;
class Slider;
}  // namespace engine

class IPlayer;
class IPlaylist;
class MainSceneUserInput;
class PlayerSceneUserInput;

// The full-screen player over the catalogue: opens its panel when a video starts and closes it on
// the home button or the back key, dresses the panel with its pictures, shows the controls for
// 5 s at a time, tells a single tap from a double tap, drives the player's buttons, shows the
// current and total time and moves the seek bar. While it is open the catalogue's input, canvas
// and music are held; closing hands them back. UI thread.
class VideoSceneUIManager : public engine::Component {
public:
    // Scene references, set when the scene is built.
    engine::GameObject* videoPlayerObject = nullptr;
    engine::GameObject* playerListenerObject = nullptr;
    engine::GameObject* playlistObject = nullptr;
    engine::GameObject* framedPanel = nullptr;
    engine::GameObject* playerBorder = nullptr;
    engine::GameObject* adBorder = nullptr;
    // The band of the seek bar and the times at the bottom edge, where banners go.
    engine::GameObject* bottomBar = nullptr;
    engine::Image* sliderHandleImage = nullptr;
    engine::Image* fillAreaImage = nullptr;
    engine::Image* fillAreaBGImage = nullptr;
    engine::Image* pause_playImage = nullptr;
    engine::Image* videoPlayerBGImage = nullptr;
    engine::Image* homeButtonImage = nullptr;
    engine::Image* videoSceneBGImage = nullptr;
    engine::Image* upNextImage = nullptr;
    engine::Slider* seekBarSlider = nullptr;
    engine::Animator* videoPanelAnim = nullptr;
    engine::Animator* videoPlayerControlAnim = nullptr;
    engine::ScrollView* mainPanelScrollRect = nullptr;
    engine::Label* currentTime = nullptr;
    engine::Label* totalTime = nullptr;
    engine::ParticleEffect* onTouchParticleSystem = nullptr;
    engine::Canvas* thumbnailCanvas = nullptr;
    engine::GameObject* seekForward = nullptr;
    engine::GameObject* seekBack = nullptr;
    PlayerSceneUserInput* userInput = nullptr;
    MainSceneUserInput* mainSceneUserInput = nullptr;
    engine::AspectRatioFitter* aspectRatioFitter = nullptr;

    // A tap shorter than this (seconds) may show the controls.
    static constexpr float SHORT_TAP_SECONDS = 0.2f;
    // How long a tap waits to learn whether a second one follows.
    static constexpr double DOUBLE_TAP_WAIT_SECONDS = 0.3;
    // The controls hide themselves this long after the last show.
    static constexpr double CONTROLS_SHOWN_SECONDS = 5.0;

    // The screen's buttons.
    void OnPlayPauseButtonClicked();
    // 0: the previous video; anything else: the next one.
    void OnDirectionButtonClicked(int directionType);
    void OnUpnextClicked();
    void OnHomeButtonClicked();
    void SeekForward();
    void SeekBack();

    // Runs each time the player is given a video path.
    void ShowVideoPlayer();
    void HideVideoPlayer();
    // The panel's scale is one on all three axes.
    bool IsVideoPlayerOpened() const;
    // The seek bar's value, 0..1.
    void MoveSlider(float obj);
    void ResetSlider();
    // The next video's thumbnail on the up-next button.
    void SetNextClicked(const std::optional<engine::Sprite>& upnextSprite);
    // Shows `adBorder` while a banner is up (the scene joins it to the ad networks' banners),
    // and stands `bottomBar` on top of the border then, so the banner covers none of it.
    void OnBannerStatusChanged(bool obj);

    void Start() override;
    void Update() override;

private:
    void LoadSprites();
    void DressImages();
    void ConnectPlayer();
    void PlayWelcomeSound();
    void SetUpSeekControls();

    void OnPrepared();
    void ShowVideoPlayerControl();
    void HideVideoPlayerControl();
    // A press on the catalogue at a screen position.
    void OnMouseDown(engine::Vec3 position);
    engine::Routine SingleOrDouble();

    void PauseBackGroundMusic();
    void ResumeBackGroundMusic();

    IPlayer* player = nullptr;
    IPlaylist* playlist = nullptr;
    engine::Subscription mouseDown;
    std::optional<engine::Sprite> pauseSprite;
    std::optional<engine::Sprite> playSprite;
    std::optional<engine::Sprite> sliderHandleSprite;
    std::optional<engine::Sprite> fillAreaSprite;
    std::optional<engine::Sprite> fillAreaBGSprite;
    std::optional<engine::Sprite> videoPlayerBGSprite;
    std::optional<engine::Sprite> homeButtonSprite;
    std::optional<engine::Sprite> videoSceneBGSprite;
    float touchDuration = 0;
    engine::Touch touch;
    // The touch under way began on a dialog shown over the player.
    bool touchOnDialog = false;
    static bool AnyDialogOpen();
    // The SingleOrDouble routines still waiting: the first to finish stops the others.
    std::vector<engine::RoutineHandle> singleOrDoubleRoutines;
};

}  // namespace kesto
