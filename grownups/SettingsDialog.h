#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dialogs/DialogBase.h"
#include "engine/render/Color.h"
#include "promo/PromoApp.h"
#include "sdk/review/ReviewClient.h"

namespace kesto::engine {
class Animator;
class GameObject;
class Image;
class Label;
class Toggle;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

class Dialogs;
class ScreenTimePanel;

// The grown-ups' page, behind the parental gate: a settings tab with the music, sound-effects
// and autoplay switches and the deletion of every stored video, an others tab with feedback,
// rating, the privacy policy and the version, and a screen-time tab with the daily limit and
// bedtime; a promotion area shows the maker's other apps one after another. UI thread.
class SettingsDialog : public DialogBase {
public:
    static constexpr float PROMO_DURATION = 5;
    static constexpr float TOGGLE_ON_ANCHOR_X = 0.94f;
    static constexpr float TOGGLE_OFF_ANCHOR_X = 0.06f;

    // Set in the scene.
    engine::Color label_active_color;
    engine::Color label_inactive_color;
    engine::Color label_active_bg_color;
    engine::Color label_inactive_bg_color;
    engine::Label* settings_label = nullptr;
    engine::Label* others_label = nullptr;
    engine::Label* screen_time_label = nullptr;
    engine::Label* version_label = nullptr;
    engine::Image* settings_bg = nullptr;
    engine::Image* others_bg = nullptr;
    engine::Image* screen_time_bg = nullptr;
    engine::GameObject* settings_panel = nullptr;
    engine::GameObject* others_panel = nullptr;
    engine::GameObject* screen_time_panel = nullptr;
    ScreenTimePanel* screenTimePanel = nullptr;
    // The promotion area; its object carries an animator with the trigger "open".
    engine::Image* promo = nullptr;
    engine::Color check_color;
    engine::Color uncheck_color;
    // t_music is the sound-effects switch; t_bgmusic the background music.
    engine::Toggle* t_music = nullptr;
    engine::Toggle* t_bgmusic = nullptr;
    engine::Toggle* t_autoplay = nullptr;
    engine::Image* t_bgmusic_bg = nullptr;
    engine::Image* t_music_bg = nullptr;
    engine::Image* t_autoplay_bg = nullptr;
    // The knobs, anchored across their tracks so that the pivot says where they sit.
    engine::Image* t_bgmusic_c = nullptr;
    engine::Image* t_music_c = nullptr;
    engine::Image* t_autoplay_c = nullptr;

    // Paints the switches from the stored settings, shows the version and the dialog, starts
    // the promotion cycle.
    void Show() override;
    // Closes the dialog and stops the promotion cycle.
    void Close() override;
    // Every close hides the object: the dialog opens on the settings tab again.
    void OnDisable() override;

    void ShowSettings();
    void ShowOthers();
    void ShowScreenTime();

    // Value-changed handlers of the three switches; each gets the switch itself.
    void ToggleBackgroundMusic(engine::Toggle& toggleRef);
    void ToggleMusic(engine::Toggle& toggleRef);
    void ToggleAutoplay(engine::Toggle& toggleRef);

    // Asks "Delete?" without the gate; its "Delete" runs DeleteAllVideos.
    void ClickDeleteAllVideos();
    // Closes, then shows the feedback dialog directly: the grown-up is past the gate already.
    void AskForFeedback();
    // The in-app review, on this dialog: closing the dialog ends it.
    void ClickRateUs();
    // This app's store page.
    void RateUs();
    // The shown promoted app's store page.
    void ClickPromo();
    // The privacy policy, or any link bound to a button of the page.
    void ClickUrl(const std::string& url);

    // Paints one switch: the track's colour and where the knob sits. `toggle` is not read.
    void ToggleState(bool state, engine::Image* bg, engine::Image* check, engine::Toggle* toggle = nullptr);
    void ShowVersion();
    void InitPromo();
    void NextPromo();
    // Deletes the stored videos and loads the catalogue scene afresh, so every item re-reads
    // what is stored.
    void DeleteAllVideos();

    std::int32_t currentPromoIndex() const { return _currentPromoIndex; }
    const std::optional<std::string>& promoUrl() const { return _promoUrl; }

    std::shared_ptr<sdk::review::ReviewClient> reviewManager;

private:
    Dialogs* DialogManager();
    enum class Tab { Settings, Others, ScreenTime };
    // Colours the selected tab's caption and background, the others' too, and shows its panel.
    void SelectTab(Tab tab);
    // The switch shows `state` without raising its handler, so that its next flip stores the
    // opposite of what is stored.
    static void ShowSwitch(engine::Toggle* toggle, bool state);

    Dialogs* _dialogs = nullptr;
    promo::PromoAppList _promoApps;
    std::int32_t _currentPromoIndex = 0;
    std::optional<std::string> _promoUrl;
    engine::Animator* _promoAnim = nullptr;
    engine::DelayedCallId _promoTimer = 0;
};

}  // namespace kesto::ui::dialogs
