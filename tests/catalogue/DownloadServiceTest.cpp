#include "catalogue/DownloadService.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Master.h"
#include "catalogue/FileUtils.h"
#include "config/SceneDelegates.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequestManager.h"
#include "engine/store/Files.h"
#include "engine/time/Time.h"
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
    // Both outcomes are counted rather than flagged, so a callback that fires twice shows up as 2
    // instead of going unnoticed.
    int successes = 0;
    int failures = 0;
    std::vector<std::uint8_t> body;
    std::string error;
    // Stays -1 until success or failure sets it. ExpectProgressWellFormed compares it with the
    // frame of the last progress report.
    std::int64_t endFrame = -1;
    // Runs in parallel with progressFrames: entry i of one belongs to entry i of the other, since
    // the progress callback pushes to both.
    std::vector<float> progress;
    std::vector<std::int64_t> progressFrames;

    // Either outcome ends a transfer. Testing for more than zero keeps this true after an
    // unexpected second callback, which the exact counts then catch.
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
        // Requests are stopped before the base fixture takes the app down. The server is a member,
        // so it is still alive here and is destroyed only after TearDown.
        WebRequestManager::Shutdown();
        AppFixture::TearDown();
    }

    // Downloads as the playlist does, into the item's file in its folder.
    std::shared_ptr<Transfer> Download(const std::string& path, FakeMedia& media) {
        auto transfer = std::make_shared<Transfer>();
        const std::string file = FileUtils::GetVideoFilePath(media);
        EXPECT_TRUE(FileUtils::PrepareVideoFolder(FileUtils::GetVideoFolderPath(media), file));
        Master::instance()->downloader()->DownloadVideo(
            server.Url(path), file,
            [transfer, file] {
                ++transfer->successes;
                transfer->endFrame = Time::FrameCount();
                transfer->body = Files::ReadAllBytes(file).ValueOr({});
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

    // Lists the recorded steps of one address in order, for example start, success. Filtering by
    // address keeps transfers that run side by side apart.
    static std::vector<std::string> DownloadOps(const std::string& url) {
        std::vector<std::string> ops;
        for (const auto& event : Trace::Find("download", {{"url", url}})) ops.push_back(event["op"]);
        return ops;
    }

    TestHttpServer server;
};

// Reports come at most once a frame, never fall, and none comes after the end (which, for a body
// that arrived whole, waits for the file to be checked and put in place).
void ExpectProgressWellFormed(const Transfer& transfer) {
    ASSERT_FALSE(transfer.progress.empty());
    for (std::size_t i = 1; i < transfer.progress.size(); ++i) {
        EXPECT_GT(transfer.progressFrames[i], transfer.progressFrames[i - 1]);
        EXPECT_GE(transfer.progress[i], transfer.progress[i - 1]);
    }
    EXPECT_LE(transfer.progressFrames.back(), transfer.endFrame);
}

// What a video folder holds besides the video: the temporaries of writes.
std::vector<std::string> OtherFiles(const fs::path& folder, const fs::path& video) {
    std::vector<std::string> others;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path() != video) others.push_back(entry.path().filename().string());
    }
    return others;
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
        {"/half.mp4", Mode::Ok, false,
         std::vector<std::uint8_t>(video.begin(), video.begin() + static_cast<std::ptrdiff_t>(video.size() / 2))},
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
        for (const auto& r : running)
            if (!r.transfer->Ended()) return false;
        return true;
    })) <<
        [&] {
            std::string open;
            for (const auto& r : running)
                if (!r.transfer->Ended()) open += std::string(" ") + r.c->path;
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
        // Whatever the end, the body written as it came leaves no temporary behind.
        EXPECT_EQ(OtherFiles(FileUtils::GetVideoFolderPath(*r.media), file), std::vector<std::string>{});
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

    // Returns before any frame has run, which is what makes the check for an empty progress list
    // meaningful.
    const auto transfer = Download("/slow.webm", media);
    // Nothing is reported in the frame the transfer starts.
    EXPECT_TRUE(transfer->progress.empty());
    ASSERT_TRUE(FramesUntil([&] { return transfer->Ended(); }));

    ASSERT_EQ(transfer->successes, 1);
    ExpectProgressWellFormed(*transfer);
    // Counts the reports strictly between 0 and 1. Reports of 0.3, 0.7 and 1.0 give 2 and pass;
    // 0.5 and 1.0 give 1 and fail, since one step does not show a rise.
    int partial = 0;
    for (float p : transfer->progress) partial += p > 0.0f && p < 1.0f;
    EXPECT_GT(partial, 1);
    EXPECT_EQ(Files::ReadAllBytes(FileUtils::GetVideoFilePath(media)), bytes);
}

// The body is on the disk while it arrives, never whole in memory: a temporary beside the video
// grows during the transfer, and the video appears only once all of it came and opens.
TEST_F(DownloadServiceTest, TheBodyIsWrittenBesideTheVideoAsItArrivesAndPutInPlaceOnlyWhole) {
    const auto bytes = VideoBytes(VideoContainer::WebmVp9);
    server.AddFile("/stream.webm", bytes, Mode::Slow);
    FakeMedia media("stream", ".webm");
    const fs::path file = FileUtils::GetVideoFilePath(media);
    const fs::path folder = FileUtils::GetVideoFolderPath(media);

    const auto transfer = Download("/stream.webm", media);
    std::uintmax_t seenWhileRunning = 0;
    bool videoWhileRunning = false;
    ASSERT_TRUE(FramesUntil([&] {
        if (transfer->Ended()) return true;
        const bool video = fs::exists(file);
        for (const auto& name : OtherFiles(folder, file)) {
            std::error_code error;
            const auto size = fs::file_size(folder / name, error);
            if (error) continue;
            seenWhileRunning = std::max(seenWhileRunning, size);
            videoWhileRunning |= video && size < bytes.size();
        }
        return false;
    }));
    ASSERT_EQ(transfer->successes, 1);
    EXPECT_GT(seenWhileRunning, 0u);
    EXPECT_LE(seenWhileRunning, bytes.size());
    EXPECT_FALSE(videoWhileRunning);
    EXPECT_EQ(Files::ReadAllBytes(file), bytes);
    EXPECT_EQ(OtherFiles(folder, file), std::vector<std::string>{});
}

TEST_F(DownloadServiceTest, ADownloadGoesOnAcrossAReloadOfTheCatalogueScene) {
    const auto bytes = VideoBytes();
    server.AddFile("/reload.mp4", bytes, Mode::Slow);
    FakeMedia media("reload", ".mp4");
    const auto transfer = Download("/reload.mp4", media);
    // Waiting for the first report ensures that the transfer is under way when the reload is asked
    // for.
    ASSERT_TRUE(FramesUntil([&] { return !transfer->progress.empty(); }));

    // Drops the events of the start-up, so that the first scene event found below is the reload
    // itself.
    Trace::ClearRecorded();
    SceneManager::LoadScene(SceneDelegates::MAIN_SCENE);
    ASSERT_TRUE(FramesUntil([&] { return transfer->Ended(); }));
    Frames(10);

    ASSERT_EQ(Trace::Find("scene", {{"name", SceneDelegates::MAIN_SCENE}}).size(), 1u);
    // Shows that the reload really fell inside the transfer; had the download ended first, the
    // other checks would prove nothing.
    EXPECT_LT(Trace::Find("scene").front()["frame"], Trace::Find("download", {{"op", "success"}}).front()["frame"]);
    EXPECT_EQ(transfer->successes, 1);
    EXPECT_EQ(transfer->failures, 0);
    EXPECT_EQ(Files::ReadAllBytes(FileUtils::GetVideoFilePath(media)), bytes);
}

TEST_F(DownloadServiceTest, AbsentCallbacksAreSkipped) {
    server.AddFile("/ok.mp4", VideoBytes(), Mode::Ok);
    server.AddFile("/missing.mp4", "gone", Mode::NotFound);
    auto* downloader = Master::instance()->downloader();

    FakeMedia ok("ok", ".mp4");
    FakeMedia missing("missing", ".mp4");
    for (FakeMedia* media : {&ok, &missing}) {
        ASSERT_TRUE(
            FileUtils::PrepareVideoFolder(FileUtils::GetVideoFolderPath(*media), FileUtils::GetVideoFilePath(*media)));
    }
    downloader->DownloadVideo(server.Url("/ok.mp4"), FileUtils::GetVideoFilePath(ok), nullptr, nullptr, nullptr);
    downloader->DownloadVideo(server.Url("/missing.mp4"), FileUtils::GetVideoFilePath(missing), nullptr, nullptr,
                              nullptr);

    ASSERT_TRUE(FramesUntil([] {
        return Trace::Find("download", {{"op", "start"}}).size() == 2 &&
               Trace::Find("download", {{"op", "success"}}).size() == 1 &&
               Trace::Find("download", {{"op", "fail"}}).size() == 1;
    }));
    EXPECT_EQ(Master::instance()->downloader(), downloader);
}
