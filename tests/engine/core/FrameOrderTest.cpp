#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSourceComponent.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/Input.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using namespace kesto::engine;

namespace {

// What each phase saw, with the frame it saw it in.
struct Seen {
    std::int64_t frame;
    std::string what;
};
// Shared by the tests in this file, so SetUp empties it, and the ordering test empties it again
// after its warm-up frames.
std::vector<Seen> seen;

// Reads the frame number at the moment of the call, so work that slips into a later frame shows up
// as a wrong number and not just as a wrong place in the list.
void Record(std::string what) { seen.push_back({Time::FrameCount(), std::move(what)}); }

std::string KeyState() { return Input::GetKeyDown(Key::Space) ? "Space down" : "no key"; }

// The backend's two phases: its events (a key pressed) and rendering.
class RecordingBackend : public HeadlessBackend {
public:
    RecordingBackend() : HeadlessBackend(ClockKind::Virtual) {}
    bool pressSpace = false;
    void PumpEvents() override {
        Record("events");
        // The exchange clears the request as it reads it, so one request gives one key press. The
        // key is queued after "events" is recorded, and the input and Update entries then show
        // whether it was visible to them.
        if (std::exchange(pressSpace, false)) Input::QueueKeyDown(Key::Space);
    }
    // The scene name is read while rendering, so the entry proves that a load asked for before the
    // frame has already taken effect.
    void Render() override { Record("render, scene " + SceneManager::ActiveScene().name); }
};

class PhaseRecorder : public Component {
public:
    // Off until the test turns it on, which keeps the warm-up frames quiet.
    bool recording = false;
    void FixedUpdate() override {
        if (recording) Record("FixedUpdate");
    }
    void Update() override {
        if (recording) Record("Update, " + KeyState());
    }
    void LateUpdate() override {
        if (recording) Record("LateUpdate");
    }
};

class DestroyRecorder : public Component {
public:
    void OnDestroy() override { Record("destruction"); }
};

// The first wait ends after Update in the frame, the second after rendering, so one routine leaves
// a mark in two different phases.
Routine NextFrameThenEndOfFrame() {
    co_await NextFrame{};
    Record("routine");
    co_await EndOfFrame{};
    Record("end-of-frame routine");
}

// The request is taken by value so that the coroutine's own copy keeps it alive while suspended.
// The text pointer is not owned and must stay valid until the routine finishes.
Routine TextWhenDone(std::shared_ptr<WebRequest> request, std::string* text) {
    co_await request;
    *text = request->Text();
}

class FrameOrderTest : public kesto::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A backend of our own in place of the fixture's, to see the backend's phases.
        Engine::Shutdown();
        // The plain pointer is taken before the move, because Start receives the ownership and the
        // test still needs to reach pressSpace.
        auto owned = std::make_unique<RecordingBackend>();
        backend = owned.get();
        Engine::Start(std::move(owned));
        seen.clear();
    }

    RecordingBackend* backend = nullptr;
};

TEST_F(FrameOrderTest, ElevenPhasesRunInOrderAndEachSeesTheOnesBefore) {
    SceneManager::Register("Next", [] { Record("scene load"); });
    auto* host = GameObject::Create("Host");
    // The host must survive the scene load in the middle of the measured frame: its routine still
    // has an entry to make after rendering.
    GameObject::DontDestroyOnLoad(host);
    auto* recorder = host->AddComponent<PhaseRecorder>();
    auto* victim = GameObject::Create("Victim");
    GameObject::DontDestroyOnLoad(victim);
    victim->AddComponent<DestroyRecorder>();
    Engine::AfterInput().Subscribe([] { Record("input, " + KeyState()); });
    // Scaled time a little faster than the frames, so that every frame owes one fixed step.
    Time::SetTimeScale(1.5);
    // Uses up frames 1 and 2, so that first-frame work such as Start is over before the measured
    // frame.
    Frames(2);

    // Everything below is asked for between two frames and carried out in the next one.
    seen.clear();
    recorder->recording = true;
    backend->pressSpace = true;
    recorder->StartRoutine(NextFrameThenEndOfFrame());
    // A delay of zero still waits for the next frame's delayed-call phase; it does not run inside
    // Invoke.
    recorder->Invoke([] { Record("delayed call"); }, 0);
    SceneManager::LoadScene("Next");
    // Marked by the posted work (a scene load also destroys what is marked, so marking it now
    // would see it go in phase 7): it goes in the last phase of the same frame.
    MainThreadQueue::Post([victim] {
        Record("posted work");
        GameObject::Destroy(victim);
    });
    Frames(1);
    recorder->recording = false;

    std::vector<std::string> order;
    for (const auto& entry : seen) {
        // Two warm-up frames come first, so the measured one is number 3, and an entry with
        // another number was early or late.
        EXPECT_EQ(entry.frame, 3) << entry.what;
        order.push_back(entry.what);
    }
    // There are twelve entries for eleven phases: with "events" and "input" counted as one phase,
    // the scene load comes out as phase 7, as noted above.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "events",
                         "input, Space down",
                         "FixedUpdate",
                         "Update, Space down",
                         "routine",
                         "delayed call",
                         "LateUpdate",
                         "scene load",
                         "render, scene Next",
                         "end-of-frame routine",
                         "posted work",
                         "destruction",
                     }));
}

// Work posted during a frame, by the UI thread or by another thread that finished at once, runs in
// the next frame's last phase on the virtual clock, after the frame's wait: the frame it lands in
// does not depend on how fast the other thread was. On the real clock it runs in the same frame.
TEST_F(FrameOrderTest, WorkPostedDuringAFrameRunsInTheNextOneOnTheVirtualClock) {
    auto postDuringAFrame = [] {
        std::vector<std::int64_t> ran;
        bool post = true;
        Engine::AfterInput().Subscribe(&ran, [&] {
            if (!std::exchange(post, false)) return;
            MainThreadQueue::Post([&] { ran.push_back(Time::FrameCount()); });
            std::thread([&] { MainThreadQueue::Post([&] { ran.push_back(Time::FrameCount()); }); }).join();
        });
        const std::int64_t asked = Time::FrameCount() + 1;
        for (int i = 0; i < 3; ++i) Engine::RunFrame();
        Engine::AfterInput().Unsubscribe(&ran);
        for (auto& frame : ran) frame -= asked;
        return ran;
    };
    EXPECT_EQ(postDuringAFrame(), (std::vector<std::int64_t>{1, 1}));

    Engine::Shutdown();
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Real));
    EXPECT_EQ(postDuringAFrame(), (std::vector<std::int64_t>{0, 0}));
}

TEST_F(FrameOrderTest, TheSilentAudioOutputFollowsTheFrameClockWithoutWiring) {
    AudioMixer::Init(AudioOutput::Silent);
    constexpr int FRAMES_OF_SOUND = 3;
    // Multiplying before dividing keeps the integer result exact: 3 * 48000 / 60 is 2400 sample
    // frames, or 800 for each frame of the clock.
    const int sampleFrames = FRAMES_OF_SOUND * AudioFormat::SAMPLE_RATE / 60;
    auto* source = GameObject::Create("Sound")->AddComponent<AudioSourceComponent>();
    source->SetClip(std::make_shared<const AudioClip>(
        "tone", std::vector<float>(static_cast<std::size_t>(sampleFrames * AudioFormat::CHANNELS), 0.1f)));
    source->Play();
    // Two frames play 1600 of the 2400 sample frames, so the source is still going; the third uses
    // up the rest. The test itself never advances the mixer.
    Frames(FRAMES_OF_SOUND - 1);
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    AudioMixer::Shutdown();
}

TEST_F(FrameOrderTest, ARoutineWaitingOnAWebRequestResumesWithoutWiring) {
    kesto::testing::TestHttpServer server;
    ASSERT_TRUE(server.Start());
    server.AddFile("/hello.txt", std::string("hello"));
    auto request = WebRequest::Get(server.Url("/hello.txt"), BodyKind::Text);
    std::string heard;
    // The recorder serves here merely as a component to run the routine on; its recording switch
    // stays off.
    auto* host = GameObject::Create("Host")->AddComponent<PhaseRecorder>();
    host->StartRoutine(TextWhenDone(request, &heard));
    // Waits on the text and not on a frame count, since the reply takes real time. This needs a
    // body that is not empty, or the condition would never hold.
    EXPECT_TRUE(FramesUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, "hello");
    WebRequestManager::Shutdown();
}

}  // namespace
