#include "catalogue/DownloadService.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Master.h"
#include "catalogue/FileUtils.h"
#include "engine/core/Engine.h"
#include "engine/store/Files.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/net/WebRequestManager.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/AppFixture.h"
#include "tests/support/FakeMedia.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestVideos.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::testing::FakeMedia;
using kesto::testing::TestHttpServer;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoSound;
using Mode = TestHttpServer::Mode;
namespace fs = std::filesystem;

namespace {

// A real small video, as the content server holds them; only bytes that open as a video are kept.
std::vector<std::uint8_t> VideoBytes(VideoContainer container = VideoContainer::Mp4H264) {
    return TestVideos::Bytes(TestVideos::Video(container, {25, 1}, VideoSound::None));
}

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// What one transfer told its callbacks, with the frame of each call.
struct Transfer {
    int successes = 0;
    int failures = 0;
    std::vector<std::uint8_t> body;
    std::string error;
    std::int64_t endFrame = -1;
    std::vector<float> progress;
    std::vector<std::int64_t> progressFrames;

    bool Ended() const { return successes + failures > 0; }
};

// The app started as main() does, with a content server on loopback; downloads run on the real
// master.
class DownloadServiceTest : public kesto::testing::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(server.Start());
        server.SetSlowPace(4096, std::chrono::milliseconds(10));
        scenes::RegisterScenes();
        SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(2);
    }

    void TearDown() override {
        WebRequestManager::Shutdown();
        AppFixture::TearDown();
    }

    // Downloads as the playlist does: the success callback writes the bytes to the item's file.
    std::shared_ptr<Transfer> Download(const std::string& path, FakeMedia& media) {
        auto transfer = std::make_shared<Transfer>();
        Master::instance()->downloader()->DownloadVideo(
            server.Url(path),
            [transfer, &media](std::span<const std::uint8_t> bytes) {
                ++transfer->successes;
                transfer->endFrame = Time::FrameCount();
                transfer->body.assign(bytes.begin(), bytes.end());
                EXPECT_TRUE(FileUtils::WriteFile(media, FileUtils::GetVideoFilePath(media), bytes));
            },
            [transfer](const std::string& error) {
                ++transfer->failures;
                transfer->endFrame = Time::FrameCount();
                transfer->error = error;
            },
            [transfer](const engine::TransferProgress& progress) {
                transfer->progress.push_back(progress.Fraction().value_or(0.0f));
                transfer->progressFrames.push_back(Time::FrameCount());
            });
        return transfer;
    }

    static std::vector<std::string> DownloadOps(const std::string& url) {
        std::vector<std::string> ops;
        for (const auto& event : Trace::Find("download", {{"url", url}})) ops.push_back(event["op"]);
        return ops;
    }

    TestHttpServer server;
};

// Reports come at most once a frame, never fall, and the last one is made in the frame the
// transfer is found to have ended.
void ExpectProgressWellFormed(const Transfer& transfer) {
    ASSERT_FALSE(transfer.progress.empty());
    for (std::size_t i = 1; i < transfer.progress.size(); ++i) {
        EXPECT_GT(transfer.progressFrames[i], transfer.progressFrames[i - 1]);
        EXPECT_GE(transfer.progress[i], transfer.progress[i - 1]);
    }
    EXPECT_EQ(transfer.progressFrames.back(), transfer.endFrame);
}

}  // namespace

TEST_F(DownloadServiceTest, EachServerAnswerEndsInExactlyOneCallbackAndOnlySuccessWritesTheFile) {
    const auto video = VideoBytes();
    const struct Case {
        const char* path;
        Mode mode;
        bool succeeds;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"/ok.mp4", Mode::Ok, true, video},
        {"/slow.mp4", Mode::Slow, true, video},
        {"/redirect.mp4", Mode::Redirect, true, video},
        {"/missing.mp4", Mode::NotFound, false, video},
        {"/broken.mp4", Mode::ServerError, false, video},
        {"/cut.mp4", Mode::CutShort, false, video},
        {"/reset.mp4", Mode::Reset, false, video},
        // Answers that are not the whole video fail like a 404 and are never stored.
        {"/part.mp4", Mode::PartialContent, false, video},
        {"/nothing.mp4", Mode::NoContent, false, {}},
        {"/moved-nowhere.mp4", Mode::MovedWithoutLocation, false, video},
        {"/empty.mp4", Mode::Ok, false, {}},
        {"/page.mp4", Mode::Ok, false, Text("<html><body>Down for maintenance</body></html>")},
        {"/half.mp4", Mode::Ok, false, std::vector<std::uint8_t>(video.begin(), video.begin() + video.size() / 2)},
    };
    struct Running {
        const Case* c;
        std::vector<std::uint8_t> bytes;
        std::unique_ptr<FakeMedia> media;
        std::shared_ptr<Transfer> transfer;
    };
    // All at once: transfers are independent of each other.
    std::vector<Running> running;
    for (const auto& c : cases) {
        Running r{&c, c.bytes, std::make_unique<FakeMedia>(fs::path(c.path).stem().string(), ".mp4"), nullptr};
        server.AddFile(c.path, r.bytes, c.mode);
        r.transfer = Download(c.path, *r.media);
        running.push_back(std::move(r));
    }

    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& r : running) if (!r.transfer->Ended()) return false;
        return true;
    })) << [&] {
        std::string open;
        for (const auto& r : running) if (!r.transfer->Ended()) open += std::string(" ") + r.c->path;
        return "still running:" + open;
    }();
    Frames(10);

    for (const auto& r : running) {
        SCOPED_TRACE(r.c->path);
        const Transfer& t = *r.transfer;
        const std::string file = FileUtils::GetVideoFilePath(*r.media);
        if (r.c->succeeds) {
            EXPECT_EQ(t.successes, 1);
            EXPECT_EQ(t.failures, 0);
            EXPECT_EQ(t.body, r.bytes);
            EXPECT_EQ(Files::ReadAllBytes(file), r.bytes);
            EXPECT_EQ(t.progress.back(), 1.0f);
            EXPECT_EQ(DownloadOps(server.Url(r.c->path)), (std::vector<std::string>{"start", "success"}));
        } else {
            EXPECT_EQ(t.failures, 1);
            EXPECT_EQ(t.successes, 0);
            EXPECT_FALSE(t.error.empty());
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(DownloadOps(server.Url(r.c->path)), (std::vector<std::string>{"start", "fail"}));
        }
        ExpectProgressWellFormed(t);
        // No retry: one web request was made, and one request reached the server. The HTTP
        // client itself sends a GET again when a kept-alive connection it reused dies before any
        // answer, which a reset on a reused connection looks like.
        EXPECT_EQ(Trace::Find("http", {{"url", server.Url(r.c->path)}}).size(), 1u);
        if (r.c->mode != Mode::Reset) {
            EXPECT_EQ(server.RequestCount(r.c->path), 1);
        }
    }
}

TEST_F(DownloadServiceTest, ASlowTransferReportsRisingProgressOncePerFrame) {
    const auto bytes = VideoBytes(VideoContainer::WebmVp9);
    server.AddFile("/slow.webm", bytes, Mode::Slow);
    FakeMedia media("slow", ".webm");

    const auto transfer = Download("/slow.webm", media);
    // Nothing is reported in the frame the transfer starts.
    EXPECT_TRUE(transfer->progress.empty());
    ASSERT_TRUE(FramesUntil([&] { return transfer->Ended(); }));

    ASSERT_EQ(transfer->successes, 1);
    ExpectProgressWellFormed(*transfer);
    int partial = 0;
    for (float p : transfer->progress) partial += p > 0.0f && p < 1.0f;
    EXPECT_GT(partial, 1);
    EXPECT_EQ(Files::ReadAllBytes(FileUtils::GetVideoFilePath(media)), bytes);
}

TEST_F(DownloadServiceTest, ADownloadGoesOnAcrossAReloadOfTheCatalogueScene) {
    const auto bytes = VideoBytes();
    server.AddFile("/reload.mp4", bytes, Mode::Slow);
    FakeMedia media("reload", ".mp4");
    const auto transfer = Download("/reload.mp4", media);
    ASSERT_TRUE(FramesUntil([&] { return !transfer->progress.empty(); }));

    Trace::ClearRecorded();
    SceneManager::LoadScene(SceneDelegates::MAIN_SCENE);
    ASSERT_TRUE(FramesUntil([&] { return transfer->Ended(); }));
    Frames(10);

    ASSERT_EQ(Trace::Find("scene", {{"name", SceneDelegates::MAIN_SCENE}}).size(), 1u);
    EXPECT_LT(Trace::Find("scene").front()["frame"], Trace::Find("download", {{"op", "success"}}).front()["frame"]);
    EXPECT_EQ(transfer->successes, 1);
    EXPECT_EQ(transfer->failures, 0);
    EXPECT_EQ(Files::ReadAllBytes(FileUtils::GetVideoFilePath(media)), bytes);
}

TEST_F(DownloadServiceTest, AbsentCallbacksAreSkipped) {
    server.AddFile("/ok.mp4", VideoBytes(), Mode::Ok);
    server.AddFile("/missing.mp4", "gone", Mode::NotFound);
    auto* downloader = Master::instance()->downloader();

    downloader->DownloadVideo(server.Url("/ok.mp4"), nullptr, nullptr, nullptr);
    downloader->DownloadVideo(server.Url("/missing.mp4"), nullptr, nullptr, nullptr);

    ASSERT_TRUE(FramesUntil([] { return Trace::Find("download", {{"op", "start"}}).size() == 2 &&
                                        Trace::Find("download", {{"op", "success"}}).size() == 1 &&
                                        Trace::Find("download", {{"op", "fail"}}).size() == 1; }));
    EXPECT_EQ(Master::instance()->downloader(), downloader);
}
