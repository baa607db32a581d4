#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/media/Sprite.h"
#include "player/MediaStatus.h"

namespace kesto::engine {
class ParticleEffect;
}

namespace kesto {

// One video of the catalogue as the playlist, the player screen and the file helpers see it.
// The operations are declared in their fixed slot order. UI thread.
class IMedia {
public:
    virtual ~IMedia() = default;

    virtual std::string GetMediaName() = 0;
    virtual MediaStatus GetMediaStatus() = 0;
    // Sets the status only; the icons are not refreshed.
    virtual void SetMediaStatus(MediaStatus status) = 0;
    // The video's path relative to the content-server base URL.
    virtual std::string GetVideoDownloadableUrl() = 0;
    virtual void OnVideoDownloadComplete() = 0;
    virtual void OnVideoDownloadFailed() = 0;
    // 0..1 of the transfer.
    virtual void DownloadProgress(float progressCompleted) = 0;
    // The bytes received so far of a transfer whose size the server did not announce.
    virtual void DownloadReceived(std::uint64_t bytes) = 0;
    virtual void ToggleAnimationState(bool shouldStartAnim) = 0;
    // The local name: the name of the video's folder and the base name of its file.
    virtual std::string GetMediaDownlaodedName() = 0;
    // ".mp4" or ".webm": the extension of the stored (or to-be-stored) file.
    virtual std::string GetMediaExtension() = 0;
    // The thumbnail; absent when its picture could not be loaded.
    virtual std::optional<engine::Sprite> GetSprite() = 0;
    // The pop-in: at once and full size, or animated with the particle effect (may be null).
    virtual void StartUpAnimation(engine::ParticleEffect* particleSystem, bool showFastAnim) = 0;
};

}  // namespace kesto
