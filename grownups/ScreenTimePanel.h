#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "screentime/Bedtime.h"

namespace kesto::engine {
class CanvasGroup;
class Image;
class Label;
class Toggle;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

class SettingsDialog;

// The settings' "Screen time" tab: the daily limit as a row of choices and bedtime as a switch
// with its start and end, each moved in steps of a quarter of an hour. Every change is stored at
// once; screen time reads it within a second. UI thread.
class ScreenTimePanel : public engine::Component {
public:
    static constexpr int STEP_MINUTES = 15;

    // Set in the scene.
    SettingsDialog* dialog = nullptr;
    engine::Color chosen_color;
    engine::Color unchosen_color;
    // Each choice's minutes (0: off) and the background that shows it chosen.
    std::vector<std::pair<int, engine::Image*>> limitChoices;
    engine::Toggle* t_bedtime = nullptr;
    engine::Image* t_bedtime_bg = nullptr;
    engine::Image* t_bedtime_c = nullptr;
    engine::Label* from_label = nullptr;
    engine::Label* to_label = nullptr;
    // The start and end rows, faded and untouchable while bedtime is off.
    engine::CanvasGroup* times_group = nullptr;

    // Shows what is stored.
    void Refresh();

    void ChooseLimit(int minutes);
    void ToggleBedtime(engine::Toggle& toggleRef);
    // Moves bedtime's start or end by `steps` quarters of an hour (back when negative), round
    // the clock, stepping over the other end.
    void StepFrom(int steps);
    void StepTo(int steps);

private:
    void ShowLimit(int minutes);
    void ShowBedtime(const std::optional<screentime::Bedtime>& bedtime);
    // Stores and shows the moved hours while bedtime is on; nothing while it is off.
    void StoreBedtime(screentime::Bedtime changed);

    // The hours shown, kept while bedtime is off so that switching it on again brings them back.
    screentime::Bedtime hours;
};

}  // namespace kesto::ui::dialogs
