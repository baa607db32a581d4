#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Trace.h"
#include "player/IPlaybackGate.h"
#include "screentime/Bedtime.h"
#include "screentime/DailyCount.h"

namespace kesto {
class IPlayer;
class VideoSceneUIManager;
namespace engine {
class GameObject;
class Label;
class VideoPlayer;
}  // namespace engine
}  // namespace kesto

namespace kesto::screentime {

class RestScreen;

// Screen time in the catalogue scene: counts the video time that actually plays against the
// day's limit, keeps the count in the preference store as it grows, and ends gently when the
// time is used up or bedtime begins. The video playing then plays to its end (at most
// LAST_VIDEO_SECONDS more, then it fades out), nothing new starts, and the rest screen comes
// up; it goes when neither holds any more (a new day, the morning, more time from a grown-up,
// changed settings). It answers the catalogue's and push's questions as their IPlaybackGate.
// UI thread.
class ScreenTime : public engine::Component, public IPlaybackGate {
public:
    static constexpr double SAVE_EVERY_SECONDS = 10;
    static constexpr double LAST_VIDEO_SECONDS = 5 * 60;
    static constexpr double FADE_OUT_SECONDS = 2;
    static constexpr double NOTICE_BEFORE_SECONDS = 5 * 60;
    static constexpr double NOTICE_SHOWN_SECONDS = 8;
    static constexpr int EXTENSION_MINUTES = 15;
    static constexpr double SETTINGS_READ_SECONDS = 1;

    // Why the app rests.
    enum class Reason { None, Limit, Bedtime };

    // Set in the scene.
    VideoSceneUIManager* playerScreen = nullptr;
    engine::GameObject* playerObject = nullptr;
    RestScreen* restScreen = nullptr;
    engine::GameObject* notice = nullptr;
    engine::Label* noticeText = nullptr;

    // Installs this as the playback gate and reads the settings and the day's count.
    void Awake() override;
    // Listens for the end of videos and looks at once whether the app must rest (bedtime at
    // start, a limit used up earlier today).
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // IPlaybackGate
    bool MayStartVideo() override;
    bool MayOpenLink() override;

    // A grown-up's "15 more minutes": the day's limit grows by that much from now, and bedtime
    // waits that long.
    void Extend();
    // Today's played time becomes `seconds`, as if that much had played earlier today (the
    // scenario command `screentime today`).
    void SetToday(double seconds);

    double TodaySeconds() const { return count.Seconds(); }
    bool IsResting() const { return state == State::Resting; }

    // The one in the scene, absent while there is none.
    static ScreenTime* Current() { return current; }
    // `screentime today SECONDS`.
    static void RegisterScenarioCommand();

private:
    enum class State { Free, Finishing, Fading, Resting };
    using Clock = std::chrono::system_clock;

    void ReadSettings();
    Reason Due(Clock::time_point now) const;
    double AllowanceSeconds() const;
    void CountPlayedTime();
    bool VideoPlaying() const;
    bool PlayerOpen() const;
    void CheckNotice();
    void HideNotice();
    void FollowBedtime(Clock::time_point now);
    void Act(Reason reason);
    void Finish(Reason reason);
    void StepFade();
    void OnVideoEnd();
    void Rest(Reason reason);
    void EndRest();
    void SetVideoVolume(float volume);
    void Save();
    void OnNewDay();

    static void Emit(const char* op);
    static void Emit(const char* op, engine::Trace::Json fields);
    static const char* ReasonName(Reason reason);

    inline static ScreenTime* current = nullptr;

    IPlayer* player = nullptr;
    engine::VideoPlayer* videoPlayer = nullptr;
    DailyCount count;
    int dailyMinutes = 0;
    std::optional<Bedtime> bedtime;
    std::optional<Clock::time_point> bedtimeHeldUntil;
    bool inBedtime = false;
    bool checkedBedtime = false;

    State state = State::Free;
    Reason reason = Reason::None;
    // Frame time since the day's time ran out during a video, and of its fade-out.
    double finishingSeconds = 0;
    double fadeSeconds = 0;
    double unsavedSeconds = 0;
    bool wasPlaying = false;
    // The allowance the notice was shown for, so it shows once for each.
    double noticedAllowance = -1;
    bool paused = false;
};

}  // namespace kesto::screentime
