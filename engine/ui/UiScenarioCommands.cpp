/*
 * Turns scenario commands into queued pointer, wheel and text input and runs frames so that the
 * widgets respond to it. Register pairs each command name with a usage check and a handler. A
 * handler that names a widget finds it by path, aims at its centre, queues the input and runs the
 * frames itself. Handlers index their arguments and convert numbers on the strength of the usage
 * check, so that check has to pass first. Problems come back as a Failure, except for screenshots,
 * which only log them.
 */
#include "engine/ui/UiScenarioCommands.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Scenario.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreenshot.h"

namespace kesto::engine {

namespace {

using Args = std::vector<std::string>;

// A drag moves the pointer in this many even steps, one a frame, so widgets see a motion with a
// speed rather than a jump.
constexpr int DRAG_STEPS = 10;
// Two taps of a double tap start this many frames (0.1 s) apart.
constexpr int DOUBLE_TAP_FRAMES = 6;

bool IsNumber(const std::string& text) { return Scenario::ParseNumber(text).has_value(); }

// Dereferences the parse result directly, so the text must be one that IsNumber accepts.
float Number(const std::string& text) { return static_cast<float>(*Scenario::ParseNumber(text)); }

// The active widget at `path`, or a failure naming the path.
Result<RectTransform*> WidgetAt(const std::string& path) {
    // An object that is found but has no RectTransform fails with the same message as a path that
    // finds nothing.
    GameObject* object = World::FindByPath(path);
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) return Failure{"no active widget at '" + path + "'"};
    return rect;
}

// A widget at x = 100 with a width of 40 is hit at x = 120.
Vec2 Centre(const RectTransform& widget) {
    const Rect r = widget.WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Press and release are queued together, before any frame runs. DoubleTap subtracts the two frames
// run here from its own gap, so the two numbers must change together.
void TapAt(Vec2 point) {
    Input::QueuePointerDown(point.x, point.y);
    Input::QueuePointerUp(point.x, point.y);
    Scenario::RunFrames(2);
}

Result<> Tap(const Scenario::Command& command) {
    // Two numbers select the point form, which looks up no widget; otherwise the first argument is
    // a path.
    if (command.args.size() == 2 && IsNumber(command.args[0]) && IsNumber(command.args[1])) {
        TapAt({Number(command.args[0]), Number(command.args[1])});
        return {};
    }
    const auto widget = WidgetAt(command.args[0]);
    if (!widget) return Failure{widget.Error()};
    TapAt(Centre(**widget));
    return {};
}

// Leaves the pointer down, so that later commands run while it is held; a release command lifts
// it.
Result<> Press(const Scenario::Command& command) {
    const auto widget = WidgetAt(command.args[0]);
    if (!widget) return Failure{widget.Error()};
    const Vec2 point = Centre(**widget);
    Input::QueuePointerDown(point.x, point.y);
    Scenario::RunFrames(1);
    return {};
}

Result<> Release(const Scenario::Command&) {
    // Lifts the pointer wherever it is now, since the command names no widget.
    const Vec3 at = Input::PointerPosition();
    Input::QueuePointerUp(at.x, at.y);
    Scenario::RunFrames(1);
    return {};
}

// The two x values are screen positions, not offsets within the widget; the widget only supplies
// the height, which stays the same for the whole drag. The press gets a frame of its own before
// the first move.
Result<> Drag(const Scenario::Command& command) {
    const auto widget = WidgetAt(command.args[0]);
    if (!widget) return Failure{widget.Error()};
    const float y = Centre(**widget).y;
    const float fromX = Number(command.args[1]);
    const float toX = Number(command.args[2]);
    Input::QueuePointerDown(fromX, y);
    Scenario::RunFrames(1);
    for (int step = 1; step <= DRAG_STEPS; ++step) {
        // From 100 to 300 the first step is at 120 and the tenth at 300, where the pointer is then
        // lifted.
        Input::QueuePointerMove(fromX + (toX - fromX) * static_cast<float>(step) / DRAG_STEPS, y);
        Scenario::RunFrames(1);
    }
    Input::QueuePointerUp(toX, y);
    Scenario::RunFrames(1);
    return {};
}

Result<> DoubleTap(const Scenario::Command& command) {
    const auto widget = WidgetAt(command.args[0]);
    if (!widget) return Failure{widget.Error()};
    const Vec2 point = Centre(**widget);
    TapAt(point);
    // The first tap has already run 2 frames, so 4 more put the second press 6 frames after the
    // first.
    Scenario::RunFrames(DOUBLE_TAP_FRAMES - 2);
    TapAt(point);
    return {};
}

Result<> Type(const Scenario::Command& command) {
    const auto widget = WidgetAt(command.args[0]);
    if (!widget) return Failure{widget.Error()};
    auto* field = (*widget)->gameObject()->GetComponent<InputField>();
    if (!field) return Failure{"'" + command.args[0] + "' is not an input field"};
    // A field that already has the focus is not tapped again. The second check matters because the
    // text is queued without naming a field: if the tap did not bring the focus here, for instance
    // because another widget lies on top, the command has to fail before typing.
    if (!field->IsFocused()) TapAt(Centre(**widget));
    if (!field->IsFocused()) return Failure{"the input field at '" + command.args[0] + "' did not take the focus"};
    std::string text;
    // Joins the remaining arguments with single spaces, so that a text of several words needs no
    // quoting.
    for (std::size_t i = 1; i < command.args.size(); ++i) text += (i > 1 ? " " : "") + command.args[i];
    Input::QueueText(text);
    Scenario::RunFrames(1);
    return {};
}

Result<> TurnWheel(const Scenario::Command& command) {
    const auto widget = WidgetAt(command.args[0]);
    if (!widget) return Failure{widget.Error()};
    const Vec2 point = Centre(**widget);
    Input::QueueWheel(point.x, point.y, Number(command.args[1]));
    Scenario::RunFrames(1);
    return {};
}

// A picture that cannot be taken does not end the run: runs without a screenshot folder take
// none by design.
Result<> TakeScreenshot(const Scenario::Command& command) {
    // Asking for the folder first makes a run without one log an info line, where a save that
    // fails logs an error.
    if (UiScreenshot::Directory().empty()) {
        Log::Info("Screenshot '" + command.args[0] + "' not written: no screenshot folder was given");
    } else if (auto saved = UiScreenshot::Save(command.args[0]); !saved) {
        Log::Error(saved.Error());
    }
    return {};
}

}  // namespace

// Each check guarantees the argument count and the numbers its handler reads; a handler that reads
// another argument needs its check changed here too. The check for "tap" repeats the test Tap uses
// to choose its form, so "tap A B" with words is refused rather than taken as a path.
void UiScenarioCommands::Register() {
    Scenario::RegisterCommand(
        "tap",
        [](const Args& a) {
            return Scenario::CheckUsage(a.size() == 1 || (a.size() == 2 && IsNumber(a[0]) && IsNumber(a[1])),
                                        "tap PATH | tap X Y");
        },
        Tap);
    Scenario::RegisterCommand(
        "press", [](const Args& a) { return Scenario::CheckUsage(a.size() == 1, "press PATH"); }, Press);
    Scenario::RegisterCommand(
        "release", [](const Args& a) { return Scenario::CheckUsage(a.empty(), "release"); }, Release);
    Scenario::RegisterCommand(
        "drag",
        [](const Args& a) {
            return Scenario::CheckUsage(a.size() == 3 && IsNumber(a[1]) && IsNumber(a[2]), "drag PATH FROM_X TO_X");
        },
        Drag);
    Scenario::RegisterCommand(
        "doubletap", [](const Args& a) { return Scenario::CheckUsage(a.size() == 1, "doubletap PATH"); }, DoubleTap);
    Scenario::RegisterCommand(
        "type", [](const Args& a) { return Scenario::CheckUsage(a.size() >= 2, "type PATH TEXT"); }, Type);
    Scenario::RegisterCommand(
        "wheel",
        [](const Args& a) { return Scenario::CheckUsage(a.size() == 2 && IsNumber(a[1]), "wheel PATH NOTCHES"); },
        TurnWheel);
    Scenario::RegisterCommand(
        "screenshot", [](const Args& a) { return Scenario::CheckUsage(a.size() == 1, "screenshot NAME"); },
        TakeScreenshot);
}

}  // namespace kesto::engine
