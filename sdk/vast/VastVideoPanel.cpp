/*
 * Plays a linear VAST creative and turns playback and button presses into tracking beacons. Build
 * stores the creative and the callbacks, then BuildWidgets starts the player, whose events lead to
 * OnPrepared, OnEnded and OnError. LateUpdate waits for the first real picture, which sets
 * started; from then on Update compares the played time with the due offsets. The flags started,
 * completed, closed and gateOpen decide which handlers still act, and the fired set keeps one-time
 * events from repeating. Skip, an error and the close button all leave through CloseAd.
 */
#include "sdk/vast/VastVideoPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "sdk/vast/VastBeacons.h"
#include "sdk/vast/VastError.h"
#include "sdk/vast/VastGate.h"
#include "sdk/vast/VastWidgets.h"

namespace kesto::sdk::vast {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

namespace {

// Index i pairs a share with its event name, so both arrays need the same length and order;
// FireDue runs over three entries. Ascending shares keep the events in order when several fall due
// together.
constexpr double QUARTILES[] = {0.25, 0.5, 0.75};
constexpr const char* QUARTILE_EVENTS[] = {"firstQuartile", "midpoint", "thirdQuartile"};

// A button in a corner: `anchor` and `pivot` (0,0 top left .. 1,1 bottom right).
GameObject* CornerButton(GameObject* parent, const char* name, const std::string& text, engine::Vec2 anchor,
                         engine::Vec2 size, engine::Vec2 offset, std::function<void()> onClick) {
    GameObject* object = VastWidgets::Box(parent, name);
    auto* rect = object->GetComponent<RectTransform>();
    rect->SetFixed(anchor, size, offset);
    // With the pivot equal to the anchor, the button's own corner sits on the parent's corner, and
    // a negative offset moves it inwards from the right or bottom edge.
    rect->pivot = anchor;
    object->AddComponent<engine::Image>(Color{0.1f, 0.1f, 0.12f, 0.75f});
    object->AddComponent<engine::Button>()->onClick.Subscribe(std::move(onClick));
    VastWidgets::Text(object, text, 30);
    return object;
}

// "HH:MM:SS(.mmm)" or "n%" of `duration`; none when out of form.
std::optional<double> Offset(const std::string& text, double duration) {
    if (text.ends_with('%')) {
        try {
            std::size_t used = 0;
            const double share = std::stod(text.substr(0, text.size() - 1), &used);
            // stod stops at the first character it cannot read, so `used` must cover all the text
            // before the sign: "12x%" is refused. "25%" of a 30-second video gives 7.5.
            if (used != text.size() - 1 || share < 0 || share > 100) return std::nullopt;
            return share / 100 * duration;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return ParseVastTime(text);
}

}  // namespace

VastVideoPanel* VastVideoPanel::Build(GameObject* root, std::shared_ptr<VastCreative> creative, bool soundOn,
                                      std::function<void()> close, std::function<void()> ended) {
    auto* panel = root->AddComponent<VastVideoPanel>();
    panel->creative = std::move(creative);
    panel->close = std::move(close);
    panel->ended = std::move(ended);
    panel->BuildWidgets(soundOn);
    return panel;
}

void VastVideoPanel::BuildWidgets(bool soundOn) {
    GameObject* root = gameObject();
    // The backdrop takes every press, so nothing under the ad reacts while it is up.
    root->AddComponent<engine::Image>(Color::Black());

    GameObject* video = VastWidgets::Box(root, "Video");
    video->GetComponent<RectTransform>()->SetStretched();
    picture = video->AddComponent<engine::Image>(Color::Black());
    picture->aspect = engine::AspectHandling::Preserve;
    video->AddComponent<engine::Button>()->onClick.Subscribe([this] { Click(); });
    player = video->AddComponent<engine::VideoPlayer>();
    player->SetUrl(creative->mediaPath.string());
    player->SetAudioOutputMode(engine::VideoAudioOutput::Direct);
    player->SetControlledAudioTrackCount(1);
    muted = !soundOn;
    player->SetDirectAudioVolume(muted ? 0.0f : 1.0f);
    // Subscribed before Prepare, so that no event of the player goes unheard.
    player->prepareCompleted.Subscribe([this](engine::VideoPlayer*) { OnPrepared(); });
    player->loopPointReached.Subscribe([this](engine::VideoPlayer*) { OnEnded(); });
    player->errorReceived.Subscribe([this](engine::VideoPlayer*, const std::string& reason) { OnError(reason); });

    GameObject* mark = VastWidgets::Box(root, "AdMark");
    auto* rect = mark->GetComponent<RectTransform>();
    rect->SetFixed({0, 0}, {64, 40}, {16, 16});
    rect->pivot = {0, 0};
    mark->AddComponent<engine::Image>(VastWidgets::Hex("#F2C94C"))->raycastTarget = false;
    VastWidgets::Text(mark, "Ad", 26)->color = Color::Black();

    GameObject* sound = CornerButton(root, "Sound", muted ? "Sound off" : "Sound on", {0, 1}, {180, 56}, {16, -16},
                                     [this] { ToggleSound(); });
    soundLabel = sound->GetComponentInChildren<engine::Label>(engine::Inactive::Include);
    skipButton = CornerButton(root, "Skip", "Skip", {1, 1}, {160, 64}, {-16, -16}, [this] { Skip(); });
    skipButton->SetActive(false);
    closeButton = CornerButton(root, "Close", "X", {1, 0}, {96, 96}, {-24, 24}, [this] { CloseAd(); });
    closeButton->SetActive(false);

    // Play does not wait for OnPrepared; duration stays 0 until that runs, and FireDue and
    // SkipTime hold back meanwhile.
    player->Prepare();
    player->Play();
}

std::optional<double> VastVideoPanel::SkipTime() const {
    // Even an absolute offset needs a known duration, so no skip button comes up before OnPrepared
    // has found one.
    if (creative->skipOffset.empty() || duration <= 0) return std::nullopt;
    return Offset(creative->skipOffset, duration);
}

void VastVideoPanel::OnPrepared() {
    const float rate = player->FrameRate();
    // 900 frames at 30 per second give 30 seconds. Without a frame rate the length stated in the
    // creative counts, and 0 stands for unknown.
    duration = rate > 0 ? static_cast<double>(player->FrameCount()) / rate : creative->duration.value_or(0);
}

void VastVideoPanel::LateUpdate() {
    const engine::TexturePtr current = player ? player->CurrentPicture() : nullptr;
    if (current == shown) return;
    shown = current;
    if (!current || current->Empty()) return;
    picture->sprite = engine::Sprite::Whole(current);
    picture->color = Color::White();
    if (!started) OnFirstFrame();
}

void VastVideoPanel::OnFirstFrame() {
    started = true;
    FireOnce("impression", "impression", creative->impressions);
    FireOnce("creativeView", "creativeView", creative->UrlsOf("creativeView"));
    FireOnce("start", "start", creative->UrlsOf("start"));
}

void VastVideoPanel::Update() {
    if (!started || completed || closed) return;
    const double played = player->Time();
    FireDue(played);
    if (const auto skipAt = SkipTime(); skipAt && played >= *skipAt && !skipButton->activeSelf()) {
        skipButton->SetActive(true);
    }
}

// Catches up with everything due by `played`, so a jump loses no event: in a 30-second video a
// step from 7 to 16 seconds fires firstQuartile (7.5) and midpoint (15) in one call. FireOnce
// drops what went out earlier. With an unknown duration nothing fires, progress offsets in seconds
// included.
void VastVideoPanel::FireDue(double played) {
    if (duration <= 0) return;
    for (int i = 0; i < 3; ++i) {
        if (played >= QUARTILES[i] * duration)
            FireOnce(QUARTILE_EVENTS[i], QUARTILE_EVENTS[i], creative->UrlsOf(QUARTILE_EVENTS[i]));
    }
    for (std::size_t i = 0; i < creative->tracking.size(); ++i) {
        const VastTracking& tracking = creative->tracking[i];
        if (tracking.event != "progress") continue;
        // A share of the duration wins over an offset in seconds; with neither, the entry never
        // fires.
        const std::optional<double> at =
            tracking.offsetShare ? std::optional<double>(*tracking.offsetShare * duration) : tracking.offsetSeconds;
        // The index in the key, as in "progress@2", lets several progress entries fire once each
        // under the same event name.
        if (at && played >= *at) FireOnce("progress@" + std::to_string(i), "progress", {tracking.url});
    }
}

void VastVideoPanel::OnEnded() {
    if (completed || closed) return;
    // Whatever the last frames skipped over is due now, before the end.
    FireDue(duration);
    completed = true;
    FireOnce("complete", "complete", creative->UrlsOf("complete"));
    skipButton->SetActive(false);
    closeButton->SetActive(true);
    if (ended) ended();
}

void VastVideoPanel::OnError(const std::string& reason) {
    if (closed) return;
    engine::Log::Info("[vast] the creative does not play: " + reason);
    // Fired directly because this beacon carries an error code, which Fire has no parameter for;
    // the set still limits it to one.
    if (fired.insert("error").second) {
        VastBeacons::Fire("error", creative->errors, creative->macros, creative->context,
                          Code(VastError::MediaDisplay));
    }
    CloseAd();
}

void VastVideoPanel::Skip() {
    if (closed || completed) return;
    FireOnce("skip", "skip", creative->UrlsOf("skip"));
    CloseAd();
}

void VastVideoPanel::CloseAd() {
    if (closed) return;
    // Set first, so that OnDestroy does not report the close again should the callback below take
    // the panel away.
    closed = true;
    FireOnce("close", "close", CloseUrls());
    player->Stop();
    if (close) close();
}

void VastVideoPanel::Click() {
    // gateOpen keeps a second tap from asking again while the question is up.
    if (closed || gateOpen || creative->clickThrough.empty() || !started) return;
    // Counted at the tap, whatever the gate answers.
    Fire("click", creative->clickTracking);
    // A tap after the end still opens the gate, but then there is no playback to pause or resume.
    const bool wasPlaying = !completed;
    if (wasPlaying) {
        player->Pause();
        Fire("pause", creative->UrlsOf("pause"));
    }
    gateOpen = true;
    VastGate::Ask(gameObject(), [this, wasPlaying](bool passed) {
        gateOpen = false;
        // The link goes through the platform, which applies the app's link policy.
        if (passed) engine::Application::OpenURL(creative->clickThrough);
        if (wasPlaying && !closed) {
            player->Play();
            Fire("resume", creative->UrlsOf("resume"));
        }
    });
}

void VastVideoPanel::ToggleSound() {
    muted = !muted;
    player->SetDirectAudioVolume(muted ? 0.0f : 1.0f);
    soundLabel->text = muted ? "Sound off" : "Sound on";
    Fire(muted ? "mute" : "unmute", creative->UrlsOf(muted ? "mute" : "unmute"));
}

bool VastVideoPanel::IsSkipShown() const { return skipButton && skipButton->activeSelf(); }
bool VastVideoPanel::IsCloseShown() const { return closeButton && closeButton->activeSelf(); }

void VastVideoPanel::OnApplicationPause(bool paused) {
    // While the gate is open, Click has already fired pause and its callback will fire resume, so
    // the app's own switch must not add a second pair.
    if (!started || completed || closed || gateOpen) return;
    Fire(paused ? "pause" : "resume", creative->UrlsOf(paused ? "pause" : "resume"));
}

void VastVideoPanel::OnDestroy() {
    // Taken away from outside (the SDK closed it): the ad was closed all the same.
    if (!closed && started) {
        closed = true;
        FireOnce("close", "close", CloseUrls());
    }
}

std::vector<std::string> VastVideoPanel::CloseUrls() const {
    // "close" of VAST 2 and 3, "closeLinear" of VAST 4: both mean this close.
    std::vector<std::string> urls = creative->UrlsOf("close");
    const std::vector<std::string> linear = creative->UrlsOf("closeLinear");
    urls.insert(urls.end(), linear.begin(), linear.end());
    return urls;
}

void VastVideoPanel::FireOnce(const std::string& key, const std::string& event, const std::vector<std::string>& urls) {
    if (!fired.insert(key).second) return;
    Fire(event, urls);
}

// Has no once-only check: click, pause, resume, mute and unmute may repeat, so their handlers call
// this directly.
void VastVideoPanel::Fire(const std::string& event, const std::vector<std::string>& urls) {
    VastBeacons::Fire(event, urls, creative->macros, creative->context);
}

}  // namespace kesto::sdk::vast
