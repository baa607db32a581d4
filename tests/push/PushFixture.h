#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Master.h"
#include "dialogs/Dialogs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "push/CloudMessaging.h"
#include "scenes/SceneRegistry.h"
#include "sdk/messaging/LocalMessagingService.h"
#include "tests/support/AppFixture.h"
#include "tests/support/DialogOnlyScene.h"

namespace kesto::testing {

// The app started as main() starts it, over a catalogue scene with only the dialog layer, and a
// messaging stand-in without an inbox whose answers a test sets before StartApp.
class PushFixture : public AppFixture {
protected:
    using Service = sdk::messaging::LocalMessagingService;
    using Outcome = Service::Outcome;
    using Operation = Service::Operation;
    using DependencyStatus = sdk::messaging::DependencyStatus;

    static constexpr const char* VERSION = "1.4.0";

    void SetUp() override {
        AppFixture::SetUp();
        UseFreshService();
    }

    void TearDown() override {
        engine::EventSystem::Reset();
        engine::Input::Reset();
        AppFixture::TearDown();
    }

    void UseFreshService() {
        service = std::make_shared<Service>(std::filesystem::path());
        sdk::messaging::MessagingService::Use(service);
    }

    void StartApp() {
        engine::Application::SetVersion(VERSION);
        engine::Application::SetScreen(1280, 720, 96);
        engine::Input::Reset();
        engine::Ui::Install();
        scenes::RegisterScenes();
        RegisterDialogOnlyCatalogueScene();
        engine::SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(3);
    }

    // The catalogue scene loads again, as after all videos were deleted.
    static void ReloadCatalogue() {
        engine::SceneManager::LoadScene(SceneDelegates::MAIN_SCENE);
        Frames(2);
    }

    static Service::Answer Answer(Outcome outcome, DependencyStatus status = DependencyStatus::Available) {
        Service::Answer answer;
        answer.outcome = outcome;
        answer.status = status;
        return answer;
    }

    // "url <link>" and "dialog <name>" for every link opened and dialog shown, in trace order.
    static std::vector<std::string> Effects() {
        std::vector<std::string> effects;
        for (const auto& event : engine::Trace::Recorded()) {
            if (event["ev"] == "url") effects.push_back("url " + event["url"].get<std::string>());
            if (event["ev"] == "dialog" && event["op"] == "show")
                effects.push_back("dialog " + event["name"].get<std::string>());
        }
        return effects;
    }

    // Runs frames until `count` push events of `op` were traced.
    static bool UntilPush(const char* op, std::size_t count = 1) {
        return FramesUntil([&] { return engine::Trace::Find("push", {{"op", op}}).size() >= count; });
    }

    // The app is listening: subscribed, checked, handlers registered. Its own timed start-up work
    // is behind it too: the ads fill and the late start-up step run one second in and log, and a
    // start whose frames ran while the messaging thread was slow to answer would otherwise reach
    // that second inside a test's window.
    bool StartListening() {
        StartApp();
        if (!UntilPush("subscribed") || !UntilPush("check") || !UntilPush("token")) return false;
        while (engine::Time::TimeSinceStart() < TIMED_START_UP_SECONDS) Frames(1);
        return true;
    }
    static constexpr double TIMED_START_UP_SECONDS = 1.5;

    // Hands a message to the listeners and runs the frame that takes its UI work.
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    void Push(Pairs data) {
        sdk::messaging::Message message;
        message.data = std::move(data);
        PushMessage(message);
    }
    void PushMessage(const sdk::messaging::Message& message) {
        service->Deliver(message).wait();
        Frames(1);
    }

    static CloudMessaging& Messaging() { return *Master::instance()->messaging(); }
    static ui::dialogs::Dialogs& TheDialogs() { return *Master::instance()->dialogs(); }

    std::shared_ptr<Service> service;
};

}  // namespace kesto::testing
