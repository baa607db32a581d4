/*
 * Keeps the settings page in step with UserSetting and cycles promoted apps while it is open. Show
 * paints the switches from the stored values, refreshes the screen-time panel and starts the
 * promotion timer; Close stops it. A flipped switch calls its handler, which repaints it and
 * stores the new value at once, so there is no separate saving step. The promotion methods share a
 * list, an index and a link that always move together in NextPromo, so that a click opens the app
 * on show.
 */
#include "grownups/SettingsDialog.h"

#include <filesystem>

#include "catalogue/FileUtils.h"
#include "catalogue/IDownloadService.h"
#include "config/ManagerLocator.h"
#include "config/OperatorConfig.h"
#include "config/SceneDelegates.h"
#include "config/analytics/AnalyticsConst.h"
#include "dialogs/Dialogs.h"
#include "dialogs/InAppReview.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/store/Files.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "grownups/ScreenTimePanel.h"
#include "promo/PromoApps.h"
#include "storage/UserSetting.h"

namespace kesto::ui::dialogs {

using analytics::AnalyticsConst;
using engine::Application;
using engine::Log;

namespace {

const char* Word(bool value) { return value ? "True" : "False"; }

void LogClick(const char* event) { ManagerLocator<AnalyticsScript>::Get().LogEvent(event, "1", ""); }

UserSetting& Settings() { return ManagerLocator<UserSetting>::Get(); }

}  // namespace

Dialogs* SettingsDialog::DialogManager() {
    // Looked up on first use and then kept; a lookup that finds nothing is tried again at the next
    // call.
    if (!_dialogs) _dialogs = ManagerLocator<Dialogs>::Find();
    return _dialogs;
}

void SettingsDialog::Show() {
    const bool music = Settings().GetBGMusicVal();
    const bool sounds = Settings().GetSoundsVal();
    const bool autoplay = Settings().GetAutoPlayVal();
    Log::Error(std::string(Word(music)) + "+" + Word(sounds) + "=" + Word(autoplay));
    // ToggleState paints only the track and knob; the switch's own on/off value is set separately
    // by ShowSwitch below.
    ToggleState(music, t_bgmusic_bg, t_bgmusic_c, t_bgmusic);
    ToggleState(sounds, t_music_bg, t_music_c, t_music);
    ToggleState(autoplay, t_autoplay_bg, t_autoplay_c, t_autoplay);
    ShowSwitch(t_bgmusic, music);
    ShowSwitch(t_music, sounds);
    ShowSwitch(t_autoplay, autoplay);
    if (screenTimePanel) screenTimePanel->Refresh();
    // Fetched before InitPromo, because NextPromo triggers the animation through it. Without a
    // promotion image it stays null and NextPromo skips the animation.
    _promoAnim = promo ? promo->gameObject()->GetComponent<engine::Animator>() : nullptr;
    ShowVersion();
    DialogBase::Show();
    InitPromo();
}

void SettingsDialog::Close() {
    DialogBase::Close();
    // The timer's callback uses this dialog and would go on changing the promotion after the
    // close.
    CancelInvoke(_promoTimer);
    _promoTimer = 0;
}

void SettingsDialog::OnDisable() { ShowSettings(); }

void SettingsDialog::ShowSwitch(engine::Toggle* toggle, bool state) {
    if (toggle) toggle->SetIsOn(state, engine::ChangeNotice::Silent);
}

void SettingsDialog::ShowSettings() { SelectTab(Tab::Settings); }

void SettingsDialog::ShowOthers() { SelectTab(Tab::Others); }

void SettingsDialog::ShowScreenTime() { SelectTab(Tab::ScreenTime); }

void SettingsDialog::SelectTab(Tab tab) {
    // Runs once for each tab, so selecting one also resets the other two and exactly one is
    // painted as selected. A label, background or panel that the scene leaves unset is skipped.
    const auto paint = [&](Tab which, engine::Label* label, engine::Image* background, engine::GameObject* panel) {
        const bool selected = which == tab;
        if (label) label->color = selected ? label_active_color : label_inactive_color;
        if (background) background->color = selected ? label_active_bg_color : label_inactive_bg_color;
        if (panel) panel->SetActive(selected);
    };
    paint(Tab::Settings, settings_label, settings_bg, settings_panel);
    paint(Tab::Others, others_label, others_bg, others_panel);
    paint(Tab::ScreenTime, screen_time_label, screen_time_bg, screen_time_panel);
}

void SettingsDialog::ToggleState(bool state, engine::Image* bg, engine::Image* check, engine::Toggle* /*toggle*/) {
    bg->color = state ? check_color : uncheck_color;
    // Only the horizontal pivot changes, 0.94 for on and 0.06 for off; 0.5 keeps the knob centred
    // vertically. The track and the knob must both be set, and the knob's object needs a
    // RectTransform.
    check->gameObject()->GetComponent<engine::RectTransform>()->pivot = {
        state ? TOGGLE_ON_ANCHOR_X : TOGGLE_OFF_ANCHOR_X, 0.5f};
}

void SettingsDialog::ToggleBackgroundMusic(engine::Toggle& toggleRef) {
    // The switch has already flipped when this runs, so IsOn is the new value, to be painted and
    // stored as it is.
    ToggleState(toggleRef.IsOn(), t_bgmusic_bg, t_bgmusic_c, &toggleRef);
    Settings().SetBGMusicVal(toggleRef.IsOn());
    LogClick(AnalyticsConst::MUSIC_CLICK);
}

void SettingsDialog::ToggleMusic(engine::Toggle& toggleRef) {
    ToggleState(toggleRef.IsOn(), t_music_bg, t_music_c, &toggleRef);
    Settings().SetSoundsVal(toggleRef.IsOn());
    LogClick(AnalyticsConst::SOUND_CLICKED);
}

void SettingsDialog::ToggleAutoplay(engine::Toggle& toggleRef) {
    ToggleState(toggleRef.IsOn(), t_autoplay_bg, t_autoplay_c, &toggleRef);
    // Unlike the other two switches, this one logs no analytics event.
    Settings().SetAutoPlayVal(toggleRef.IsOn());
}

void SettingsDialog::ClickDeleteAllVideos() {
    DialogManager()->ShowGenericDialogDirect(
        "Delete?", "Are you sure you want to delete all videos?",
        {misc::LabelledAction("Delete", [this] { DeleteAllVideos(); }), misc::LabelledAction("Cancel")}, false);
}

void SettingsDialog::DeleteAllVideos() {
    // A download still running would store its video after the deletion, and the new scene
    // would show it as missing while it is there: every download stops first, and a video
    // already being committed is let finish so that the deletion takes it too.
    ManagerLocator<IDownloadService>::Get().CancelAll();
    engine::Files::FinishBackgroundWrites();
    const auto separator = std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
    FileUtils::DeleteFolder(Application::PersistentDataPath() + separator + FileUtils::VIDEO_FOLDER);
    // Loaded last, so that the fresh scene looks at the storage after the folder has been deleted.
    engine::SceneManager::LoadScene(SceneDelegates::MAIN_SCENE);
}

void SettingsDialog::AskForFeedback() {
    Close();
    DialogManager()->ShowDialogDirect(Dialogs::DialogType::Feedback);
}

void SettingsDialog::ClickRateUs() { StartRoutine(InAppReview::ShowInAppRatus(reviewManager)); }

void SettingsDialog::RateUs() { Application::OpenURL(OperatorConfig::Current().StoreLink()); }

void SettingsDialog::ClickUrl(const std::string& url) {
    Application::OpenURL(url);
    LogClick(AnalyticsConst::PRIVACY_CLICKED);
    Log::Error("Privacy clicked");
}

void SettingsDialog::ShowVersion() { version_label->text = "v " + Application::Version(); }

// The catalogue's current list is the one the master keeps: both follow every promoLoaded.
void SettingsDialog::InitPromo() {
    auto* catalogue = ManagerLocator<promo::PromoApps>::Find();
    // This list serves NextPromo until InitPromo runs again at the next Show.
    _promoApps = catalogue ? catalogue->apps() : promo::PromoAppList{};
    const auto count = static_cast<std::int32_t>(_promoApps.size());
    // The index survives between openings, so the list may have become shorter: index 4 with three
    // apps starts again at 0.
    if (_currentPromoIndex >= count) _currentPromoIndex = 0;
    if (_promoApps.empty()) return;
    _promoUrl = _promoApps[static_cast<std::size_t>(_currentPromoIndex)]->googleUrl;
    // A second Show without a Close in between would otherwise leave two timers stepping the
    // promotion.
    CancelInvoke(_promoTimer);
    // The first step has no delay, and NextPromo advances before it shows anything, so an opening
    // starts with the app after the remembered one: index 0 of three apps shows index 1.
    _promoTimer = InvokeRepeating([this] { NextPromo(); }, 0, PROMO_DURATION);
}

void SettingsDialog::NextPromo() {
    if (_promoApps.empty()) return;
    _currentPromoIndex = (_currentPromoIndex + 1) % static_cast<std::int32_t>(_promoApps.size());
    const auto& app = _promoApps[static_cast<std::size_t>(_currentPromoIndex)];
    promo->sprite = app->thumbnail();
    _promoUrl = app->googleUrl;
    if (_promoAnim) _promoAnim->SetTrigger("open");
}

void SettingsDialog::ClickPromo() {
    // No link is set until InitPromo has found an app, and an app may carry none; in both cases
    // the click does nothing.
    if (_promoUrl && !_promoUrl->empty()) Application::OpenURL(OperatorConfig::Current().StoreLinkFor(*_promoUrl));
}

}  // namespace kesto::ui::dialogs
