#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/Texture.h"
#include "sdk/vast/VastCreative.h"

namespace kesto::engine {
class GameObject;
class Image;
class Label;
class VideoPlayer;
}  // namespace kesto::engine

namespace kesto::sdk::vast {

// A linear VAST creative playing full-screen: the video (a tap on it is the click-through, behind
// the ad's grown-up gate), a small "Ad" mark, a sound button, the skip button from the
// creative's skipoffset ("Skip") and the close button once the video has ended ("Close"). It
// fires the tracking by the played time, each event once and in order: impression and
// creativeView at the first frame, then start, firstQuartile, midpoint, thirdQuartile, complete,
// and the progress offsets; pause and resume (the app to the background and back, the gate),
// mute and unmute, skip, close, and error when the video does not play. UI thread.
class VastVideoPanel : public engine::Component {
public:
    // Builds the panel on `root` (a full-screen object) and starts the video, with sound unless
    // `soundOn` is false. `close` takes the panel away (after "close" was fired); `ended` runs
    // when the video has played to its end.
    static VastVideoPanel* Build(engine::GameObject* root, std::shared_ptr<VastCreative> creative, bool soundOn,
                                 std::function<void()> close, std::function<void()> ended);

    // What the buttons do.
    void Skip();
    void CloseAd();
    void Click();
    void ToggleSound();

    bool IsSkipShown() const;
    bool IsCloseShown() const;
    bool IsMuted() const { return muted; }

    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void BuildWidgets(bool soundOn);
    void OnPrepared();
    void OnFirstFrame();
    void OnEnded();
    void OnError(const std::string& reason);
    void FireDue(double played);
    // Fires `event` once per `key` (the event name unless a progress offset).
    void FireOnce(const std::string& key, const std::string& event, const std::vector<std::string>& urls);
    void Fire(const std::string& event, const std::vector<std::string>& urls);
    std::optional<double> SkipTime() const;

    std::shared_ptr<VastCreative> creative;
    std::function<void()> close;
    std::function<void()> ended;
    engine::VideoPlayer* player = nullptr;
    engine::Image* picture = nullptr;
    engine::GameObject* skipButton = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::Label* soundLabel = nullptr;
    engine::TexturePtr shown;
    std::set<std::string> fired;
    double duration = 0;
    bool started = false;
    bool completed = false;
    bool closed = false;
    bool muted = false;
    bool gateOpen = false;
};

}  // namespace kesto::sdk::vast
