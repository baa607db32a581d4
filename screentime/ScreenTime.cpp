/*
 * Counts played video time frame by frame and decides when the app rests. Update follows the date,
 * then bedtime, then adds the played time and checks the notice, and last lets Act move the state
 * by what Due says, so the decision rests on this frame's values. A playing video leads from Free
 * through Finishing, and if it runs too long Fading, to Resting; with none playing, Free goes
 * straight to Resting. The player's end callback cuts the middle states short, and the gate
 * methods answer from the same state.
 */
#include "screentime/ScreenTime.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "config/ManagerLocator.h"
#include "config/PreferenceKeys.h"
#include "engagement/BackGroundMusic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Scenario.h"
#include "engine/store/Preferences.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Label.h"
#include "player/IPlayer.h"
#include "player/VideoSceneUIManager.h"
#include "screentime/LocalTime.h"
#include "screentime/RestScreen.h"
#include "screentime/ScreenTimeSettings.h"
#include "storage/DateUtils.h"
#include "storage/UserSetting.h"

namespace kesto::screentime {

using engine::Log;
using engine::Preferences;
using engine::Trace;

namespace {

int Whole(double seconds) { return static_cast<int>(std::floor(seconds)); }

}  // namespace

void ScreenTime::Awake() {
    current = this;
    // The lambda reads `current` when it is called, so a call after OnDestroy gives null instead
    // of the destroyed component.
    ManagerLocator<IPlaybackGate>::Provide([] { return static_cast<IPlaybackGate*>(current); });
    ScreenTimeSettings::CheckOperatorDefaults();
    count = DailyCount::Load(LocalTime::Date(DateUtils::UtcNow()));
    ReadSettings();
    // Reading again at an interval is how a changed limit or bedtime gets here; nothing in this
    // class is told of a change.
    InvokeRepeating([this] { ReadSettings(); }, SETTINGS_READ_SECONDS, SETTINGS_READ_SECONDS);
}

void ScreenTime::Start() {
    player = playerObject ? playerObject->GetComponent<IPlayer>() : nullptr;
    videoPlayer = playerObject ? playerObject->GetComponent<engine::VideoPlayer>() : nullptr;
    if (!player || !videoPlayer) Log::Error("[screentime] no player to watch: nothing is counted");
    auto life = Life();
    if (player) {
        // The player keeps this callback and may call it after this component is gone, hence the
        // life check.
        player->SetMediaEndReached([this, life] {
            if (life->Alive()) OnVideoEnd();
        });
    }
}

void ScreenTime::OnDestroy() {
    Save();
    // A newer instance may have put itself in `current` in its Awake; it must not be cleared then.
    if (current == this) current = nullptr;
}

void ScreenTime::ReadSettings() {
    dailyMinutes = ScreenTimeSettings::DailyMinutes();
    bedtime = ScreenTimeSettings::GetBedtime();
    bedtimeHeldUntil = engine::WallClock::Parse(Preferences::GetString(PreferenceKeys::BEDTIME_HELD_UNTIL, ""));
}

// 30 minutes with 15 extra give 2700. The result is a limit only while dailyMinutes is above 0,
// which Due and CheckNotice test first.
double ScreenTime::AllowanceSeconds() const { return (dailyMinutes + count.ExtraMinutes()) * 60.0; }

// Bedtime comes before the limit when both hold. A hold suspends bedtime alone, so a used-up limit
// still rests the app during it.
ScreenTime::Reason ScreenTime::Due(Clock::time_point now) const {
    const bool held = bedtimeHeldUntil && now < *bedtimeHeldUntil;
    if (inBedtime && !held) return Reason::Bedtime;
    if (dailyMinutes > 0 && count.Seconds() >= AllowanceSeconds()) return Reason::Limit;
    return Reason::None;
}

void ScreenTime::Update() {
    const auto now = DateUtils::UtcNow();
    if (count.Follow(LocalTime::Date(now))) OnNewDay();
    FollowBedtime(now);
    CountPlayedTime();
    CheckNotice();
    Act(Due(now));
}

void ScreenTime::OnNewDay() {
    // Forgets the allowance already noticed: a 30-minute limit gives 1800 on both days, and the
    // notice would otherwise stay away on the second.
    noticedAllowance = -1;
    Emit("day", {{"date", count.Day()}});
    Save();
}

void ScreenTime::FollowBedtime(Clock::time_point now) {
    const bool nowInBedtime = bedtime && bedtime->Contains(LocalTime::MinuteOfDay(now));
    if (checkedBedtime && nowInBedtime == inBedtime) return;
    const bool first = !checkedBedtime;
    checkedBedtime = true;
    inBedtime = nowInBedtime;
    // At start only a bedtime that holds is news.
    if (first && !inBedtime) return;
    Trace::Json fields = {{"active", inBedtime}};
    // The change may come from the bedtime being switched off, and then there are no times to
    // report.
    if (bedtime) {
        fields["from"] = Bedtime::FormatClock(bedtime->from);
        fields["to"] = Bedtime::FormatClock(bedtime->to);
    }
    Emit("bedtime", fields);
}

// `paused` is the app's own pause, set in OnApplicationPause, not the video's.
bool ScreenTime::VideoPlaying() const { return videoPlayer && videoPlayer->IsPlaying() && !paused; }

bool ScreenTime::PlayerOpen() const { return playerScreen && playerScreen->IsVideoPlayerOpened(); }

// Only the time a video actually plays counts: not a paused video, not the app in the
// background, not an ad (the video is stopped while one shows), not the catalogue.
void ScreenTime::CountPlayedTime() {
    const bool playing = VideoPlaying();
    if (playing) {
        const double before = count.Seconds();
        const double delta = engine::Time::UnscaledDeltaTime();
        count.Add(delta);
        unsavedSeconds += delta;
        // Reports each full minute as it is crossed: from 59.9 to 60.1 the whole minutes go from 0
        // to 1.
        if (Whole(before / 60) < Whole(count.Seconds() / 60)) Emit("counted", {{"today", Whole(count.Seconds())}});
        if (unsavedSeconds >= SAVE_EVERY_SECONDS) Save();
    } else if (wasPlaying) {
        // The first frame without playback writes the seconds gathered since the last periodic
        // save.
        Save();
    }
    wasPlaying = playing;
}

void ScreenTime::CheckNotice() {
    if (dailyMinutes == 0 || state != State::Free || !VideoPlaying()) return;
    const double allowance = AllowanceSeconds();
    const double remaining = allowance - count.Seconds();
    // Comparing doubles exactly works here because the same whole minutes give the same product.
    // An extension changes the allowance, so the notice can show again.
    if (remaining <= 0 || remaining > NOTICE_BEFORE_SECONDS || noticedAllowance == allowance) return;
    noticedAllowance = allowance;
    // Rounded up: 250 s left reads "5 minutes left", 60 s "1 minute left".
    const int minutes = static_cast<int>(std::ceil(remaining / 60));
    if (noticeText) noticeText->text = std::to_string(minutes) + (minutes == 1 ? " minute left" : " minutes left");
    if (notice) notice->SetActive(true);
    Emit("notice", {{"remaining", std::lround(remaining)}});
    Invoke([this] { HideNotice(); }, NOTICE_SHOWN_SECONDS);
}

void ScreenTime::HideNotice() {
    if (notice) notice->SetActive(false);
}

void ScreenTime::Act(Reason due) {
    switch (state) {
        case State::Free:
            if (due != Reason::None) Finish(due);
            break;
        case State::Finishing:
            if (due == Reason::None) {
                // More time or a new day came during the last video. The rest screen is not up
                // yet, so there is nothing to undo.
                state = State::Free;
            } else if (!PlayerOpen()) {
                Rest(due);
            } else {
                // The reason can change while the video runs on: if bedtime begins after the limit
                // was reached, the rest says good night.
                reason = due;
                finishingSeconds += engine::Time::UnscaledDeltaTime();
                if (finishingSeconds >= LAST_VIDEO_SECONDS) {
                    state = State::Fading;
                    fadeSeconds = 0;
                    Emit("fade");
                }
            }
            break;
        // A fade does not look at `due`. Once begun it ends in Rest, and the Resting case ends
        // that rest on a later frame if nothing is due any more.
        case State::Fading: StepFade(); break;
        case State::Resting:
            if (due == Reason::None) {
                EndRest();
            } else if (due != reason) {
                reason = due;
                restScreen->Show(due == Reason::Bedtime ? RestKind::GoodNight : RestKind::TimeToRest);
                Emit("rest", {{"shown", true}, {"reason", ReasonName(due)}});
            }
            break;
    }
}

// The time ran out: a video that plays goes on to its end; with none playing (the catalogue, a
// paused or ended video) the app rests at once.
void ScreenTime::Finish(Reason due) {
    reason = due;
    if (due == Reason::Limit) {
        Emit("limit", {{"today", Whole(count.Seconds())}, {"allowance", Whole(AllowanceSeconds())}});
    }
    HideNotice();
    Save();
    if (PlayerOpen() && VideoPlaying()) {
        state = State::Finishing;
        // An earlier last video may have been released back to Free with part of its time counted.
        finishingSeconds = 0;
    } else {
        Rest(due);
    }
}

void ScreenTime::StepFade() {
    fadeSeconds += engine::Time::UnscaledDeltaTime();
    // With 0.5 s of the 2 s gone the screen stands at 0.25 and the sound at 0.75.
    const float shown = static_cast<float>(std::min(1.0, fadeSeconds / FADE_OUT_SECONDS));
    if (restScreen) restScreen->ShowFading(shown);
    SetVideoVolume(1 - shown);
    // Closing the player ends the fade early, since there is no video left to fade.
    if (shown >= 1 || !PlayerOpen()) Rest(reason);
}

void ScreenTime::OnVideoEnd() {
    // In Free a video's end means nothing here, and in Resting the rest has already begun.
    if (state == State::Finishing || state == State::Fading) Rest(reason);
}

void ScreenTime::Rest(Reason due) {
    // Set before the player is hidden, so that a video end reported during the hiding is ignored
    // by OnVideoEnd.
    state = State::Resting;
    reason = due;
    HideNotice();
    if (PlayerOpen()) playerScreen->HideVideoPlayer();
    // StepFade turned this player down; without the reset the videos after the rest would stay
    // quiet.
    SetVideoVolume(1);
    // The rest screen is quiet: one soft sound, and the music waits.
    if (auto* music = BackGroundMusic::instance()) music->PauseBackGroundMusic();
    if (restScreen) restScreen->Show(due == Reason::Bedtime ? RestKind::GoodNight : RestKind::TimeToRest);
    Emit("rest", {{"shown", true}, {"reason", ReasonName(due)}});
    Save();
}

void ScreenTime::EndRest() {
    state = State::Free;
    reason = Reason::None;
    if (restScreen) restScreen->Hide();
    // The music setting is asked at the end of the rest, so music switched off in the meantime
    // stays off.
    if (ManagerLocator<UserSetting>::Get().GetBGMusicVal()) {
        if (auto* music = BackGroundMusic::instance()) music->ResumeBackGroundMusic();
    }
    Emit("rest", {{"shown", false}});
}

void ScreenTime::SetVideoVolume(float volume) {
    if (videoPlayer) videoPlayer->SetDirectAudioVolume(volume);
}

// Due is asked as well because the state moves only with Update: a limit just lowered by
// ReadSettings can already hold while the state is still Free.
bool ScreenTime::MayStartVideo() { return state == State::Free && Due(DateUtils::UtcNow()) == Reason::None; }

// Links stay open in Finishing, while the last video plays on.
bool ScreenTime::MayOpenLink() { return state != State::Resting && state != State::Fading; }

// Changes only the allowance and the hold, not the state. The next Update finds nothing due, and
// Act then ends the rest.
void ScreenTime::Extend() {
    const auto now = DateUtils::UtcNow();
    if (dailyMinutes > 0) {
        // From now: time played beyond the limit (the last video's end) is not taken off the 15.
        const double over = std::max(0.0, count.Seconds() - AllowanceSeconds());
        // Rounding up keeps at least the full 15 minutes: 1890 s played against 1800 is 90 s over,
        // so 17 minutes are added and 930 s remain.
        count.Extend(EXTENSION_MINUTES + static_cast<int>(std::ceil(over / 60)));
    }
    if (inBedtime) {
        const auto until = now + std::chrono::minutes(EXTENSION_MINUTES);
        // Stored as well as kept in memory, because ReadSettings replaces the member from the
        // store at its next run.
        Preferences::SetString(PreferenceKeys::BEDTIME_HELD_UNTIL, engine::WallClock::Format(until));
        bedtimeHeldUntil = until;
    }
    Save();
    Emit("extended", {{"minutes", EXTENSION_MINUTES}, {"allowance", Whole(AllowanceSeconds())}});
}

void ScreenTime::SetToday(double seconds) {
    count.Set(seconds);
    Save();
}

void ScreenTime::OnApplicationPause(bool pausedNow) {
    paused = pausedNow;
    // The system may end an app in the background without another call, so the count is written
    // now.
    if (pausedNow) Save();
}

void ScreenTime::OnApplicationQuit() { Save(); }

void ScreenTime::Save() {
    count.Save();
    unsavedSeconds = 0;
}

void ScreenTime::Emit(const char* op) { Emit(op, Trace::Json::object()); }

void ScreenTime::Emit(const char* op, Trace::Json fields) {
    Trace::Emit([&] {
        Trace::Json event = {{"ev", "screentime"}, {"op", op}};
        // Fields are merged last, so one named "ev" or "op" would replace the value above.
        event.update(fields);
        return event;
    });
}

const char* ScreenTime::ReasonName(Reason due) {
    switch (due) {
        case Reason::Limit: return "limit";
        case Reason::Bedtime: return "bedtime";
        case Reason::None: break;
    }
    return "none";
}

void ScreenTime::RegisterScenarioCommand() {
    engine::Scenario::RegisterCommand(
        "screentime",
        [](const std::vector<std::string>& a) {
            const auto seconds = a.size() == 2 && a[0] == "today" ? engine::Scenario::ParseNumber(a[1]) : std::nullopt;
            return engine::Scenario::CheckUsage(seconds && *seconds >= 0, "screentime today SECONDS");
        },
        [](const engine::Scenario::Command& c) {
            // Dereferencing relies on the usage check above having accepted the number.
            const double seconds = *engine::Scenario::ParseNumber(c.args[1]);
            if (auto* screenTime = Current()) {
                screenTime->SetToday(seconds);
            } else {
                // With no component alive the store is changed directly, and the next Awake loads
                // the count from it.
                auto stored = DailyCount::Load(LocalTime::Date(DateUtils::UtcNow()));
                stored.Set(seconds);
                stored.Save();
            }
            return engine::Result<>();
        });
}

}  // namespace kesto::screentime
