#pragma once

#include <string>
#include <vector>

#include "app/Master.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "dialogs/ParentalDialog.h"
#include "dialogs/PopUp.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiScreenshot.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/AppFixture.h"
#include "tests/support/DialogOnlyScene.h"

namespace kesto::testing {

// The app started as main() starts it, on a 1280x720 screen with the widgets installed, up to
// the catalogue scene with its dialog manager. Events of start-up are cleared from the trace.
class DialogsFixture : public AppFixture {
protected:
    using Dialogs = ui::dialogs::Dialogs;
    using DialogType = Dialogs::DialogType;

    void SetUp() override {
        AppFixture::SetUp();
        engine::Application::SetScreen(1280, 720, 96);
        engine::Input::Reset();
        engine::Ui::Install();
        scenes::RegisterScenes();
        RegisterCatalogueScene();
        engine::SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(3);
        dialogs = Master::instance()->dialogs();
        ASSERT_NE(dialogs, nullptr) << "the catalogue scene's manager registers itself";
        engine::Trace::ClearRecorded();
    }

    void TearDown() override {
        engine::EventSystem::Reset();
        engine::Input::Reset();
        engine::UiScreenshot::Release();
        AppFixture::TearDown();
    }

    // The catalogue scene the tests run on: the dialog layer alone unless a fixture wants more.
    virtual void RegisterCatalogueScene() { RegisterDialogOnlyCatalogueScene(); }

    ui::dialogs::ParentalDialog* Gate() const { return dialogs->parentalDialog(); }
    ui::dialogs::GenericDialog* Generic() const { return dialogs->genericDialog(); }

    // Taps the centre of the active widget at `path`: down in one frame, up in the next.
    static void Tap(const std::string& path) {
        engine::GameObject* object = engine::World::FindByPath(path);
        ASSERT_NE(object, nullptr) << "no active widget at " << path;
        const engine::Rect r = object->GetComponent<engine::RectTransform>()->WorldRect();
        engine::Input::QueuePointerDown(r.x + r.width / 2, r.y + r.height / 2);
        engine::Input::QueuePointerUp(r.x + r.width / 2, r.y + r.height / 2);
        Frames(2);
    }

    static std::string KeyPath(int digit) {
        return "Rhyme/DialogCanvas/Dialogs/ParentalDialog/Key[" + std::to_string(digit - 1) + "]";
    }

    // The digits the gate's words show, in order.
    std::vector<int> ShownDigits() const {
        std::vector<int> digits;
        std::string words = Gate()->p_text->text + " ";
        for (std::size_t start = 0, end; (end = words.find(' ', start)) != std::string::npos; start = end + 1) {
            for (int digit = 1; digit <= 9; ++digit) {
                if (ui::dialogs::ParentalDialog::GetWord(digit) == words.substr(start, end - start))
                    digits.push_back(digit);
            }
        }
        return digits;
    }

    // Taps the keys of `digits` on the gate's keypad.
    static void TapKeys(const std::vector<int>& digits) {
        for (int digit : digits) Tap(KeyPath(digit));
    }

    // The observable steps so far, in trace order: "show X" / "close X" for dialogs, "gate OP",
    // "sound CLIP", "toast TEXT", "popin TEXT".
    static std::vector<std::string> Steps() {
        std::vector<std::string> steps;
        for (const auto& event : engine::Trace::Recorded()) {
            const std::string ev = event["ev"];
            if (ev == "dialog")
                steps.push_back(event["op"].get<std::string>() + " " + event["name"].get<std::string>());
            if (ev == "gate") steps.push_back("gate " + event["op"].get<std::string>());
            if (ev == "sound") steps.push_back("sound " + event["clip"].get<std::string>());
            if (ev == "toast" || ev == "popin") steps.push_back(ev + " " + event["text"].get<std::string>());
        }
        return steps;
    }

    Dialogs* dialogs = nullptr;
};

}  // namespace kesto::testing
