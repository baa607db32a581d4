/*
 * Stands in for a media item without any real download, picture or animation. The getters return
 * strings fixed at construction, while the download callbacks change the status or append to
 * public lists that a test can read directly. Animation calls do nothing, and there is no sprite.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/IMedia.h"

namespace kesto::testing {

// A media item with fixed data that records what the catalogue's parts tell it.
class FakeMedia : public IMedia {
public:
    // Parameters and members share their names; inside each pair of brackets the name means the
    // parameter, so the moves empty the arguments and not the members.
    FakeMedia(std::string localName, std::string extension, std::string url = {}, std::string name = {})
        : localName(std::move(localName)),
          extension(std::move(extension)),
          url(std::move(url)),
          name(std::move(name)) {}

    std::string GetMediaName() override { return name; }
    MediaStatus GetMediaStatus() override { return status; }
    void SetMediaStatus(MediaStatus value) override { status = value; }
    std::string GetVideoDownloadableUrl() override { return url; }
    void OnVideoDownloadComplete() override { status = MediaStatus::PLAY; }
    // Failure only puts the status back; progress and received keep what an earlier attempt
    // reported.
    void OnVideoDownloadFailed() override { status = MediaStatus::DOWNLOAD; }
    void DownloadProgress(float progressCompleted) override { progress.push_back(progressCompleted); }
    void DownloadReceived(std::uint64_t bytes) override { received.push_back(bytes); }
    void ToggleAnimationState(bool) override {}
    std::string GetMediaDownlaodedName() override { return localName; }
    std::string GetMediaExtension() override { return extension; }
    std::optional<engine::Sprite> GetSprite() override { return std::nullopt; }
    void StartUpAnimation(engine::ParticleEffect*, bool) override {}

    std::string localName;
    std::string extension;
    std::string url;
    std::string name;
    MediaStatus status = MediaStatus::DOWNLOAD;
    std::vector<float> progress;
    std::vector<std::uint64_t> received;
};

}  // namespace kesto::testing
