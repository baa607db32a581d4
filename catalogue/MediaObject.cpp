#include "catalogue/MediaObject.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string_view>

#include "catalogue/FileUtils.h"
#include "catalogue/StoredVideoListing.h"
#include "config/ManagerLocator.h"
#include "config/PreferenceKeys.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "player/IPlaylist.h"
#include "storage/PreferenceCounter.h"

namespace kesto {

using engine::Log;

namespace {

// "850 kB", "3.4 MB": short enough for the ring's label.
std::string ReceivedText(std::uint64_t bytes) {
    if (bytes < 1'000'000) return std::to_string(bytes / 1000) + " kB";
    const std::uint64_t tenths = bytes / 100'000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

const char* StatusName(MediaStatus status) {
    switch (status) {
        case MediaStatus::PLAY: return "PLAY";
        case MediaStatus::DOWNLOAD: return "DOWNLOAD";
        case MediaStatus::DOWNLOADING: return "DOWNLOADING";
        case MediaStatus::PLAYING: return "PLAYING";
    }
    return "DOWNLOAD";
}

void Show(engine::Image* image, const MediaObject::SharedSprite& sprite) {
    if (!image) return;
    if (sprite) {
        image->sprite = *sprite;
    } else {
        image->sprite.reset();
    }
}

void SetVisible(engine::Component* part, bool visible) {
    if (part) part->gameObject()->SetActive(visible);
}

}  // namespace

std::optional<engine::Color> MediaObject::ParseColorCode(const std::string& colorCode) {
    // Stored catalogues write their codes with "#" and "0x" anywhere, even twice; every occurrence
    // is dropped ("0x" first, case-sensitive) and what remains must be hexadecimal digits. The
    // first six are the colour; alpha is read only when exactly eight remain, so extra digits
    // beyond six that are not a full alpha leave the colour opaque.
    std::string digits;
    std::string_view rest = colorCode;
    while (!rest.empty()) {
        if (rest.starts_with("0x")) {
            rest.remove_prefix(2);
            continue;
        }
        digits += rest.front();
        rest.remove_prefix(1);
    }
    std::erase(digits, '#');
    if (digits.size() < 6) return std::nullopt;
    const std::string channels = digits.size() == 8 ? digits : digits.substr(0, 6);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return std::nullopt;
    }
    return engine::Color::Parse("#" + channels);
}

void MediaObject::SetMediaData(SharedSprite thumbnail, SharedSprite thumbnailBGSprite, IPlaylist* owner,
                               SharedSprite downloadbutton, SharedSprite playButton, std::string fileUrl,
                               std::string name, const std::string& colorCode, FrameSet thumbnailAnimationSprites,
                               std::string downloadedName) {
    thumbnailSprite = std::move(thumbnail);
    card.frame.reset();
    ShowThumbnail();
    mediaFileUrl = std::move(fileUrl);
    mediaName = std::move(name);
    playlist = owner;
    downloadSprite = std::move(downloadbutton);
    playSprite = std::move(playButton);

    if (mediaNameText) mediaNameText->text = mediaName;
    card.background = std::move(thumbnailBGSprite);
    Show(thumbnailBGImage, card.background);
    const auto tint = ParseColorCode(colorCode);
    if (!tint)
        Log::Error("thumbnaildata: colour code \"" + colorCode + "\" of " + mediaName +
                   " is not a colour (six or eight hexadecimal digits)");
    card.tint = tint.value_or(engine::Color::White());
    if (thumbnailBGImage) thumbnailBGImage->color = card.tint;

    mediaAnimationSprites = std::move(thumbnailAnimationSprites);
    mediaDownloadedName = std::move(downloadedName);
    RefreshCurrentMediaStatus();
    StartFrameAnimation();
    animator = gameObject()->GetComponent<engine::Animator>();
}

void MediaObject::OnCardBuilt() {
    card.built = true;
    if (card.iconsStale) {
        card.iconsStale = false;
        SetUI();
    }
    ShowThumbnail();
    if (mediaNameText) mediaNameText->text = mediaName;
    Show(thumbnailBGImage, card.background);
    if (thumbnailBGImage) thumbnailBGImage->color = card.tint;
    ShowIcons();
    ShowProgress();
    animator = gameObject()->GetComponent<engine::Animator>();
    ShowPopIn();
    StartFrameAnimation();
}

void MediaObject::ShowFrame(std::size_t index) {
    card.frame = static_cast<std::uint32_t>(index);
    ShowThumbnail();
}

void MediaObject::ShowThumbnail() {
    if (!thumbnailImage) return;
    if (card.frame && mediaAnimationSprites && *card.frame < mediaAnimationSprites->size()) {
        thumbnailImage->sprite = (*mediaAnimationSprites)[*card.frame];
    } else {
        Show(thumbnailImage, thumbnailSprite);
    }
}

void MediaObject::ShowIcons() {
    Show(download_image, downloadSprite);
    Show(playImage, playSprite);
    SetVisible(download_image, card.downloadIcon);
    SetVisible(playImage, card.playIcon);
}

void MediaObject::ShowProgress() {
    if (downloadProgressObject) downloadProgressObject->SetActive(card.progress);
    if (downloadProgressPercentageText) downloadProgressPercentageText->text = card.percentage;
    if (downloadProgressRingImage) downloadProgressRingImage->fillAmount = card.fill;
}

// A card built after the pop-in reached its item shows the pop-in's outcome: the animator of an
// item shown at once stays off, one that pops in animates from hidden.
void MediaObject::ShowPopIn() {
    if (!animator) return;
    // PopIn::Waiting matches neither test: an item whose turn has not come is left for
    // StartUpAnimation.
    if (card.popIn == CardState::PopIn::AtOnce) animator->SetEnabled(false);
    if (card.popIn == CardState::PopIn::Animated) animator->SetBool("ShowAnim", true);
}

void MediaObject::RefreshCurrentMediaStatus() {
    // The path without its extension, made once for both looks.
    const std::string stem = FileUtils::GetVideoFilePath(*this, "");
    // An empty stem counts as not stored; otherwise the lookup would be for a file named just
    // ".webm".
    const auto storedAs = [&](const char* ext) { return !stem.empty() && StoredVideoListing::Exists(stem + ext); };
    bool stored = true;
    if (storedAs(WEBMEXTENTSION)) {
        currentStatus = MediaStatus::PLAY;
        extension = WEBMEXTENTSION;
    } else if (storedAs(MP4EXTENTSION)) {
        currentStatus = MediaStatus::PLAY;
        extension = MP4EXTENTSION;
    } else {
        currentStatus = MediaStatus::DOWNLOAD;
        // With nothing stored, the URL decides: "clips/a.mp4" gives ".mp4", and any other
        // extension, such as that of "clips/a.mov", gives ".webm".
        extension = FileUtils::GetExtension(mediaFileUrl) == MP4EXTENTSION ? MP4EXTENTSION : WEBMEXTENTSION;
        stored = false;
    }
    TraceStatus();
    // The file with the extension just chosen was looked for a moment ago.
    ShowStored(stored);
}

void MediaObject::SetUI() { ShowStored(StoredVideoListing::Exists(FileUtils::GetVideoFilePath(*this))); }

void MediaObject::ShowStored(bool stored) {
    card.downloadIcon = !stored;
    card.playIcon = stored;
    ShowIcons();
    card.progress = currentStatus == MediaStatus::DOWNLOADING;
    if (downloadProgressObject) downloadProgressObject->SetActive(card.progress);
}

void MediaObject::SetMediaStatus(MediaStatus status) {
    currentStatus = status;
    TraceStatus();
}

void MediaObject::OnVideoDownloadComplete() {
    SetMediaStatus(MediaStatus::PLAY);
    SetUI();
}

// Also called by the playlist for a stored file that would not play. The status is set before
// SetUI, which reads it to hide the progress container.
void MediaObject::OnVideoDownloadFailed() {
    SetMediaStatus(MediaStatus::DOWNLOAD);
    SetUI();
}

void MediaObject::DownloadProgress(float progressCompleted) {
    card.progress = true;
    card.downloadIcon = false;
    SetVisible(download_image, false);
    // The cast cuts off the decimals: 0.456 shows "45 %" with the ring filled to 0.456, and 0.999
    // still shows "99 %".
    const int percent = static_cast<int>(progressCompleted * 100.0f);
    card.percentage = std::to_string(percent) + " %";
    card.fill = progressCompleted;
    ShowProgress();
}

void MediaObject::DownloadReceived(std::uint64_t bytes) {
    card.progress = true;
    card.downloadIcon = false;
    SetVisible(download_image, false);
    card.percentage = ReceivedText(bytes);
    card.fill = static_cast<float>(bytes % RING_TURN_BYTES) / static_cast<float>(RING_TURN_BYTES);
    ShowProgress();
}

void MediaObject::ToggleAnimationState(bool shouldStartAnim) {
    animationsOn = shouldStartAnim;
    if (shouldStartAnim) {
        StartFrameAnimation();
    } else if (frameAnimation.IsRunning()) {
        StopRoutine(frameAnimation);
    }
}

void MediaObject::StartFrameAnimation() {
    if (frameAnimation.IsRunning()) StopRoutine(frameAnimation);
    // Without frames the routine would end at once; without a card it would show them to nobody,
    // and a long catalogue would keep a routine waiting for every item.
    if (card.built && animationsOn && mediaAnimationSprites && !mediaAnimationSprites->empty()) {
        frameAnimation = StartRoutine(AnimateFrames());
    }
}

engine::Routine MediaObject::AnimateFrames() {
    // The set is shared and never changes; holding it keeps it alive for the whole run.
    const FrameSet frames = mediaAnimationSprites;
    if (!frames || frames->empty()) co_return;
    const std::size_t n = frames->size();
    // One wait object for the whole run: the routine may run for as long as the scene.
    const engine::WaitForSeconds frameWait(FRAME_SECONDS);
    std::size_t i = 0;
    while (i < n) {
        co_await frameWait;
        ShowFrame(i);
        // Frame 0 is the thumbnail's own pose: after the first pass the loop runs 1 .. n-1, and
        // a single frame ends the routine.
        if (i < n - 1) {
            i = i + 1;
        } else {
            i = 1;
        }
    }
}

void MediaObject::StartUpAnimation(engine::ParticleEffect* particleSystem, bool showFastAnim) {
    if (showFastAnim) {
        // Recorded whether or not an animator exists, so that ShowPopIn can apply it to a card
        // built later.
        card.popIn = CardState::PopIn::AtOnce;
        if (animator) animator->SetEnabled(false);
        gameObject()->transform.scale = {1, 1, 1};
        return;
    }
    // The playlist passes the same effect for one item after another, so it is stopped, moved to
    // this item's centre and played there. A rectangle at x 100 with width 200 gives centre x 200;
    // without a RectTransform the centre stays at 0, 0.
    if (particleSystem) particleSystem->Stop();
    engine::Vec2 centre{};
    if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) {
        const engine::Rect r = rect->WorldRect();
        centre = {r.x + r.width / 2, r.y + r.height / 2};
    }
    if (particleSystem) particleSystem->gameObject()->transform.position = {centre.x, centre.y, 0};
    card.popIn = CardState::PopIn::Animated;
    if (animator) animator->SetBool("ShowAnim", true);
    if (particleSystem) particleSystem->Play(centre);
}

void MediaObject::OnMediaPressed() {
    if (playlist) playlist->OnMediaClicked(this);
    Log::Error("every time video clicked");
    const std::int32_t count = PreferenceCounter::Increment(PreferenceKeys::VIDEO_COUNT);
    ManagerLocator<AnalyticsScript>::Get().SetUserProperty(PreferenceKeys::VIDEO_COUNT, std::to_string(count));
}

void MediaObject::OnApplicationPause(bool /*paused*/) {
    // Files may change while the app rests. A card on screen looks at once; the others (most of
    // a long catalogue) look when their card is built, so a pause costs what is on screen.
    if (card.built) {
        SetUI();
    } else {
        card.iconsStale = true;
    }
}

void MediaObject::TraceStatus() {
    if (tracedStatus == currentStatus) return;
    tracedStatus = currentStatus;
    engine::Trace::Emit([&] {
        return engine::Trace::Json{{"ev", "media"}, {"name", mediaName}, {"status", StatusName(currentStatus)}};
    });
}

}  // namespace kesto
