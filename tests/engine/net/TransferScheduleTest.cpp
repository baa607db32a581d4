#include "engine/net/TransferSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/FrameGate.h"
#include "engine/platform/HeadlessBackend.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TestHttpServer.h"

using kesto::engine::ClockKind;
using kesto::engine::Engine;
using kesto::engine::FrameGate;
using kesto::engine::GateWait;
using kesto::engine::HeadlessBackend;
using kesto::engine::TransferSchedule;
using kesto::engine::WebRequest;
using kesto::engine::WebRequestManager;
using kesto::engine::WebRequestResult;
using kesto::testing::TestHttpServer;
using Mode = TestHttpServer::Mode;

namespace {

constexpr std::uint64_t FRAME_BYTES = TransferSchedule::BYTES_PER_FRAME;

// What a request showed in one frame.
struct Seen {
    std::uint64_t received = 0;
    std::optional<std::uint64_t> expected;
    bool done = false;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{" << seen.received << "/" << (seen.expected ? std::to_string(*seen.expected) : "?")
               << (seen.done ? " done" : "") << "}";
}

std::vector<std::uint8_t> Numbered(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// A network of BYTES_PER_FRAME a frame: frame k (from 1) shows k frames' bytes, the outcome in
// the frame that let the whole body through.
std::vector<Seen> Scheduled(std::uint64_t size, std::optional<std::uint64_t> expected) {
    std::vector<Seen> frames;
    for (std::uint64_t k = 1; frames.empty() || !frames.back().done; ++k) {
        const std::uint64_t allowed = k * FRAME_BYTES;
        frames.push_back({std::min(size, allowed), expected, allowed >= size});
    }
    return frames;
}

class TransferScheduleTest : public kesto::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        WebRequestManager::Shutdown();
        EngineFixture::TearDown();
    }

    // Frames as a headless run takes them, the request started within the first: each frame
    // after a frame's wait, what the request shows recorded after each.
    static std::vector<Seen> FramesOf(const std::shared_ptr<WebRequest>& request) {
        std::vector<Seen> frames;
        EXPECT_TRUE(kesto::testing::StepUntil([&] { return request->IsDone(); },
                                              [&] {
                                                  Engine::GetBackend()->WaitForNextFrame();
                                                  Engine::RunFrame();
                                                  const auto& shown = request->Transferred();
                                                  frames.push_back({shown.received, shown.expected, request->IsDone()});
                                              }));
        return frames;
    }

    TestHttpServer server;
};

}  // namespace

// However the server paces the body (at once, after a delay, in pieces smaller or larger than a
// frame's bytes, chunked without a length), a transfer shows the same bytes in the same frames
// and ends in the same frame: the schedule's, not the server's.
TEST_F(TransferScheduleTest, ATransferShowsTheSameFramesWhateverTheServersPace) {
    const std::size_t size = 10 * FRAME_BYTES + 100;
    const auto bytes = Numbered(size);
    struct Case {
        const char* name;
        Mode mode;
        std::size_t pieceBytes;
        int pauseMs;
    };
    const Case cases[] = {
        {"at once", Mode::Slow, size, 0},      {"after a delay", Mode::Slow, size, 400},
        {"small pieces", Mode::Slow, 1000, 5}, {"pieces of three frames", Mode::Slow, 3 * FRAME_BYTES, 60},
        {"chunked", Mode::Chunked, 1500, 5},
    };
    int index = 0;
    for (const Case& c : cases) {
        server.SetSlowPace(c.pieceBytes, std::chrono::milliseconds(c.pauseMs));
        const std::string path = "/body" + std::to_string(index++) + ".bin";
        server.AddFile(path, bytes, c.mode);
        const auto request = WebRequest::Get(server.Url(path));
        const auto frames = FramesOf(request);
        const std::optional<std::uint64_t> announced =
            c.mode == Mode::Chunked ? std::nullopt : std::optional<std::uint64_t>(size);
        EXPECT_EQ(frames, Scheduled(size, announced)) << c.name;
        EXPECT_EQ(request->Result(), WebRequestResult::Success) << c.name;
        EXPECT_TRUE(request->Body() == bytes) << c.name;
        EXPECT_FLOAT_EQ(request->Progress(), 1.0f) << c.name;
    }
}

// Failures show on the schedule too: the part that came, then the error; one without any body
// ends in the first frame.
TEST_F(TransferScheduleTest, AFailureShowsThePartThatCameThenItsError) {
    const std::size_t size = 6 * FRAME_BYTES;
    server.AddFile("/cut.bin", Numbered(size), Mode::CutShort);
    server.AddFile("/missing.bin", std::string("gone"), Mode::NotFound);

    const auto cut = WebRequest::Get(server.Url("/cut.bin"));
    const auto frames = FramesOf(cut);
    EXPECT_EQ(cut->Result(), WebRequestResult::ConnectionError);
    const std::vector<Seen> expected = {
        {FRAME_BYTES, size, false}, {2 * FRAME_BYTES, size, false}, {3 * FRAME_BYTES, size, true}};
    EXPECT_EQ(frames, expected);

    const auto missing = WebRequest::Get(server.Url("/missing.bin"));
    EXPECT_EQ(FramesOf(missing).size(), 1u);
    EXPECT_EQ(missing->Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(missing->Text(), "gone");
}

// A server that stops sending: the part that came shows, and the transfer fails by its stall
// time as it does off the schedule, in the frame after the part.
TEST_F(TransferScheduleTest, AStalledTransferShowsWhatCameAndFailsByItsStallTime) {
    WebRequest::SetStallTimeout(std::chrono::seconds(1));
    const std::size_t size = 8 * FRAME_BYTES;
    server.AddFile("/stalled.bin", Numbered(size), Mode::Stall);
    const auto request = WebRequest::Get(server.Url("/stalled.bin"));
    const auto frames = FramesOf(request);
    WebRequest::SetStallTimeout(WebRequest::DEFAULT_STALL_TIMEOUT);

    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->ErrorText(), "Nothing received for 1 s");
    // Half of the body came; no frame showed more.
    const std::vector<Seen> expected = {{FRAME_BYTES, size, false},
                                        {2 * FRAME_BYTES, size, false},
                                        {3 * FRAME_BYTES, size, false},
                                        {4 * FRAME_BYTES, size, true}};
    EXPECT_EQ(frames, expected);
}

// A wait for a transfer that ran out its bound leaves the gate asking for real-time frames, so a
// silent server does not stop virtual time; released, nothing is left.
TEST(FrameGateTest, AHoldThatRanOutItsBoundPacesFramesUntilReleased) {
    const char holder = 0;
    FrameGate::Hold(&holder, GateWait::UntilReleasedThenPace, std::chrono::milliseconds(20));
    EXPECT_TRUE(FrameGate::IsHeld());
    EXPECT_FALSE(FrameGate::WaitUntilReleased(std::chrono::steady_clock::now()));
    EXPECT_FALSE(FrameGate::IsHeld());
    EXPECT_TRUE(FrameGate::WantsRealFramePace());
    // The next frame does not wait for it again.
    EXPECT_TRUE(FrameGate::WaitUntilReleased(std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    FrameGate::Release(&holder);
    EXPECT_FALSE(FrameGate::WantsPacing());
}

// On the real clock a request shows what the transfer has, as it always did: a body far larger
// than a frame's bytes arrives over loopback in far fewer frames than the schedule would take.
TEST(RealClockTransferTest, ARequestShowsTheTransferAsItIs) {
    TestHttpServer server;
    ASSERT_TRUE(server.Start());
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Real));
    const std::size_t size = 1024 * FRAME_BYTES;
    server.AddFile("/large.bin", Numbered(size));
    const auto request = WebRequest::Get(server.Url("/large.bin"));
    int frames = 0;
    EXPECT_TRUE(kesto::testing::StepUntil([&] { return request->IsDone(); },
                                          [&] {
                                              Engine::RunFrame();
                                              Engine::GetBackend()->WaitForNextFrame();
                                              ++frames;
                                          }));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->Body().size(), size);
    EXPECT_LT(frames, 1024);
    WebRequestManager::Shutdown();
    Engine::Shutdown();
}
