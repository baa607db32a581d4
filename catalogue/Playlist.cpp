#include "catalogue/Playlist.h"

#include <filesystem>

#include <charconv>
#include <chrono>
#include <iterator>
#include <vector>

#include "ads/CatalogueAds.h"
#include "catalogue/CatalogueReadAhead.h"
#include "catalogue/FileUtils.h"
#include "catalogue/IDownloadService.h"
#include "catalogue/MediaObject.h"
#include "catalogue/StoredVideoListing.h"
#include "config/AppConstants.h"
#include "config/AppGlobalConst.h"
#include "config/ManagerLocator.h"
#include "config/PreferenceKeys.h"
#include "dialogs/DialogBase.h"
#include "dialogs/Dialogs.h"
#include "dialogs/Toast.h"
#include "engagement/AnalyticsScript.h"
#include "engagement/BackGroundMusic.h"
#include "engagement/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Trace.h"
#include "engine/platform/Permissions.h"
#include "engine/store/Preferences.h"
#include "engine/store/Resources.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/ScrollView.h"
#include "player/IPlaybackGate.h"
#include "player/IPlayer.h"
#include "player/VideoSceneUIManager.h"
#include "services/KestoInternet.h"
#include "storage/DateUtils.h"
#include "storage/LocalStorage.h"
#include "storage/PreferenceCounter.h"
#include "storage/UserSetting.h"

namespace kesto {

using engine::Log;
using engine::Preferences;

namespace {

using Micros = std::chrono::microseconds;

// The start time is kept as microseconds since the epoch: exact, and read back without a
// calendar.
std::string TimeText(DateUtils::Clock::time_point time) {
    return std::to_string(std::chrono::duration_cast<Micros>(time.time_since_epoch()).count());
}

// The whole text must be one decimal number: "1700000000000000" is read, while "", "12a" and a
// number too large for long long give no value. OnMediaPlayerClosed then skips its time report.
std::optional<DateUtils::Clock::time_point> TimeFromText(const std::string& text) {
    long long micros = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), micros);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return DateUtils::Clock::time_point(std::chrono::duration_cast<DateUtils::Clock::duration>(Micros(micros)));
}

AnalyticsScript& Analytics() { return ManagerLocator<AnalyticsScript>::Get(); }

}  // namespace

void Playlist::Awake() {
    live.Set(this);
    if (playerReference) player = playerReference->GetComponent<IPlayer>();
    if (player) {
        player->SetMediaEndReached([this] { OnVideoEnd(); });
        player->SetPlaybackFailed(
            [this](const std::string& path, const std::string& reason) { OnVideoUnplayable(path, reason); });
    } else {
        Log::Error("Playlist: no player on the player reference");
    }
    const auto file = engine::Resources::FindFile(CATALOGUE_RESOURCE, engine::ResourceKind::Text);
    // Read ahead at the program's start, or now.
    auto catalogue = file ? CatalogueReadAhead::Take(*file) : std::nullopt;
    if (file && !catalogue) catalogue = VideoPlayerData::FromFile(*file);
    if (!catalogue) Log::Error("Playlist: the catalogue resource thumbnaildata is missing");
    mediaButtonData = std::move(catalogue).value_or(VideoPlayerData{});
    CreateItems();
    StartRoutine(PopIn());
}

void Playlist::CreateItems() {
    // Each item looks for its stored file: one reading of the video folders answers them all.
    const StoredVideoListing storedVideos;
    std::vector<MediaButtonInfo>& entries = mediaButtonData.mediaButtonInfo;
    videoThumbnails.reserve(videoThumbnails.size() + entries.size());
    // The items now hold what they show: a long catalogue's entries are not kept twice. Once half
    // of the entries left have their items, the rest move to a list of their own and the used
    // half is freed, so the entry list shrinks while the items grow instead of both peaking.
    std::size_t next = 0;
    while (next < entries.size()) {
        CreateItem(std::move(entries[next]));
        ++next;
        if (next * 2 >= entries.size() && next < entries.size()) {
            entries = std::vector<MediaButtonInfo>(std::make_move_iterator(entries.begin() + next),
                                                   std::make_move_iterator(entries.end()));
            next = 0;
        }
    }
    entries = {};
    pictures.clear();
    frameSets.clear();
}

// Entries share their cards and icons: each picture is decoded once for all the items that show
// it, which keeps the start of a large catalogue short.
MediaObject::SharedSprite Playlist::Picture(const std::string& path) {
    auto found = pictures.find(path);
    if (found == pictures.end()) {
        found = pictures
                    .emplace(path, std::make_shared<const std::optional<engine::Sprite>>(
                                       FileUtils::GetAsset<engine::Sprite>(path)))
                    .first;
    }
    return found->second;
}

// Items of the same folder share one set of frames rather than a copy each.
std::shared_ptr<const std::vector<engine::Sprite>> Playlist::Frames(const std::string& folder) {
    auto found = frameSets.find(folder);
    if (found == frameSets.end()) {
        found = frameSets
                    .emplace(folder, std::make_shared<const std::vector<engine::Sprite>>(
                                         FileUtils::GetAllAssets<engine::Sprite>(folder)))
                    .first;
    }
    return found->second;
}

void Playlist::CreateItem(MediaButtonInfo&& info) {
    engine::GameObject* content =
        bigThumbnailParent && bigThumbnailParent->content ? bigThumbnailParent->content->gameObject() : gameObject();
    engine::GameObject* copy = engine::Prefabs::Instantiate(itemTemplate, content);
    auto* item = copy ? copy->GetComponent<MediaObject>() : nullptr;
    if (!item) {
        Log::Error("Playlist: the item template " + itemTemplate + " gives no media item");
        if (copy) engine::GameObject::Destroy(copy);
        return;
    }
    MediaObject::FrameSet frames;
    if (!info.mediaAnimationSpritesPath.empty()) frames = Frames(info.mediaAnimationSpritesPath);
    item->SetMediaData(Picture(info.thumbnailPath), Picture(info.thumbnailBGPath), this,
                       Picture(info.downloadButtonSpritPath), Picture(info.playButtonSprite),
                       std::move(info.mediaDownloadableUrl), std::move(info.mediaName), info.colorCodeForThumbBG,
                       std::move(frames), std::move(info.fileDownloadName));
    copy->SetActive(true);
    videoThumbnails.push_back(item);
}

// Shows the items with scrolling switched off until the last one has had its turn. The first max
// items pop in one after another with sound and particles; the rest appear together without a
// wait. With a max of 6 and 10 items, 0 to 5 take turns and 6 to 9 follow in one go after the wait
// of item 5.
engine::Routine Playlist::PopIn() {
    const int max = AppGlobalConst::MAX_MEDIA_ANIMATION;
    const int total = static_cast<int>(videoThumbnails.size());
    if (bigThumbnailParent) bigThumbnailParent->SetEnabled(false);
    const engine::WaitForSeconds popInWait(POP_IN_SECONDS);
    for (int i = 0; i < total; ++i) {
        if (i < max) {
            co_await engine::EndOfFrame{};
            PlaySound(SoundClips::PLOP);
            videoThumbnails[i]->StartUpAnimation(mediaPoppingParticle, false);
            co_await popInWait;
        } else {
            videoThumbnails[i]->StartUpAnimation(mediaPoppingParticle, true);
        }
    }
    if (bigThumbnailParent) bigThumbnailParent->SetEnabled(true);
}

void Playlist::OnMediaClicked(IMedia* media) {
    if (!media) return;
    const MediaStatus status = media->GetMediaStatus();
    const bool stored = status == MediaStatus::PLAY || status == MediaStatus::PLAYING;
    // A tap, autoplay, next and previous all come here: once screen time says no, none of them
    // starts a video.
    if (stored && !IPlaybackGate::VideoMayStart()) {
        Log::Info("Playlist: no video starts now: " + media->GetMediaName());
        return;
    }
    Preferences::SetString(PreferenceKeys::MAIN_ACTIVITY_START_TIME, TimeText(DateUtils::UtcNow()));
    PlaySound(SoundClips::PLOP);
    switch (media->GetMediaStatus()) {
        case MediaStatus::PLAY:
        case MediaStatus::PLAYING:
            if (player) player->Stop();
            Analytics().SendEvent("video_start", "Playing", media->GetMediaName());
            PauseBackgroundMusic();
            ads::CatalogueAds::SetBannersVisible(true);
            if (CanShowInterestial()) {
                ads::CatalogueAds::ShowInterstitialIfReady([this, media] { PlayVideoIfNoAds(media); });
            } else {
                PlayVideoIfNoAds(media);
            }
            break;
        case MediaStatus::DOWNLOAD:
            if (engine::Permissions::Check(STORAGE_PERMISSION) == engine::PermissionResult::Granted) {
                DownloadVideo(media);
            } else {
                ShowPermissionInfo(media);
            }
            break;
        case MediaStatus::DOWNLOADING: ShowToast("Video Download In Progress !!"); break;
    }
    Log::Error("video watched");
    Analytics().LogEvent("video_watched", media->GetMediaName(), "");
    Analytics().LogEvent("main_activity_name", media->GetMediaName(), "");
    const std::int32_t count = PreferenceCounter::Increment(PreferenceKeys::VIDEO_COUNT);
    Analytics().SetUserProperty(media->GetMediaName(), std::to_string(count));
    Log::Error("video watched after analytics" + media->GetMediaName());
}

// "OK" starts the system request and leaves this dialog to AskForStoragePermission, which closes
// it when the permission is granted or may be asked for again.
void Playlist::ShowPermissionInfo(IMedia* media) {
    ShowGenericDialog("Info", {misc::LabelledAction("OK", [this, media] { RequestStoragePermission(media); }),
                               misc::LabelledAction("Close")});
}

void Playlist::ShowPermissionDenied() {
    ShowGenericDialog("Permission Denied", {misc::LabelledAction("OK",
                                                                 [this] {
                                                                     engine::Permissions::OpenAppSettings();
                                                                     CloseLastDialog();
                                                                 }),
                                            misc::LabelledAction("Close")});
}

void Playlist::ShowGenericDialog(const std::string& head, const std::vector<misc::LabelledAction>& actions) {
    auto* dialogs = ManagerLocator<ui::dialogs::Dialogs>::Find();
    if (!dialogs) {
        Log::Error("No dialog manager: the dialog \"" + head + "\" is not shown");
        return;
    }
    dialogs->ShowGenericDialogDirect(head, AppConstants::PERMISSION, actions, false);
}

// A dialog action is a plain callback and cannot wait, so the request runs as a routine of the
// playlist.
void Playlist::RequestStoragePermission(IMedia* media) { StartRoutine(AskForStoragePermission(media)); }

engine::Routine Playlist::AskForStoragePermission(IMedia* media) {
    const auto request = engine::Permissions::Request(STORAGE_PERMISSION);
    co_await request;
    switch (request->Result()) {
        case engine::PermissionResult::Granted:
            DownloadVideo(media);
            CloseLastDialog();
            break;
        case engine::PermissionResult::ShouldAsk: CloseLastDialog(); break;
        case engine::PermissionResult::Denied: ShowPermissionDenied(); break;
    }
}

// Not a plain query: a yes sets the counter back to 0. PlayVideoIfNoAds adds 1 per playback, so
// with interstitialCount 3 and a counter at 0, three videos play, the fourth brings an ad and
// leaves the counter at 1, and the seventh brings the next ad. The first session gets none.
bool Playlist::CanShowInterestial() {
    if (LocalStorage::GetSessionCount() < 2) return false;
    if (currentInterstitialCount < interstitialCount) return false;
    Log::Info("ready");
    currentInterstitialCount = 0;
    return true;
}

void Playlist::PlayVideoIfNoAds(IMedia* media) {
    currentInterstitialCount += 1;
    media->SetMediaStatus(MediaStatus::PLAYING);
    if (player) player->SetVideoPath(FileUtils::GetVideoFilePath(*media));
    // The video played before returns to PLAY, the status WalkFromCurrent looks for, so next and
    // previous can land on it again.
    if (currentPlayingMedia) currentPlayingMedia->SetMediaStatus(MediaStatus::PLAY);
    currentPlayingMedia = media;
    Log::Error("Showing Banner now !!!!!!");
}

void Playlist::DownloadVideo(IMedia* media) {
    if (KestoInternet::Status()) {
        // Set before the transfer starts, so that another tap gets the "in progress" toast instead
        // of a second transfer. Without a connection the status stays DOWNLOAD and the next tap
        // tries again.
        media->SetMediaStatus(MediaStatus::DOWNLOADING);
        ShowToast("Downloading Video !!");
        PlaySound(SoundClips::DOWNLOAD);
        StartVideoDownload(media);
    } else {
        PlaySound(SoundClips::NOINTERNET);
        ShowToast("No Internet Connection !!");
    }
}

void Playlist::StartVideoDownload(IMedia* media) {
    const std::string url = AppGlobalConst::CDN_PATH() + media->GetVideoDownloadableUrl();
    // The transfer runs on the master and may outlive this scene. The file is stored in any case,
    // so the paths are taken now; the callbacks act on the items only while they are alive.
    const std::string folder = FileUtils::GetVideoFolderPath(*media);
    const std::string file = FileUtils::GetVideoFilePath(*media);
    // The body is written into the video's folder as it arrives, so the folder comes first; a
    // video that could not be stored is refused before it is fetched.
    if (const auto prepared = FileUtils::PrepareVideoFolder(folder, file); !prepared) {
        Log::Report("[download] " + url + " failed: " + prepared.Error());
        media->OnVideoDownloadFailed();
        return;
    }
    auto life = Life();
    ManagerLocator<IDownloadService>::Get().DownloadVideo(
        url, file,
        // The item stays downloading until its file is stored, then turns playable. When the
        // scene was loaded again meanwhile, the item of the same video in the new scene does.
        [this, life, media, name = media->GetMediaDownlaodedName()] {
            if (life->Alive()) {
                OnVideoStored(media);
            } else if (Playlist* now = live.Get()) {
                now->OnVideoStoredAfterReload(name);
            }
        },
        [life, media, url, folder](const std::string& reason) {
            Log::Report("[download] " + url + " failed: " + reason);
            // The folder made for this download goes again when nothing came into it.
            std::error_code ignored;
            std::filesystem::remove(folder, ignored);
            if (life->Alive()) media->OnVideoDownloadFailed();
        },
        [life, media](const engine::TransferProgress& progress) {
            if (!life->Alive()) return;
            if (const auto fraction = progress.Fraction()) media->DownloadProgress(*fraction);
            else media->DownloadReceived(progress.received);
        });
}

void Playlist::OnVideoStoredAfterReload(const std::string& downloadedName) {
    for (IMedia* media : videoThumbnails) {
        if (media->GetMediaDownlaodedName() != downloadedName) continue;
        const MediaStatus status = media->GetMediaStatus();
        if (status == MediaStatus::PLAY || status == MediaStatus::PLAYING) return;
        OnVideoStored(media);
        return;
    }
}

void Playlist::OnVideoStored(IMedia* media) {
    media->OnVideoDownloadComplete();
    OnDownloadCompleted();
}

void Playlist::OnDownloadCompleted() {
    StartAutoDownload();
    // Asked again after each stored video, because the new file may now be the nearest playable
    // one.
    if (IMedia* next = GetNextMedia()) ShowUpNext(next->GetSprite());
}

// Starts at most one transfer, for the first item in catalogue order whose status is DOWNLOAD. The
// next one follows through OnDownloadCompleted when that file is stored.
void Playlist::StartAutoDownload() {
    if (!AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED) return;
    for (IMedia* media : videoThumbnails) {
        if (media->GetMediaStatus() == MediaStatus::DOWNLOAD) {
            StartVideoDownload(media);
            return;
        }
    }
}

// Gives -1 when no video has been played yet or the current one was cleared, since the list holds
// no null that could match.
int Playlist::CurrentIndex() const {
    for (std::size_t i = 0; i < videoThumbnails.size(); ++i) {
        if (videoThumbnails[i] == currentPlayingMedia) return static_cast<int>(i);
    }
    return -1;
}

// Goes round the list in steps of 1 or -1 to the nearest item with status PLAY. With five items,
// the current one at 3 and item 1 playable, step 1 visits 4, 0 and 1. If no item is playable the
// last one visited is returned, whatever its status; null comes back only for an empty list.
IMedia* Playlist::WalkFromCurrent(int step) {
    const int n = static_cast<int>(videoThumbnails.size());
    if (n == 0) return nullptr;
    const int s = CurrentIndex();
    // With no current item the walk starts just outside the list and stops after one round.
    const int stop = s >= 0 ? s : (step > 0 ? n - 1 : 0);
    int index = s >= 0 ? s : (step > 0 ? -1 : n);
    do {
        // Adding n keeps the remainder from going negative: with n 5, going back from 0 gives (0 -
        // 1 + 5) % 5 = 4. With no current item, step 1 starts at -1 and reaches 0, and step -1
        // starts at 5 and reaches 4.
        index = (index + step + n) % n;
        if (videoThumbnails[index]->GetMediaStatus() == MediaStatus::PLAY) break;
    } while (index != stop);
    return videoThumbnails[index];
}

IMedia* Playlist::GetNextMedia() { return WalkFromCurrent(1); }

IMedia* Playlist::GetPreviousMedia() { return WalkFromCurrent(-1); }

void Playlist::OnVideoEnd() {
    Analytics().LogEvent("video_end", "Ended", currentPlayingMedia ? currentPlayingMedia->GetMediaName() : "");
    if (ManagerLocator<UserSetting>::Get().GetAutoPlayVal()) OnMediaClicked(GetNextMedia());
}

// A stored file that will not open would give a black player at every tap. It is set aside in
// its folder, so that its item counts as not stored and the next tap downloads it again, and the
// player closes back to the catalogue.
void Playlist::OnVideoUnplayable(const std::string& path, const std::string& reason) {
    std::string line = "Playlist: the stored video " + path + " cannot be played (" + reason + ")";
    const auto setAside = FileUtils::SetAside(path);
    line += setAside ? "; set aside, the next tap downloads it again" : "; " + setAside.Error();
    Log::Report(line);
    for (IMedia* media : videoThumbnails) {
        if (FileUtils::GetVideoFilePath(*media) != path) continue;
        media->OnVideoDownloadFailed();
        if (media == currentPlayingMedia) currentPlayingMedia = nullptr;
    }
    if (videoSceneUiManager && videoSceneUiManager->IsVideoPlayerOpened()) videoSceneUiManager->HideVideoPlayer();
}

void Playlist::OnMediaPlayerClosed() {
    ads::CatalogueAds::SetBannersVisible(false);
    if (currentPlayingMedia) currentPlayingMedia->SetMediaStatus(MediaStatus::PLAY);
    const std::string started = Preferences::GetString(PreferenceKeys::MAIN_ACTIVITY_START_TIME, "");
    if (started.empty()) return;
    const auto startTime = TimeFromText(started);
    if (!startTime) {
        Log::Error("Playlist: unreadable start time \"" + started + "\"");
        return;
    }
    const double seconds = std::chrono::duration<double>(DateUtils::UtcNow() - *startTime).count();
    const std::string text = std::to_string(seconds);
    Log::Error("spent time is" + text);
    Analytics().LogEvent("main_activity_spent_time", text, "");
}

void Playlist::ToggleMediaAnimations(bool shouldAnimate) {
    // Passing true restarts a running animation from its first frame, since ToggleAnimationState
    // goes through StartFrameAnimation.
    for (IMedia* media : videoThumbnails) media->ToggleAnimationState(shouldAnimate);
}

void Playlist::PlaySound(SoundClips clip) { ManagerLocator<Sounds>::Get().PlayAudio(clip); }

void Playlist::PauseBackgroundMusic() {
    if (auto* music = BackGroundMusic::instance()) music->PauseBackGroundMusic();
}

void Playlist::ShowToast(const std::string& message) {
    if (toastMessenger) toastMessenger->ShowToast(message);
    else Log::Error("No toast in the scene: " + message);
}

void Playlist::CloseLastDialog() {
    auto* dialogs = ManagerLocator<ui::dialogs::Dialogs>::Find();
    if (dialogs && dialogs->lastDialogOpened) dialogs->lastDialogOpened->Close();
}

void Playlist::ShowUpNext(const std::optional<engine::Sprite>& sprite) {
    if (videoSceneUiManager) videoSceneUiManager->SetNextClicked(sprite);
}

}  // namespace kesto
