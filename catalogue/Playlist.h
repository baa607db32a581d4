#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/MediaObject.h"
#include "catalogue/VideoPlayerData.h"
#include "dialogs/LabelledAction.h"
#include "engagement/SoundClips.h"
#include "engine/core/Alive.h"
#include "engine/core/Component.h"
#include "engine/core/Result.h"
#include "engine/media/Sprite.h"
#include "player/IPlaylist.h"

namespace kesto::engine {
class GameObject;
class ParticleEffect;
class ScrollView;
}  // namespace kesto::engine

namespace kesto {

class IMedia;
class IPlayer;
class VideoSceneUIManager;
namespace ui::dialogs {
class Toast;
}

// The controller of the catalogue screen. On waking it reads the built-in catalogue, copies one
// item per entry into the scroll view's content and pops the first items in. From then on it
// decides what a tap means (play after an interstitial chance, ask for the storage permission
// and download, or say the download is running), picks next and previous, plays on at the end
// of a video when autoplay is on and downloads the next missing video when that is allowed.
// The scene sets the fields above `interstitialCount` before the controller wakes. UI thread.
class Playlist : public engine::Component, public IPlaylist {
public:
    static constexpr const char* CATALOGUE_RESOURCE = "thumbnaildata";
    static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr double POP_IN_SECONDS = 0.5;

    // The item template's prefab path.
    std::string itemTemplate;
    // The catalogue read on waking; its entries are handed to the items and not kept.
    VideoPlayerData mediaButtonData;
    engine::ScrollView* bigThumbnailParent = nullptr;
    engine::ParticleEffect* mediaPoppingParticle = nullptr;
    engine::GameObject* playerReference = nullptr;
    VideoSceneUIManager* videoSceneUiManager = nullptr;
    ui::dialogs::Toast* toastMessenger = nullptr;
    std::int32_t interstitialCount = 2;
    std::int32_t currentInterstitialCount = 0;
    IPlayer* player = nullptr;
    IMedia* currentPlayingMedia = nullptr;
    std::vector<IMedia*> videoThumbnails;

    // Creation: the player's end-of-video handler, the catalogue, the items, the pop-in.
    void Awake() override;

    // IPlaylist
    IMedia* GetNextMedia() override;
    IMedia* GetPreviousMedia() override;
    void OnMediaClicked(IMedia* media) override;
    void OnMediaPlayerClosed() override;
    void ToggleMediaAnimations(bool shouldAnimate) override;
    bool GetSliderStatus() override { return mediaButtonData.shouldShowSlider; }

    // From the second session on, true on every second play (and resets the count).
    bool CanShowInterestial();
    void PlayVideoIfNoAds(IMedia* media);
    // A download the user asked for: checks the network first.
    void DownloadVideo(IMedia* media);
    // The first item still to be downloaded, when automatic downloads are allowed.
    void StartAutoDownload();
    // The "OK" of the storage-permission dialog: asks the platform and acts on the answer.
    void RequestStoragePermission(IMedia* media);

private:
    void CreateItems();
    void CreateItem(MediaButtonInfo&& info);
    MediaObject::SharedSprite Picture(const std::string& path);
    std::shared_ptr<const std::vector<engine::Sprite>> Frames(const std::string& folder);
    engine::Routine PopIn();
    engine::Routine AskForStoragePermission(IMedia* media);
    void ShowPermissionInfo(IMedia* media);
    void ShowPermissionDenied();
    void ShowGenericDialog(const std::string& head, const std::vector<misc::LabelledAction>& actions);
    void StartVideoDownload(IMedia* media);
    void OnVideoStored(IMedia* media);
    // A download started by the scene before this one stored its file: the item of that local
    // name turns playable, unless it is already.
    void OnVideoStoredAfterReload(const std::string& downloadedName);
    void OnDownloadCompleted();
    void OnVideoEnd();
    void OnVideoUnplayable(const std::string& path, const std::string& reason);
    // The index of the current item, -1 when there is none.
    int CurrentIndex() const;
    IMedia* WalkFromCurrent(int step);

    // The calls into the sounds, the music, the toast, the dialogs and the player screen.
    void PlaySound(SoundClips clip);
    void PauseBackgroundMusic();
    void ShowToast(const std::string& message);
    void CloseLastDialog();
    void ShowUpNext(const std::optional<engine::Sprite>& sprite);

    // Pictures and frame folders loaded while the items are made, by resource path.
    std::unordered_map<std::string, MediaObject::SharedSprite> pictures;
    std::unordered_map<std::string, std::shared_ptr<const std::vector<engine::Sprite>>> frameSets;
    // The playlist of the scene now loaded, for downloads that outlive the scene that began them.
    inline static engine::Alive<Playlist> live;
};

}  // namespace kesto
