#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include "engine/core/BackgroundWorker.h"
#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AudioMixer.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InstanceFront.h"
#include "engine/platform/Permissions.h"
#include "engine/store/Files.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace kesto::engine {

namespace {
struct EngineState {
    std::unique_ptr<Backend> backend;
    Multicast<> afterInput;
    double fixedTimeOwed = 0;
    bool paused = false;
    bool quitting = false;
};

EngineState& RunState() {
    static EngineState state;
    return state;
}

void StartPending(Component& component) {
    if (!component.HasStarted()) component.RunStart();
}
}  // namespace

void Engine::Start(std::unique_ptr<Backend> backend) {
    auto& e = RunState();
    e.backend = std::move(backend);
    e.fixedTimeOwed = 0;
    e.paused = false;
    e.quitting = false;
    Time::Reset();
}

bool Engine::IsStarted() { return RunState().backend != nullptr; }
Backend* Engine::GetBackend() { return RunState().backend.get(); }

Multicast<>& Engine::AfterInput() { return RunState().afterInput; }

BackgroundWorker& Engine::Worker() {
    // The worker's jobs write to the trace. Statics are destroyed in the reverse order of their
    // making, so the trace's state is made first: a job posted after Shutdown is joined, at exit,
    // before the trace it writes to goes away.
    [[maybe_unused]] static const bool traceMadeFirst = (Trace::IsListening(), true);
    static BackgroundWorker worker;
    return worker;
}

void Engine::RunFrame() {
    auto& e = RunState();
    Time::BeginFrame(e.backend->Now());

    // 1. Platform events and the input snapshot of this frame.
    e.backend->PumpEvents();
    // A second start of the app asked this one to show itself.
    if (InstanceFront::Take()) Application::BringToFront();
    Input::BeginFrame();
    e.afterInput.Invoke();

    // 2. Fixed steps, as many as scaled time owes.
    e.fixedTimeOwed += Time::DeltaTime();
    while (e.fixedTimeOwed >= Time::FIXED_STEP - 1e-9) {
        e.fixedTimeOwed -= Time::FIXED_STEP;
        World::VisitPhase(Component::FramePhase::FixedUpdate, [](Component& c) { c.FixedUpdate(); });
    }

    // 3. Start of components that have not started, then Update of every active component.
    World::VisitPhase(Component::FramePhase::Start, StartPending);
    World::VisitPhase(Component::FramePhase::Update, [](Component& c) {
        if (c.HasStarted()) c.Update();
    });

    // 4. Routines whose waits ended; web requests publish their state first, so a routine waiting
    // on one resumes in the frame it ended.
    WebRequestManager::Poll();
    RoutineScheduler::ResumeDue();

    // 5. Delayed calls that are due.
    DelayedCalls::FireDue();

    // 6. LateUpdate.
    World::VisitPhase(Component::FramePhase::LateUpdate, [](Component& c) {
        if (c.HasStarted()) c.LateUpdate();
    });

    // 7. Scene loads asked for in an earlier frame; the new components start before the next
    // frame's Update.
    SceneManager::LoadPending();

    // 8. Rendering.
    e.backend->Render();

    // 9. End-of-frame routines.
    RoutineScheduler::ResumeEndOfFrame();

    // 10. Work posted to the main thread by other threads.
    MainThreadQueue::RunPending();

    // 11. Destruction of what was marked.
    World::DestroyMarked();

    // The silent audio output follows the frame clock, so sounds end when they would be heard
    // to; the device output keeps its own clock and ignores this.
    AudioMixer::Advance(Time::UnscaledDeltaTime());
}

void Engine::Run(long long maxFrames) {
    for (long long frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
        if (RunState().quitting || Application::IsQuitRequested()) break;
        RunFrame();
        RunState().backend->WaitForNextFrame();
    }
}

void Engine::SetPaused(bool paused) {
    RunState().paused = paused;
    Trace::Emit([&] { return Trace::Json{{"ev", "app"}, {"op", paused ? "pause" : "resume"}}; });
    World::ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

bool Engine::IsPaused() { return RunState().paused; }

void Engine::Quit() {
    if (RunState().quitting) return;
    RunState().quitting = true;
    World::ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
    Trace::Emit([&] { return Trace::Json{{"ev", "app"}, {"op", "quit"}}; });
    Application::Quit();
}

void Engine::Shutdown() {
    // A download being stored is finished first: nothing that was fetched is lost.
    Files::FinishBackgroundWrites();
    World::Reset();
    RoutineScheduler::Reset();
    DelayedCalls::Reset();
    MainThreadQueue::Clear();
    SceneManager::Reset();
    Input::Reset();
    Application::Reset();
    Permissions::Reset();
    RunState().afterInput.Clear();
    RunState().backend.reset();
    Worker().Finish();
}

}  // namespace kesto::engine
