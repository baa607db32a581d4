// A burst of 1,000 push messages over a real broker (Debian's mosquitto on loopback) while the
// app's frames run: the messaging thread parses and hands them on, the UI thread opens each
// message's link. Reports the slowest frame and the 99th percentile in milliseconds (goal: no
// frame over 50 ms) and the seconds from the first publish until the last message was handled.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "push/CloudMessaging.h"
#include "sdk/messaging/MqttMessagingService.h"
#include "sdk/messaging/MqttPublisher.h"
#include "tests/support/MosquittoProcess.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"

using namespace kesto;
using namespace kesto::sdk::messaging;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int BURST = 1000;

// Counts the messages the app handled, besides handling them.
class CountingMessaging : public CloudMessaging {
public:
    CountingMessaging() : CloudMessaging([] { return nullptr; }) {}
    void OnMessageReceived(MessagingService* sender, const MessageReceivedEventArgs& e) override {
        CloudMessaging::OnMessageReceived(sender, e);
        ++handled;
    }
    std::atomic<int> handled{0};
};

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Runs frames until `done`, timing each; false when HANG_GUARD ran out.
template <typename Done>
bool TimedFrames(std::vector<double>& frames, Done&& done) {
    const auto deadline = Clock::now() + kesto::testing::HANG_GUARD;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        const auto start = Clock::now();
        engine::Engine::RunFrame();
        frames.push_back(Milliseconds(Clock::now() - start));
        std::this_thread::yield();
    }
    return true;
}

void BM_PushBurst(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Log::SetEnabled(false);
    kesto::testing::MosquittoProcess broker;
    if (!broker.Start()) {
        state.SkipWithError("the broker did not start");
        return;
    }
    BrokerSettings settings;
    settings.url = broker.Url();
    std::vector<std::string> payloads;
    for (int i = 0; i < BURST; ++i) {
        payloads.push_back(R"({"from": ")" + std::to_string(i) + R"(", "data": {"promo": "https://kesto.example/n)" +
                           std::to_string(i) + R"("}})");
    }
    for (auto _ : state) {
        kesto::testing::TempFolder data;
        engine::Engine::Start(std::make_unique<engine::HeadlessBackend>(engine::ClockKind::Virtual));
        MessagingService::Use(std::make_shared<MqttMessagingService>(
            std::make_shared<LocalMessagingService>(std::filesystem::path()), settings, data.Path()));
        // Only until the broker has granted the subscription: the burst runs with nothing listening
        // to the trace, as an ordinary start does.
        std::atomic<bool> subscribed{false};
        const int listener = engine::Trace::AddListener([&](const engine::Trace::Json& event) {
            if (event["ev"] == "broker" && event["op"] == "subscribed") subscribed = true;
        });
        auto messaging = std::make_unique<CountingMessaging>();
        messaging->Initialize();
        std::vector<double> frames;
        bool ok = TimedFrames(frames, [&] { return subscribed && messaging->hasBeenInitialized; });
        engine::Trace::RemoveListener(listener);
        frames.clear();
        const auto start = Clock::now();
        std::thread sender([&] { (void)MqttPublisher::Publish(settings, CloudMessaging::TOPIC, payloads); });
        ok = ok && TimedFrames(frames, [&] { return messaging->handled >= BURST; });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        sender.join();
        // A few more frames take the last links.
        for (int i = 0; i < 5; ++i) TimedFrames(frames, [&, n = 0]() mutable { return n++ > 0; });
        messaging.reset();
        MessagingService::Use(nullptr);
        engine::Engine::Shutdown();
        if (!ok || frames.empty()) {
            state.SkipWithError("the burst did not arrive");
            return;
        }
        std::sort(frames.begin(), frames.end());
        state.counters["slowest_frame_ms"] = frames.back();
        state.counters["p99_frame_ms"] = frames[frames.size() * 99 / 100];
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["burst_s"] = seconds;
    }
}

}  // namespace

BENCHMARK(BM_PushBurst)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
