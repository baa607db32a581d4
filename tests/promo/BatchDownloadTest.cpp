#include "promo/BatchDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequestManager.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPictures.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::files::BatchDownload;
using kesto::testing::TestHttpServer;
using kesto::testing::TestPictures;
using Mode = TestHttpServer::Mode;

namespace {

// What a batch told its callbacks.
struct Outcome {
    int completions = 0;
    int errors = 0;
    std::string error;
    std::vector<TexturePtr> textures;
    std::vector<float> progress;
    std::vector<std::int64_t> progressFrames;

    bool Ended() const { return completions + errors > 0; }
};

class BatchDownloadTest : public kesto::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(server.Start());
        host = GameObject::Create("Host")->AddComponent<Component>();
    }
    void TearDown() override {
        WebRequestManager::Shutdown();
        EngineFixture::TearDown();
    }

    // Serves a picture `width` pixels wide, so results can be told apart by their width.
    std::string Picture(const std::string& path, int width, Mode mode = Mode::Ok) {
        server.AddFile(path, TestPictures::Png(TestPictures::Pattern(width, 4)), mode);
        return server.Url(path);
    }

    std::shared_ptr<Outcome> Start(std::vector<std::string> urls, bool withProgress = false) {
        auto outcome = std::make_shared<Outcome>();
        auto batch = std::make_shared<BatchDownload>(std::move(urls));
        BatchDownload::ProgressCallback progress;
        if (withProgress) {
            progress = [outcome](float value) {
                outcome->progress.push_back(value);
                outcome->progressFrames.push_back(Time::FrameCount());
            };
        }
        host->StartRoutine(batch->Download(
            progress,
            [outcome](const std::vector<TexturePtr>& textures) {
                ++outcome->completions;
                outcome->textures = textures;
            },
            [outcome](const std::string& error) {
                ++outcome->errors;
                outcome->error = error;
            }));
        return outcome;
    }

    static std::vector<int> Widths(const Outcome& outcome) {
        std::vector<int> widths;
        for (const auto& texture : outcome.textures) widths.push_back(texture ? texture->width : -1);
        return widths;
    }

    TestHttpServer server;
    Component* host = nullptr;
};

}  // namespace

// The first picture is the slowest, yet the results keep the order of the URLs.
TEST_F(BatchDownloadTest, EveryRequestStartsAtOnceAndTheResultsComeInUrlOrder) {
    server.SetSlowPace(64, std::chrono::milliseconds(15));
    const auto outcome = Start({Picture("/a.png", 3, Mode::Slow), Picture("/b.png", 5), Picture("/c.png", 7)});
    Frames(1);
    // All three were asked for before the first had arrived.
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount("/c.png") == 1; }));
    EXPECT_EQ(server.RequestCount("/a.png"), 1);
    ASSERT_TRUE(FramesUntil([&] { return outcome->Ended(); }));
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->errors, 0);
    EXPECT_EQ(Widths(*outcome), (std::vector<int>{3, 5, 7}));
}

// Failing to arrive and arriving as something that is no picture end the batch alike: one
// error with the first failure's text, no completion.
TEST_F(BatchDownloadTest, OneFailedPictureCallsErrorOnceAndNeverComplete) {
    server.AddFile("/broken.png", std::string("not a picture"));
    struct Case {
        std::string second;
        std::string errorPart;
    };
    const Case cases[] = {
        {server.Url("/missing.png"), "404"},
        {Picture("/down.png", 5, Mode::ServerError), "500"},
        {Picture("/cut.png", 5, Mode::CutShort), ""},
        {server.Url("/broken.png"), ""},
    };
    for (const Case& c : cases) {
        const auto outcome = Start({Picture("/ok1.png", 3), c.second, Picture("/ok3.png", 7)});
        ASSERT_TRUE(FramesUntil([&] { return outcome->Ended(); })) << c.second;
        Frames(30);
        EXPECT_EQ(outcome->errors, 1) << c.second;
        EXPECT_EQ(outcome->completions, 0) << c.second;
        EXPECT_FALSE(outcome->error.empty()) << c.second;
        EXPECT_NE(outcome->error.find(c.errorPart), std::string::npos) << outcome->error;
    }
}

TEST_F(BatchDownloadTest, AnEmptyListCompletesAtOnce) {
    const auto outcome = Start({});
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_TRUE(outcome->textures.empty());
}

// Progress every 10 frame durations, of the picture waited for: it runs from 0 towards 1 once
// per picture.
TEST_F(BatchDownloadTest, ProgressReportsThePictureAwaitedEveryTenFrames) {
    server.SetSlowPace(256, std::chrono::milliseconds(30));
    const auto outcome = Start({Picture("/slow1.png", 300, Mode::Slow), Picture("/slow2.png", 200, Mode::Slow)}, true);
    ASSERT_TRUE(FramesUntil([&] { return outcome->Ended(); }));
    ASSERT_EQ(outcome->completions, 1);
    ASSERT_FALSE(outcome->progress.empty());
    for (float value : outcome->progress) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    // 10 frame durations of the virtual clock apart, whichever picture is awaited.
    for (std::size_t i = 1; i < outcome->progressFrames.size(); ++i) {
        const auto gap = outcome->progressFrames[i] - outcome->progressFrames[i - 1];
        EXPECT_TRUE(gap == 10 || gap == 11) << gap;
    }
}

// The cached pictures are read from the device through "file:" URLs, in each of the forms the
// cache folder is written in.
TEST_F(BatchDownloadTest, FileUrlsOfTheCacheFolderAreReadFromTheDevice) {
    kesto::testing::TempFolder folder;
    ASSERT_TRUE(
        TestPictures::WriteBytes(folder.Path() / "A_thumbnail.png", TestPictures::Png(TestPictures::Pattern(9, 2))));
    const std::string path = folder.Path().string() + "/A_thumbnail.png";
    const auto outcome = Start({"file://" + path, "file:/" + path, "file:///" + path});
    ASSERT_TRUE(FramesUntil([&] { return outcome->Ended(); }));
    EXPECT_EQ(Widths(*outcome), (std::vector<int>{9, 9, 9}));

    const auto missing = Start({"file://" + folder.Path().string() + "/none.png"});
    ASSERT_TRUE(FramesUntil([&] { return missing->Ended(); }));
    EXPECT_EQ(missing->errors, 1);
    EXPECT_NE(missing->error.find("none.png"), std::string::npos);
}
