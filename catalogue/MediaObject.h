#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/Sprite.h"
#include "engine/render/Color.h"
#include "player/IMedia.h"

namespace kesto::engine {
class Animator;
class GameObject;
class Image;
class Label;
}  // namespace kesto::engine

namespace kesto {

class IPlaylist;

// One video of the catalogue screen: thumbnail on a tinted card, name, and a download icon, a
// progress ring or a play icon. Its status follows the stored files at creation and the
// playlist's decisions afterwards; its icons follow the stored file. The widget fields are set by
// the item template. Every status change is a trace event ("media"). UI thread.
class MediaObject : public engine::Component, public IMedia {
public:
    static constexpr const char* WEBMEXTENTSION = ".webm";
    static constexpr const char* MP4EXTENTSION = ".mp4";
    // Seconds each animation frame stays.
    static constexpr double FRAME_SECONDS = 0.3;
    // The frames of one animation folder, loaded once and shared by every item that shows them.
    using FrameSet = std::shared_ptr<const std::vector<engine::Sprite>>;
    // A picture the items of a catalogue share (their icons, and a thumbnail shown by many):
    // one copy for all of them rather than one for each item.
    using SharedSprite = std::shared_ptr<const std::optional<engine::Sprite>>;

    engine::Image* thumbnailImage = nullptr;
    engine::Image* download_image = nullptr;
    engine::Image* downloadProgressRingImage = nullptr;
    engine::Image* thumbnailBGImage = nullptr;
    engine::Image* playImage = nullptr;
    engine::Label* mediaNameText = nullptr;
    engine::Label* downloadProgressPercentageText = nullptr;
    engine::GameObject* downloadProgressObject = nullptr;
    engine::Animator* animator = nullptr;
    SharedSprite thumbnailSprite;
    SharedSprite downloadSprite;
    SharedSprite playSprite;
    MediaStatus currentStatus = MediaStatus::DOWNLOAD;
    std::string mediaDownloadedName;
    IPlaylist* playlist = nullptr;
    std::string mediaFileUrl;
    std::string mediaName;
    // Null or empty when the item has no animation.
    FrameSet mediaAnimationSprites;
    // One of the two extensions, or empty before the stored files were looked at.
    const char* extension = "";

    // Called once by the playlist right after copying the item template. Pictures that could
    // not be loaded are absent and leave their image empty.
    void SetMediaData(SharedSprite thumbnailSprite, SharedSprite thumbnailBGSprite, IPlaylist* playlist,
                      SharedSprite downloadbutton, SharedSprite playButton, std::string mediaFileUrl,
                      std::string mediaName, const std::string& colorCode, FrameSet thumbnailAnimationSprites,
                      std::string mediaDownloadedName);
    // Status and extension from the stored files: ".webm" before ".mp4"; with neither, the
    // extension the download will be stored under.
    void RefreshCurrentMediaStatus();
    // The item's press event: the finger touched the item.
    void OnMediaPressed();
    // The item's card (the widget fields and the item's animator) has just been built: it shows
    // the item as it is now, thumbnail or animation frame, name, tint, icons, progress and pop-in.
    void OnCardBuilt();

    // RRGGBB or RRGGBBAA once every "0x" and "#" is removed; alpha is 255 unless exactly eight
    // digits remain. Absent for fewer than six digits or a character that is not a hexadecimal digit.
    static std::optional<engine::Color> ParseColorCode(const std::string& colorCode);

    // IMedia
    std::string GetMediaName() override { return mediaName; }
    MediaStatus GetMediaStatus() override { return currentStatus; }
    void SetMediaStatus(MediaStatus status) override;
    std::string GetVideoDownloadableUrl() override { return mediaFileUrl; }
    void OnVideoDownloadComplete() override;
    void OnVideoDownloadFailed() override;
    void DownloadProgress(float progressCompleted) override;
    // No percentage without a size: the ring turns once per RING_TURN_BYTES and the label
    // shows what has arrived ("3.4 MB").
    void DownloadReceived(std::uint64_t bytes) override;
    static constexpr std::uint64_t RING_TURN_BYTES = 4'000'000;
    void ToggleAnimationState(bool shouldStartAnim) override;
    std::string GetMediaDownlaodedName() override { return mediaDownloadedName; }
    std::string GetMediaExtension() override { return extension; }
    std::optional<engine::Sprite> GetSprite() override { return thumbnailSprite ? *thumbnailSprite : std::nullopt; }
    void StartUpAnimation(engine::ParticleEffect* particleSystem, bool showFastAnim) override;

    // A file may have been removed while the app was away: the icons follow the stored file.
    void OnApplicationPause(bool paused) override;

    // The frame animation is running. It runs only while the card is built (an item off screen
    // shows nothing to animate) and animations are on.
    bool IsAnimating() const { return frameAnimation.IsRunning(); }

private:
    // What the card shows, so that a card built later shows it too.
    struct CardState {
        enum class PopIn { Waiting, Animated, AtOnce };
        // The animation frame shown last in place of the thumbnail, by its place in the shared
        // set (a number rather than a copy of the sprite: a long catalogue keeps one per item);
        // none shows the thumbnail.
        std::optional<std::uint32_t> frame;
        SharedSprite background;
        engine::Color tint = engine::Color::White();
        bool downloadIcon = true;
        bool playIcon = true;
        bool progress = false;
        std::string percentage = "0 %";
        float fill = 0;
        PopIn popIn = PopIn::Waiting;
        // Whether the widgets exist yet; until they do, a pause or resume only marks the icons
        // for a fresh look at the disk when they are built.
        bool built = false;
        bool iconsStale = false;
    };

    // Icons from the stored file, the progress container from the status.
    void SetUI();
    void ShowStored(bool stored);
    // An animation frame in place of the thumbnail.
    void ShowFrame(std::size_t index);
    // The thumbnail, or the frame shown last.
    void ShowThumbnail();
    void ShowIcons();
    void ShowProgress();
    void ShowPopIn();
    void StartFrameAnimation();
    engine::Routine AnimateFrames();
    void TraceStatus();

    engine::RoutineHandle frameAnimation;
    // Animations are on (ToggleAnimationState): a card built while they are starts its animation.
    bool animationsOn = true;
    std::optional<MediaStatus> tracedStatus;
    CardState card;
};

}  // namespace kesto
