#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "tests/support/EngineFixture.h"

namespace kesto::testing {

// A headless engine with the widget layer installed, a 1280x720 screen and one canvas.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Application::SetScreen(1280, 720, 96);
        engine::Input::Reset();
        engine::Ui::Install();
        canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::RectTransform>();
    }

    void TearDown() override {
        engine::EventSystem::Reset();
        engine::Input::Reset();
        EngineFixture::TearDown();
    }

    // A widget of `size` whose top-left corner is at (x, y) in its parent's rectangle.
    static engine::GameObject* Box(engine::GameObject* parent, const std::string& name, float x, float y, float width,
                                   float height) {
        return engine::UiBox::TopLeft(parent, name, x, y, width, height);
    }

    // A box with a plain image of `color`.
    static engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, float x, float y, float width,
                                     float height, engine::Color color = engine::Color::White()) {
        return engine::UiBox::Panel(parent, name, x, y, width, height, color);
    }

    static void Tap(float x, float y) {
        engine::Input::QueuePointerDown(x, y);
        engine::Input::QueuePointerUp(x, y);
        Frames(2);
    }

    // Down at `fromX`, `steps` moves one a frame to `toX`, up in the frame after.
    static void Drag(float fromX, float toX, float y, int steps) {
        engine::Input::QueuePointerDown(fromX, y);
        Frames(1);
        for (int step = 1; step <= steps; ++step) {
            engine::Input::QueuePointerMove(
                fromX + (toX - fromX) * static_cast<float>(step) / static_cast<float>(steps), y);
            Frames(1);
        }
        engine::Input::QueuePointerUp(toX, y);
        Frames(1);
    }

    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace kesto::testing
