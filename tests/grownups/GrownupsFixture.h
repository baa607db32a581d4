/*
 * Rebuilds the catalogue scene with the main screen's controls beside the dialog layer, and gives
 * the tests ways to pass the gate, open the settings and read back what happened. Taps and lookups
 * go by the object paths held here. Outcomes are read from the recorded trace, so links, events
 * and counts add up until a test calls Trace::ClearRecorded.
 */
#pragma once

#include <string>
#include <vector>

#include "config/ManagerLocator.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"
#include "grownups/SettingsDialog.h"
#include "scenes/GrownupsTemplates.h"
#include "storage/UserSetting.h"
#include "tests/dialogs/DialogsFixture.h"

namespace kesto::testing {

// The dialogs fixture on a catalogue scene that also holds the main screen's buttons.
class GrownupsFixture : public DialogsFixture {
protected:
    static constexpr const char* SETTINGS = "Rhyme/DialogCanvas/Dialogs/SettingsDialog";
    static constexpr const char* FEEDBACK = "Rhyme/DialogCanvas/Dialogs/FeedbackDialog";
    static constexpr const char* GENERIC = "Rhyme/DialogCanvas/Dialogs/GenericDialog";
    static constexpr const char* CONTROLS = "Rhyme/Canvas/MainControls";

    void RegisterCatalogueScene() override {
        engine::SceneManager::Register(SceneDelegates::MAIN_SCENE, [] {
            auto* canvas = engine::GameObject::Create("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<engine::RectTransform>()->SetStretched();
            scenes::GrownupsTemplates::BuildMainScreenControls(canvas);
            scenes::DialogTemplates::BuildDialogLayer();
        });
    }

    // Answers the gate that is up and waits until it has acted.
    void SolveGate() {
        // The digits are read off the gate itself, so a gate must be showing when this is called.
        TapKeys(ShownDigits());
        Seconds(0.3);
    }

    // Passes the real gate on the way, so the trace holds its events afterwards; clear it before
    // counting gates or links.
    ui::dialogs::SettingsDialog* OpenSettings() {
        dialogs->ShowDialog(DialogType::Settings);
        SolveGate();
        return dynamic_cast<ui::dialogs::SettingsDialog*>(dialogs->DialogOf(DialogType::Settings));
    }

    static UserSetting& Settings() { return ManagerLocator<UserSetting>::Get(); }
    static bool Active(const std::string& path) { return engine::World::FindByPath(path) != nullptr; }

    // Every link opened so far.
    static std::vector<std::string> Urls() {
        std::vector<std::string> urls;
        for (const auto& event : engine::Trace::Find("url")) urls.push_back(event["url"]);
        return urls;
    }

    // Every analytics event so far as "name|param|value".
    static std::vector<std::string> AnalyticsEvents() {
        // An event with empty param and value reads "settings_clicked||".
        std::vector<std::string> events;
        for (const auto& event : engine::Trace::Find("analytics")) {
            events.push_back(event["name"].get<std::string>() + "|" + event["param"].get<std::string>() + "|" +
                             event["value"].get<std::string>());
        }
        return events;
    }

    // Without fields the event name alone decides: Count("gate") takes in every gate event, while
    // {{"op", "show"}} narrows it to the gates shown.
    static std::size_t Count(const char* ev, const engine::Trace::Json& fields = engine::Trace::Json::object()) {
        return engine::Trace::Find(ev, fields).size();
    }
};

}  // namespace kesto::testing
