#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/net/WebRequest.h"
#include "sdk/vast/VastCreative.h"
#include "sdk/vast/VastDocument.h"
#include "sdk/vast/VastError.h"
#include "sdk/vast/VastMacros.h"

namespace kesto::sdk::vast {

// What an ad is to show: a video in the full-screen panel, or a picture as a banner.
enum class VastFormat { Video, Image };

struct VastLoadRequest {
    std::string tagUrl;
    VastFormat format = VastFormat::Video;
    // The window the ad will fill, for the choice of the media file.
    int windowWidth = 1280;
    int windowHeight = 720;
    // Seconds each tag of the chain may take before it counts as unavailable.
    double timeoutSeconds = 5;
    VastMacroValues macros;
    // Added to every trace event of the load (network, kind).
    nlohmann::json context = nlohmann::json::object();
    // Where the video file goes.
    std::filesystem::path mediaFolder;
};

// One ad load: the tag, the wrappers it leads to, the inline ad, its media. It moves on in Poll
// (once a frame) and ends by calling `done` once, with the creative or with the failure; a
// failure has been reported to every <Error> URL met on the way, with its code. Timed on the
// frame clock. UI thread.
class VastLoader {
public:
    static constexpr int MAX_WRAPPERS = 5;
    static constexpr double MEDIA_TIMEOUT_SECONDS = 30;
    static constexpr std::size_t MAX_MEDIA_BYTES = 40u << 20;

    using Done = std::function<void(std::shared_ptr<VastCreative> creative, const VastFailure* failure)>;

    VastLoader(VastLoadRequest request, Done done);
    ~VastLoader();
    VastLoader(const VastLoader&) = delete;
    VastLoader& operator=(const VastLoader&) = delete;

    void Start();
    // true once the load has ended (`done` has run, or it was cancelled).
    bool Poll();
    // Ends the load without calling `done`.
    void Cancel();

private:
    enum class Stage { Idle, Tag, Media, Picture, Writing, Finished };

    void FetchTag(const std::string& url);
    void OnTag();
    void OnInline(const VastAd& ad);
    void StartMedia();
    void OnMedia();
    void OnPicture();
    void Succeed();
    void Fail(VastError error, const std::string& reason);
    nlohmann::json TraceFields(nlohmann::json fields) const;

    VastLoadRequest request;
    Done done;
    Stage stage = Stage::Idle;
    std::shared_ptr<engine::WebRequest> transfer;
    double deadline = 0;
    std::set<std::string> visited;
    std::shared_ptr<VastCreative> creative;
    // Cleared when the load ends, so a background write that ends later finds nobody.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace kesto::sdk::vast
