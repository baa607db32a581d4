/*
 * Starts the content server as a child process and checks over real loopback sockets what it
 * serves, what it refuses and how it exits. Tests that need it running ask for port 0, read the
 * chosen port from its first output line, send requests and then stop it with a signal. Whole
 * files go through the engine's own client, whose manager is shared by all tests and shut down
 * after each one; single statuses go through a plain socket that sends the target untouched.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestManager.h"
#include "tests/support/CdnProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

using kesto::engine::WebRequest;
using kesto::engine::WebRequestManager;
using kesto::engine::WebRequestResult;
using kesto::testing::CdnProcess;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;

namespace {

// The status of a GET whose target is sent exactly as given (clients would remove dot segments).
int RawStatus(int port, const std::string& target) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        // Zero is no HTTP status, so a failed connection cannot match an expected one.
        return 0;
    }
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    (void)!write(fd, request.data(), request.size());
    // Zero-filled and read one byte short of its size, so the text stays terminated.
    char head[64] = {};
    const ssize_t n = read(fd, head, sizeof(head) - 1);
    close(fd);
    // "HTTP/1.1 200" is 12 characters: nine up to and including the space, then the three digits
    // taken from offset 9.
    if (n < 12) return 0;
    return std::stoi(std::string(head + 9, 3));
}

// Requests advance only while this thread polls. It gives up after 30000 rounds of at least a
// millisecond, about half a minute, and may then return an unfinished request, so callers check
// Result first.
std::shared_ptr<WebRequest> Fetch(const std::string& url) {
    auto request = WebRequest::Get(url);
    for (int i = 0; i < 30000 && !request->IsDone(); ++i) {
        WebRequestManager::Poll();
        if (!request->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request;
}

class KestoCdnTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(temp / "root" / "videos" / "ab12");
        video.resize(3 << 20);
        // Each 4096-byte block is shifted by one from the block before, so a repeated or misplaced
        // neighbour shows: byte 0 is 0, byte 4096 is 1.
        for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
        TestPictures::WriteBytes(temp / "root" / "videos" / "ab12" / "ab12.mp4", video);
        TestPictures::WriteText(temp / "root" / "moreapps.json", "[]");
        // A real file just outside the root, so a 404 for it means refusal and not absence.
        TestPictures::WriteText(temp / "secret.txt", "outside the root");
        fs::create_symlink(temp / "secret.txt", temp / "root" / "link.txt");
    }
    void TearDown() override { WebRequestManager::Shutdown(); }
    TempFolder temp;
    std::vector<std::uint8_t> video;
};

}  // namespace

TEST_F(KestoCdnTest, ServesTheRootOnAFreePortAndNothingOutsideIt) {
    CdnProcess cdn({"--root", (temp / "root").string(), "--port", "0", "--fail-path", "moreapps.json"});
    const int port = CdnProcess::PortOf(cdn.FirstLine());
    // PortOf gives 0 for a line that names no port.
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    const auto request = Fetch(base + "/videos/ab12/ab12.mp4");
    ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->ErrorText();
    EXPECT_TRUE(request->Body() == video);

    // The 200 comes first to show that the raw requests work at all. %2e is an encoded dot, so the
    // check must also hold after decoding.
    const std::pair<const char*, int> cases[] = {
        {"/videos/ab12/ab12.mp4", 200},
        {"/moreapps.json", 404},  // --fail-path
        {"/videos/missing.mp4", 404},
        {"/videos", 404},  // a folder is not served
        {"/../secret.txt", 404},
        {"/videos/../../secret.txt", 404},
        {"/videos/%2e%2e/%2e%2e/secret.txt", 404},
        {"/link.txt", 404},  // a link that points out of the root
    };
    for (const auto& [target, status] : cases) EXPECT_EQ(RawStatus(port, target), status) << target;

    // Closing our kept-alive connection first lets the server stop without waiting it out.
    WebRequestManager::Shutdown();
    EXPECT_EQ(cdn.StopWith(SIGTERM), 0);
}

TEST_F(KestoCdnTest, StopsCleanlyOnInterrupt) {
    CdnProcess cdn({"--root", (temp / "root").string(), "--port", "0", "--delay-ms", "1"});
    const int port = CdnProcess::PortOf(cdn.FirstLine());
    ASSERT_GT(port, 0);
    // Without --fail-path the same file is served, so its 404 in the test above comes from that
    // option.
    EXPECT_EQ(RawStatus(port, "/moreapps.json"), 200);
    EXPECT_EQ(cdn.StopWith(SIGINT), 0);
}

TEST_F(KestoCdnTest, RefusesBadOptions) {
    // One mistake in each: no root, a port below the range, one above 65535, an unknown option,
    // and an option without its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "0"},
        {"--root", (temp / "root").string(), "--port", "-1"},
        {"--root", (temp / "root").string(), "--port", "70000"},
        {"--root", (temp / "root").string(), "--port", "0", "--bogus", "1"},
        {"--root", (temp / "root").string(), "--port"},
    };
    for (const auto& arguments : cases) {
        CdnProcess cdn(arguments);
        EXPECT_EQ(cdn.Wait(), 2) << arguments.size();
    }
    // The command line is well formed here, so a root that does not exist exits with 1, not 2.
    CdnProcess missingRoot({"--root", (temp / "nothing").string(), "--port", "0"});
    EXPECT_EQ(missingRoot.Wait(), 1);
}

// Some socket options let two processes listen on one port and split its connections; the second
// server must fail instead.
TEST_F(KestoCdnTest, APortInUseIsAnErrorNotAShare) {
    CdnProcess first({"--root", (temp / "root").string(), "--port", "0"});
    const int port = CdnProcess::PortOf(first.FirstLine());
    ASSERT_GT(port, 0);
    CdnProcess second({"--root", (temp / "root").string(), "--port", std::to_string(port)});
    const std::string line = second.FirstLine();
    ASSERT_EQ(CdnProcess::PortOf(line), 0) << "a second server started on a port in use: " << line;
    EXPECT_EQ(second.Wait(), 1);
    // Every request still reaches the first server.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(RawStatus(port, "/moreapps.json"), 200);
    EXPECT_EQ(first.StopWith(SIGTERM), 0);
}

TEST_F(KestoCdnTest, ItsVersionAndHelpPrintAndExit) {
    CdnProcess version({"--version"});
    EXPECT_EQ(version.FirstLine(), std::string("kesto-cdn ") + KESTO_VERSION);
    EXPECT_EQ(version.Wait(), 0);
    CdnProcess help({"--help"});
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(help.FirstLine().rfind("Usage: kesto-cdn", 0), 0u);
    EXPECT_EQ(help.Wait(), 0);
}
