/*
 * Edits the stored daily limit and bedtime and repaints the tab after each change. Refresh loads
 * both from ScreenTimeSettings; the handlers then write there first and paint afterwards. The
 * member hours holds the times on show, and the labels are drawn from it, so it must be set before
 * ShowBedtime is called.
 */
#include "grownups/ScreenTimePanel.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "grownups/SettingsDialog.h"
#include "screentime/ScreenTimeSettings.h"

namespace kesto::ui::dialogs {

using screentime::Bedtime;
using screentime::ScreenTimeSettings;

void ScreenTimePanel::Refresh() {
    ShowLimit(ScreenTimeSettings::DailyMinutes());
    const auto bedtime = ScreenTimeSettings::GetBedtime();
    hours = bedtime.value_or(ScreenTimeSettings::DEFAULT_BEDTIME);
    ShowBedtime(bedtime);
}

void ScreenTimePanel::ChooseLimit(int minutes) {
    ScreenTimeSettings::SetDailyMinutes(minutes);
    // Reads the limit back, so the highlighted choice is the stored value and not merely the
    // requested one.
    ShowLimit(ScreenTimeSettings::DailyMinutes());
}

void ScreenTimePanel::ToggleBedtime(engine::Toggle& toggleRef) {
    const std::optional<Bedtime> bedtime = toggleRef.IsOn() ? std::optional<Bedtime>(hours) : std::nullopt;
    ScreenTimeSettings::SetBedtime(bedtime);
    ShowBedtime(bedtime);
}

namespace {

// `minute` moved by `steps` quarters of an hour round the clock, stepping over `other`: a start
// and an end that meet would be no bedtime at all.
int Stepped(int minute, int steps, int other) {
    const auto wrap = [](int m) {
        // The % of a negative number is negative in C++, hence the added day: one step back from
        // 00:10 gives -5, which becomes 1435, or 23:55.
        return ((m % Bedtime::MINUTES_PER_DAY) + Bedtime::MINUTES_PER_DAY) % Bedtime::MINUTES_PER_DAY;
    };
    int moved = wrap(minute + steps * ScreenTimePanel::STEP_MINUTES);
    // Goes one step further in the same direction: from 20:45 towards an end at 21:00, the start
    // lands on 21:15.
    if (moved == other) moved = wrap(moved + (steps < 0 ? -1 : 1) * ScreenTimePanel::STEP_MINUTES);
    return moved;
}

}  // namespace

void ScreenTimePanel::StepFrom(int steps) { StoreBedtime({Stepped(hours.from, steps, hours.to), hours.to}); }

void ScreenTimePanel::StepTo(int steps) { StoreBedtime({hours.from, Stepped(hours.to, steps, hours.from)}); }

void ScreenTimePanel::StoreBedtime(Bedtime changed) {
    // Asks the store, not the switch, whether bedtime is on.
    if (!ScreenTimeSettings::GetBedtime()) return;
    hours = changed;
    ScreenTimeSettings::SetBedtime(hours);
    ShowBedtime(hours);
}

void ScreenTimePanel::ShowLimit(int minutes) {
    // A stored limit that matches no choice leaves them all unchosen.
    for (const auto& [choice, background] : limitChoices) {
        if (background) background->color = choice == minutes ? chosen_color : unchosen_color;
    }
}

void ScreenTimePanel::ShowBedtime(const std::optional<Bedtime>& bedtime) {
    const bool on = bedtime.has_value();
    // ToggleState uses the track and knob unchecked, so both must be set whenever dialog is.
    if (dialog) dialog->ToggleState(on, t_bedtime_bg, t_bedtime_c, t_bedtime);
    if (t_bedtime) t_bedtime->SetIsOn(on, engine::ChangeNotice::Silent);
    if (from_label) from_label->text = Bedtime::FormatClock(hours.from);
    if (to_label) to_label->text = Bedtime::FormatClock(hours.to);
    if (times_group) {
        times_group->alpha = on ? 1.0f : 0.4f;
        times_group->blocksRaycasts = on;
    }
}

}  // namespace kesto::ui::dialogs
