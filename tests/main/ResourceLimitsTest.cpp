// The real executable under the limits an operator or a device may set (`ulimit`): a limit
// reached is a failed operation that the app reports and survives, never the end of the process.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPictures.h"

namespace {

using kesto::testing::ChildProcess;
using nlohmann::json;
using Mode = kesto::testing::TestHttpServer::Mode;
namespace fs = std::filesystem;

// The built-in catalogue's first video, as the content server would hold it.
constexpr const char* FIRST_VIDEO = "/content/videos/twinkle-twinkle-little-star.mp4";

class ResourceLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        std::ofstream(folder / "config.json") << json{{"contentBaseUrl", server.Url("/content/")}}.dump();
    }

    // One headless run that taps the first video and waits for its download to end.
    ChildProcess::Ending RunDownload(const ChildProcess::Limits& limits) {
        std::ofstream(folder / "tap.scenario") << "until scene name=Rhyme\n"
                                                  "wait 3\n"
                                                  "tap Rhyme/Canvas/Catalogue/Content/Item[0]\n"
                                                  "until download op=fail timeout 60\n";
        return ChildProcess::RunLimited(
            {std::string(KESTO_BUILD_DIR) + "/kesto-rhymes", "--headless", "--data-dir", (folder / "data").string(),
             "--config", (folder / "config.json").string(), "--script", (folder / "tap.scenario").string(), "--trace",
             (folder / "trace.jsonl").string()},
            limits);
    }

    std::vector<std::string> DownloadFailures() const {
        std::vector<std::string> lines;
        for (const auto& event : kesto::testing::ReadJsonLines(folder / "trace.jsonl")) {
            if (event["ev"] == "log" && event["text"].get<std::string>().starts_with("[download] ")) {
                lines.push_back(event["text"]);
            }
        }
        return lines;
    }

    // Every file left in the video's folder (a temporary of the cut-short write would be one).
    std::vector<std::string> VideoFolderFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder / "data" / "PlayLocalFolder" / "twinkle_star", error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    kesto::testing::TempFolder folder;
    kesto::testing::TestHttpServer server;
};

}  // namespace

// With a file-size limit of 300 KiB, writing a 1 MiB video reaches it: the write fails, the
// download fails with its line, and nothing of it stays on the disk.
TEST_F(ResourceLimitsTest, AFileSizeLimitFailsTheDownloadInsteadOfEndingTheApp) {
    server.AddFile(FIRST_VIDEO, std::vector<std::uint8_t>(1 << 20, 'v'));
    const auto ending = RunDownload({.fileBytes = 300 << 10, .addressSpaceBytes = {}});

    ASSERT_FALSE(ending.signal) << "ended by signal " << ending.signal.value_or(0);
    EXPECT_EQ(ending.exitCode, 0);
    const auto failures = DownloadFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("File too large"), std::string::npos) << failures[0];
    EXPECT_EQ(VideoFolderFiles(), std::vector<std::string>{});
}

// A limit so low that the preference store's first write reaches it: the store reports its failed
// write and the run goes on to its end.
TEST_F(ResourceLimitsTest, AFileSizeLimitBelowThePreferenceStoresWriteEndsNoRun) {
    server.AddFile(FIRST_VIDEO, "gone", Mode::NotFound);
    const auto ending = RunDownload({.fileBytes = 4 << 10, .addressSpaceBytes = {}});

    ASSERT_FALSE(ending.signal) << "ended by signal " << ending.signal.value_or(0);
    EXPECT_EQ(ending.exitCode, 0);
}

// A body without end under a memory limit far below what it would grow to: it goes to the disk
// as it comes, so it is the file-size limit that stops it, and the process's memory stays as it
// was. (The address-space limit cannot be combined with the address sanitizer's shadow memory.)
TEST_F(ResourceLimitsTest, AnEndlessBodyFillsTheFileNotTheMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not work with the address sanitizer";
#endif
    server.AddFile(FIRST_VIDEO, std::vector<std::uint8_t>(1 << 20, 'v'), Mode::Endless);
    const auto ending = RunDownload({.fileBytes = 160u << 20, .addressSpaceBytes = 1024u << 20});

    ASSERT_FALSE(ending.signal) << "ended by signal " << ending.signal.value_or(0);
    EXPECT_EQ(ending.exitCode, 0);
    const auto failures = DownloadFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("File too large"), std::string::npos) << failures[0];
    EXPECT_EQ(VideoFolderFiles(), std::vector<std::string>{});
}

// Files the app reads whole from outside (the operator's configuration, the ads file, the promo
// cache, a message to send) are checked for size before they are read: a 4 GiB one under a 1 GiB
// memory limit is refused, not read. The files are sparse, so they take no disk.
TEST_F(ResourceLimitsTest, OutsideFilesLargerThanAnyRealOneAreRefusedBeforeTheyAreRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not work with the address sanitizer";
#endif
    const auto huge = [&](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "{}";
        fs::resize_file(path, 4ull << 30);
        return path.string();
    };
    const std::string app = std::string(KESTO_BUILD_DIR) + "/kesto-rhymes";
    const std::string data = (folder / "data").string();
    const ChildProcess::Limits limits{.fileBytes = {}, .addressSpaceBytes = 1024u << 20};
    huge(folder / "data" / "promo.json");
    const struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{app, "--headless", "--seconds", "2", "--data-dir", data, "--config", huge(folder / "config.json"), "--ads",
          huge(folder / "ads.json")},
         0},
        {{app, "--send-push", huge(folder / "message.json"), "--data-dir", data}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const auto ending = ChildProcess::RunLimited(c.arguments, limits);
        ASSERT_FALSE(ending.signal) << "ended by signal " << ending.signal.value_or(0);
        EXPECT_EQ(ending.exitCode, c.exitCode);
    }
    // The cache that cannot be read is deleted like a corrupt one, so the next start does not
    // meet it again.
    EXPECT_FALSE(fs::exists(folder / "data" / "promo.json"));
}

// A promo thumbnail of a few dozen bytes whose header claims 20000x20000 (1.6 GB of pixels once
// allocated) is refused from its header, so it fails the promo download under a 1 GiB memory
// limit with the pixel limit as the reason, not an allocation that the limit happens to stop.
TEST_F(ResourceLimitsTest, APromoPictureBombIsRefusedFromItsHeaderBeforeAnythingIsAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not work with the address sanitizer";
#endif
    const auto bomb = kesto::testing::TestPictures::PngClaiming(20000, 20000);
    const auto image = kesto::testing::TestPictures::Png(kesto::testing::TestPictures::Pattern(16, 12));
    server.AddFile("/pics/bomb.png", bomb);
    server.AddFile("/pics/image.png", image);
    const json app = {{"Name", "Bomb"},
                      {"ThumbnailLink", server.Url("/pics/bomb.png")},
                      {"ImageLink", server.Url("/pics/image.png")},
                      {"StoreLink", {{"Google", "market://details?id=bomb"}, {"Amazon", "a"}, {"Apple", "b"}}}};
    server.AddFile("/list.json", json{{"AppsData", {app}}}.dump());
    std::ofstream(folder / "config.json")
        << json{{"contentBaseUrl", server.Url("/content/")}, {"promoCatalogueUrl", server.Url("/list.json")}}.dump();
    // A remote promo version above the stored one makes the start fetch the list.
    std::ofstream(folder / "remote.json") << R"({"promo_version": 2})";
    const auto ending = ChildProcess::RunLimited(
        {std::string(KESTO_BUILD_DIR) + "/kesto-rhymes", "--headless", "--seconds", "8", "--data-dir",
         (folder / "data").string(), "--config", (folder / "config.json").string(), "--remote-settings",
         (folder / "remote.json").string(), "--trace", (folder / "trace.jsonl").string()},
        {.fileBytes = {}, .addressSpaceBytes = 1024u << 20});

    ASSERT_FALSE(ending.signal) << "ended by signal " << ending.signal.value_or(0);
    EXPECT_EQ(ending.exitCode, 0);
    std::vector<std::string> refusals;
    for (const auto& event : kesto::testing::ReadJsonLines(folder / "trace.jsonl")) {
        if (event["ev"] == "log" && event["text"].get<std::string>().starts_with("[download] ")) {
            refusals.push_back(event["text"]);
        }
    }
    EXPECT_EQ(refusals, std::vector<std::string>{"[download] " + server.Url("/pics/bomb.png") +
                                                 " error: Picture refused: 20000x20000 is more than 16777216 pixels"});
    EXPECT_FALSE(fs::exists(folder / "data" / "promo" / "Bomb_thumbnail.png"));
}
