/*
 * Runs requests through WebRequest against a local test server, or against files on disk, and
 * checks the result, status, body, progress and trace event they end with. Get and GetIfChanged
 * only start a request; its outcome shows once the test thread calls WebRequestManager::Poll,
 * which stands in for the frame loop, while Abort and Shutdown end a request without a poll. The
 * manager, the trace recording, the stall timeout, the app identity and the allowed content folder
 * are shared by the whole process, so tests that change them put them back, and the fixture shuts
 * the manager down after its tests. Files and the server's pace are set before the requests that
 * depend on them.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include <httplib.h>

#include <cstdlib>

#include "engine/core/Trace.h"
#include "engine/net/HttpClientPolicy.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/Application.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPictures.h"

using kesto::engine::Application;
using kesto::engine::BodyKind;
using kesto::engine::HttpClientPolicy;
using kesto::engine::Trace;
using kesto::engine::WebRequest;
using kesto::engine::WebRequestManager;
using kesto::engine::WebRequestResult;
using kesto::testing::TempFolder;
using kesto::testing::TestHttpServer;
using kesto::testing::TestPictures;
using Mode = TestHttpServer::Mode;

namespace {

// Polls the way the frame loop does, until the request is done; the bound is generous and only
// guards against a hang.
bool PollUntilDone(const WebRequest& request, std::vector<float>* progress = nullptr) {
    // With a sleep of at least 1 ms a round, 30000 rounds give a request 30 seconds or more. A
    // request that is already done gets no poll and leaves the progress list untouched.
    for (int i = 0; i < 30000 && !request.IsDone(); ++i) {
        WebRequestManager::Poll();
        // Recorded after the poll, so the last entry is the progress shown by the very poll that
        // ended the request.
        if (progress) progress->push_back(request.Progress());
        if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked again because the loop also ends when the rounds run out; false then tells the caller
    // of a hang.
    return request.IsDone();
}

// Makes a body that can be rebuilt from its size and seed, so tests compare against a second call
// and need not keep the bytes. With seed 0, index 1 gives 131 >> 3 = 16 and index 5 gives 655 >> 3
// = 81; with seed 1, index 5 gives 656 >> 3 = 82. Neighbouring seeds thus differ only at some
// positions, and the pattern repeats after 2048 bytes, so a comparison needs the size as well.
std::vector<std::uint8_t> Numbered(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed) >> 3);
    return bytes;
}

// A port on loopback that nothing listens on.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed as a whole, which leaves the port at 0: bind then lets the system choose a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // getsockname reads this as the room available and writes back the length used, so it has to
    // be set before the call.
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket was bound but never put into listening, and closing it gives the port up again,
    // so a connection to it is refused.
    close(fd);
    return ntohs(address.sin_port);
}

// Gives a test a running server of its own and a trace recording that covers just that test.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so tests can use the server's
        // URLs without checking again.
        ASSERT_TRUE(server.Start());
        Trace::StartRecording();
    }
    void TearDown() override {
        // Ends whatever the test left running while the server member still exists, as members are
        // destroyed only after TearDown. The recording stops last, so anything traced by the
        // shutdown still falls within it.
        WebRequestManager::Shutdown();
        Trace::StopRecording();
    }
    TestHttpServer server;
};

}  // namespace

TEST_F(WebRequestTest, EachServerModeEndsWithItsResultStatusBodyAndTraceEvent) {
    // One server behaviour and the outcome it must lead to. An HTTP error status keeps its body,
    // since the answer arrived whole, while a broken transfer drops the part that came. The status
    // is whatever was received before the end: 200 for the body cut short after its headers, 0 for
    // the reset connection.
    struct Case {
        const char* path;
        Mode mode;
        WebRequestResult result;
        long status;
        bool bodyKept;
    };
    const std::vector<Case> cases = {
        {"/ok.mp4", Mode::Ok, WebRequestResult::Success, 200, true},
        {"/missing.mp4", Mode::NotFound, WebRequestResult::ProtocolError, 404, true},
        {"/broken.mp4", Mode::ServerError, WebRequestResult::ProtocolError, 500, true},
        {"/slow.mp4", Mode::Slow, WebRequestResult::Success, 200, true},
        {"/short.mp4", Mode::CutShort, WebRequestResult::ConnectionError, 200, false},
        {"/reset.mp4", Mode::Reset, WebRequestResult::ConnectionError, 0, false},
        {"/moved.mp4", Mode::Redirect, WebRequestResult::Success, 200, true},
    };
    // Only the paced modes are affected: 300 KiB in pieces of 64 KiB makes five pieces.
    server.SetSlowPace(64 * 1024, std::chrono::milliseconds(5));
    // The index goes into both size and seed, so no two paths share a body and one handed to the
    // wrong request would be noticed.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Larger than one network read, so the body is put together from many pieces.
        server.AddFile(cases[i].path, Numbered(300 * 1024 + i, static_cast<unsigned>(i)), cases[i].mode);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path);
        const auto request = WebRequest::Get(server.Url(c.path));
        // Nothing has polled yet, so the request must still be in progress however quickly the
        // server answered.
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(request->Result(), WebRequestResult::InProgress);
        ASSERT_TRUE(PollUntilDone(*request));

        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->Status(), c.status);
        // Compares two booleans: an error text must be there for a failure and must be absent for
        // a success.
        EXPECT_EQ(request->ErrorText().empty(), c.result == WebRequestResult::Success) << request->ErrorText();
        const auto expected = Numbered(300 * 1024 + i, static_cast<unsigned>(i));
        if (c.bodyKept) {
            EXPECT_TRUE(request->Body() == expected) << "body of " << request->Body().size() << " bytes";
        } else {
            EXPECT_TRUE(request->Body().empty());
        }
        // One request also for the failing modes: a reset or cut transfer is not tried again
        // behind the caller's back.
        EXPECT_EQ(server.RequestCount(c.path), 1);

        // Looked up by the URL that was asked for, which holds for the redirected request too. The
        // size is asserted because the checks below read the first event.
        const auto events = Trace::Find("http", {{"url", server.Url(c.path)}});
        ASSERT_EQ(events.size(), 1u);
        // Indexed by the number of the result, so the order here has to follow the values of
        // WebRequestResult; a new value placed among them needs its name at the same place.
        const char* names[] = {"in_progress", "success", "connection_error", "protocol_error", "decode_error"};
        EXPECT_EQ(events[0]["result"], names[static_cast<int>(c.result)]);
        EXPECT_EQ(events[0]["status"], c.status);
        if (c.bodyKept) {
            EXPECT_EQ(events[0]["bytes"], expected.size());
        }
    }
    // The redirect's target is counted under its own path, which proves that the redirect was
    // followed, and once only.
    EXPECT_EQ(server.RequestCount(TestHttpServer::RedirectTarget("/moved.mp4")), 1);
    EXPECT_EQ(WebRequestManager::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, ProgressClimbsFromZeroToOneAndChangesOnlyInPoll) {
    const auto body = Numbered(200 * 1024, 3);
    // 200 KiB in pieces of 10 KiB is 20 pieces, about 200 ms in all, which leaves many 1 ms polls
    // to see the progress between start and end.
    server.SetSlowPace(10 * 1024, std::chrono::milliseconds(10));
    server.AddFile("/slow.bin", body, Mode::Slow);

    const auto request = WebRequest::Get(server.Url("/slow.bin"));
    EXPECT_EQ(request->Progress(), 0.0f);
    std::vector<float> seen;
    ASSERT_TRUE(PollUntilDone(*request, &seen));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_TRUE(request->Body() == body);

    EXPECT_EQ(seen.back(), 1.0f);
    // Equal neighbours count as sorted, which is needed because many polls come between two pieces
    // and see no new bytes.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress fell";
    // Without this check a progress that stayed at 0 and then jumped to 1 would pass as well.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 1.0f; }))
        << "no progress between the start and the end was seen";
    EXPECT_GE(seen.front(), 0.0f);
}

TEST_F(WebRequestTest, ManyTransfersRunAtOnce) {
    constexpr int COUNT = 24;
    // Each transfer alone takes many pauses; one after the other they would not all have
    // started before the first one ended.
    server.SetSlowPace(4 * 1024, std::chrono::milliseconds(20));
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < COUNT; ++i) {
        const std::string path = "/video" + std::to_string(i) + ".mp4";
        server.AddFile(path, Numbered(40 * 1024 + i, static_cast<unsigned>(i)), Mode::Slow);
        requests.push_back(WebRequest::Get(server.Url(path)));
    }
    bool allStartedBeforeAnyEnded = false;
    for (int i = 0; i < 30000; ++i) {
        WebRequestManager::Poll();
        // Looked at before the counting, so the flag keeps the value from the last round in which
        // no transfer was done. Counting first could take in starts that happened only after
        // another transfer had ended.
        const bool anyDone = std::any_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); });
        if (anyDone) break;
        int started = 0;
        for (int j = 0; j < COUNT; ++j) started += server.RequestCount("/video" + std::to_string(j) + ".mp4");
        // Overwritten in each round rather than latched; early rounds leave it false until all 24
        // paths have been requested.
        allStartedBeforeAnyEnded = started == COUNT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(allStartedBeforeAnyEnded);
    // Waiting for one request moves the others along too, as a poll serves all of them; later ones
    // may be done before their turn comes.
    for (int i = 0; i < COUNT; ++i) {
        ASSERT_TRUE(PollUntilDone(*requests[i]));
        EXPECT_EQ(requests[i]->Result(), WebRequestResult::Success);
        EXPECT_TRUE(requests[i]->Body() == Numbered(40 * 1024 + i, static_cast<unsigned>(i))) << i;
    }
    EXPECT_EQ(Trace::Find("http", {{"result", "success"}}).size(), static_cast<std::size_t>(COUNT));
}

TEST_F(WebRequestTest, RequestsCarryTheUserAgentTheAppGaveTheEngine) {
    const auto kept = Application::Identity();
    // Only the third value is expected at the server. It is set before the request starts so that
    // the request carries it.
    Application::SetIdentity({"Tester", "tester", "Tester/1.2"});
    server.AddFile("/a.json", std::string("{}"));
    const auto request = WebRequest::Get(server.Url("/a.json"), BodyKind::Text);
    ASSERT_TRUE(PollUntilDone(*request));
    // The identity belongs to the process, so the old one is put back for later tests; the check
    // below reads what the server noted and no longer needs it.
    Application::SetIdentity(kept);
    EXPECT_EQ(server.LastUserAgent("/a.json"), "Tester/1.2");
}

TEST_F(WebRequestTest, UnreachableOrRefusedUrlsAreConnectionErrors) {
    // Four ways to get no answer: a name under the reserved .invalid domain that does not resolve,
    // a refused connection, text that is no address, and a scheme that is not allowed. All must
    // end alike, with status 0 and an error text, and none may leave the request hanging.
    const std::vector<std::string> urls = {
        "http://nonexistent.invalid/video.mp4",
        "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/video.mp4",
        "not a url at all",
        // Only HTTP and HTTPS are fetched.
        "file:///etc/hostname",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        const auto request = WebRequest::Get(url);
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Status(), 0);
        EXPECT_FALSE(request->ErrorText().empty());
        EXPECT_TRUE(request->Body().empty());
        EXPECT_EQ(Trace::Find("http", {{"url", url}, {"result", "connection_error"}}).size(), 1u);
    }
}

// An installed app serves its own videos from disk: file: URLs inside the one allowed folder are
// fetched with their progress, and no other file is, whichever way the path is spelt.
TEST_F(WebRequestTest, OnlyTheAllowedLocalContentFolderIsFetchedFromDisk) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "content" / "videos");
    std::filesystem::create_directories(temp / "other");
    const std::string video(300000, 'v');
    TestPictures::WriteText(temp / "content" / "videos" / "a b.mp4", video);
    TestPictures::WriteText(temp / "other" / "secret.txt", "secret");
    HttpClientPolicy::AllowLocalContent(temp / "content");
    // The relative paths below are appended to this as they are, so it has to be the URL of a
    // folder, ending in a slash.
    const std::string base = HttpClientPolicy::FileUrl(temp / "content", true);

    // The file's name holds a blank, so this succeeds only if %20 is decoded before the file is
    // opened.
    const auto allowed = WebRequest::Get(base + "videos/a%20b.mp4");
    ASSERT_TRUE(PollUntilDone(*allowed));
    EXPECT_EQ(allowed->Result(), WebRequestResult::Success) << allowed->ErrorText();
    EXPECT_EQ(allowed->Body().size(), video.size());
    EXPECT_EQ(allowed->Status(), 200) << "a whole file answers as a whole HTTP answer would";
    EXPECT_FLOAT_EQ(allowed->Progress(), 1.0f);

    // The first three lead to secret.txt, which does exist, so their refusal is not just a missing
    // file. In the second, videos/%2e%2e/%2e%2e decodes to a path that climbs from videos past
    // content to the folder above it. The last names a path inside the allowed folder but on
    // another host.
    const std::vector<std::string> refused = {
        base + "../other/secret.txt",
        base + "videos/%2e%2e/%2e%2e/other/secret.txt",
        HttpClientPolicy::FileUrl(temp / "other" / "secret.txt", false),
        "file:///etc/hostname",
        "file://elsewhere.example" + (temp / "content" / "videos" / "a%20b.mp4").string(),
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        const auto request = WebRequest::Get(url);
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_TRUE(request->Body().empty());
    }
    // An empty path withdraws the permission. The URL that worked above must now fail, and later
    // tests in the process start without an allowed folder.
    HttpClientPolicy::AllowLocalContent({});
    const auto afterwards = WebRequest::Get(base + "videos/a%20b.mp4");
    ASSERT_TRUE(PollUntilDone(*afterwards));
    EXPECT_EQ(afterwards->Result(), WebRequestResult::ConnectionError) << "no folder allowed, no file fetched";
}

// The address curl would fetch (up to the NUL) is not the one the caller checked.
TEST_F(WebRequestTest, AnAddressHoldingANulIsNeverFetched) {
    server.AddFile("/story.mp4", std::string("video"));
    // The length is given because a string built from the bare literal would end at its first
    // character, the NUL. Six counts the NUL and the five characters of .webm.
    const auto request = WebRequest::Get(server.Url("/story.mp4") + std::string("\0.webm", 6));
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->ErrorText().find("NUL"), std::string::npos) << request->ErrorText();
    // The part before the NUL names a file the server does have, so a request cut off there would
    // have been counted.
    EXPECT_EQ(server.RequestCount("/story.mp4"), 0);
}

TEST_F(WebRequestTest, TextAndPictureBodies) {
    // Width and height differ, so a decoder that mixed them up would be caught.
    const auto pattern = TestPictures::Pattern(33, 20);
    server.AddFile("/promo.json", std::string("{\"apps\":[]}"));
    server.AddFile("/icon.png", TestPictures::Png(pattern));
    server.AddFile("/fake.png", std::string("this is no picture"));

    const auto text = WebRequest::Get(server.Url("/promo.json"), BodyKind::Text);
    const auto picture = WebRequest::Get(server.Url("/icon.png"), BodyKind::Picture);
    const auto fake = WebRequest::Get(server.Url("/fake.png"), BodyKind::Picture);
    // The three requests run side by side; polling for the first also advances the other two.
    ASSERT_TRUE(PollUntilDone(*text));
    ASSERT_TRUE(PollUntilDone(*picture));
    ASSERT_TRUE(PollUntilDone(*fake));

    EXPECT_EQ(text->Text(), "{\"apps\":[]}");
    EXPECT_EQ(text->Picture(), nullptr);
    ASSERT_EQ(picture->Result(), WebRequestResult::Success);
    ASSERT_NE(picture->Picture(), nullptr);
    EXPECT_EQ(picture->Picture()->width, 33);
    EXPECT_EQ(picture->Picture()->height, 20);
    EXPECT_EQ(picture->Picture()->pixels, pattern.pixels);

    // Transferred fine but no picture: a failure, never a success without a picture.
    EXPECT_EQ(fake->Result(), WebRequestResult::DecodeError);
    EXPECT_EQ(fake->Picture(), nullptr);
    EXPECT_FALSE(fake->ErrorText().empty());
    EXPECT_EQ(Trace::Find("http", {{"url", server.Url("/fake.png")}, {"result", "decode_error"}}).size(), 1u);
}

// A server that never stops sending must not fill memory with a list or a picture.
TEST_F(WebRequestTest, TextAndPictureBodiesPastTheLimitFailAndAreDropped) {
    // Blanks are no picture either, yet the picture request below must end as a connection error
    // and not a decode error: the size limit ends the transfer before anything is decoded.
    server.AddFile("/endless.json", std::string(256 * 1024, ' '), Mode::Endless);
    for (const BodyKind kind : {BodyKind::Text, BodyKind::Picture}) {
        const auto request = WebRequest::Get(server.Url("/endless.json"), kind);
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_NE(request->ErrorText().find("larger than"), std::string::npos) << request->ErrorText();
        EXPECT_TRUE(request->Body().empty());
    }
}

// A caller's own bound stops a byte body as it comes, announced or not; one within it arrives whole.
TEST_F(WebRequestTest, ABodyPastTheCallersBoundFails) {
    server.AddFile("/big.bin", std::string(4096, 'x'));
    server.AddFile("/endless.bin", std::string(4096, 'x'), Mode::Endless);
    for (const char* path : {"/big.bin", "/endless.bin"}) {
        // The last argument is the most bytes the caller accepts; 4096 bytes against 1000 is
        // refused and nothing of the body is kept.
        const auto request = WebRequest::Get(server.Url(path), BodyKind::Bytes, 1000);
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << path;
        EXPECT_NE(request->ErrorText().find("larger than 1000 bytes"), std::string::npos) << request->ErrorText();
        EXPECT_TRUE(request->Body().empty());
    }
    // The bound is inclusive: a body of exactly 4096 bytes passes a bound of 4096.
    const auto within = WebRequest::Get(server.Url("/big.bin"), BodyKind::Bytes, 4096);
    ASSERT_TRUE(PollUntilDone(*within));
    EXPECT_EQ(within->Result(), WebRequestResult::Success);
    EXPECT_EQ(within->Body().size(), 4096u);
}

// A server that stops sending ends the transfer after the stall time; one that sends slowly but
// steadily is waited for however long the whole takes.
TEST_F(WebRequestTest, AStalledTransferFailsAndASlowOneFinishes) {
    // Applies to the whole process, so it is set before either request starts and put back once
    // both are done. The error text checked below repeats these 3 seconds.
    WebRequest::SetStallTimeout(std::chrono::seconds(3));
    const auto bytes = Numbered(128 * 1024, 5);
    server.AddFile("/stalled.mp4", bytes, Mode::Stall);
    server.AddFile("/slow.mp4", bytes, Mode::Slow);
    // 64 pauses of 100 ms: twice the stall time in all, and never without a byte for anything
    // near it, even on a loaded machine.
    server.SetSlowPace(2 * 1024, std::chrono::milliseconds(100));
    // Both start together, so the slow transfer serves as a clock for the moment the stalled one
    // is given up.
    const auto stalled = WebRequest::Get(server.Url("/stalled.mp4"));
    const auto slow = WebRequest::Get(server.Url("/slow.mp4"));
    ASSERT_TRUE(PollUntilDone(*stalled));
    // The stall is told when its time is up, not seconds later: the slow transfer, which takes
    // twice the stall time, is still running.
    EXPECT_FALSE(slow->IsDone());
    ASSERT_TRUE(PollUntilDone(*slow));
    WebRequest::SetStallTimeout(WebRequest::DEFAULT_STALL_TIMEOUT);

    EXPECT_EQ(stalled->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(stalled->ErrorText(), "Nothing received for 3 s");
    EXPECT_TRUE(stalled->Body().empty());
    EXPECT_EQ(slow->Result(), WebRequestResult::Success);
    EXPECT_TRUE(slow->Body() == bytes);
}

TEST_F(WebRequestTest, AbortEndsARequestAtOnceAndForGood) {
    // 100 pieces with 20 ms between them take about two seconds, so the transfer is still running
    // when it is aborted.
    server.SetSlowPace(1024, std::chrono::milliseconds(20));
    server.AddFile("/slow.mp4", Numbered(100 * 1024, 1), Mode::Slow);
    const auto request = WebRequest::Get(server.Url("/slow.mp4"));
    // Waits until the server has seen the request; the abort then hits a transfer under way and
    // not one that has yet to begin.
    for (int i = 0; i < 30000 && server.RequestCount("/slow.mp4") == 0; ++i) {
        WebRequestManager::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    request->Abort();
    // No poll lies between the abort and this check: the request is done as soon as Abort returns.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->ErrorText(), "Request aborted");

    // Later frames change nothing, and a second abort is harmless.
    for (int i = 0; i < 50; ++i) WebRequestManager::Poll();
    request->Abort();
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(request->Body().empty());
    // The abort traces one event, and neither the later polls nor the second abort adds another.
    EXPECT_EQ(Trace::Find("http", {{"url", server.Url("/slow.mp4")}}).size(), 1u);
    EXPECT_EQ(WebRequestManager::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, ShutdownEndsUnfinishedRequestsAndLaterRequestsStillWork) {
    // At 50 ms a piece the 100 pieces take about five seconds, so both slow requests are
    // unfinished at the shutdown.
    server.SetSlowPace(1024, std::chrono::milliseconds(50));
    server.AddFile("/slow.mp4", Numbered(100 * 1024, 1), Mode::Slow);
    server.AddFile("/ok.json", std::string("[]"));
    const auto unfinished = WebRequest::Get(server.Url("/slow.mp4"));
    // A dropped request still belongs to the manager until it ends.
    WebRequest::Get(server.Url("/slow.mp4"));
    WebRequestManager::Shutdown();
    // A second shutdown finds nothing left to end and must do no harm; the fixture's TearDown
    // calls it once more.
    WebRequestManager::Shutdown();
    EXPECT_TRUE(unfinished->IsDone());
    EXPECT_EQ(unfinished->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(WebRequestManager::ActiveCount(), 0u);

    // Shutdown is not final: the next Get brings the manager back into use without a separate
    // start call.
    const auto later = WebRequest::Get(server.Url("/ok.json"), BodyKind::Text);
    ASSERT_TRUE(PollUntilDone(*later));
    EXPECT_EQ(later->Text(), "[]");
}

// Uses no fixture, as it needs a TLS server, so it shuts the manager down itself.
TEST(WebRequestTls, AServerWithAnUntrustedCertificateIsRefused) {
    TempFolder temp;
    const std::string key = (temp / "key.pem").string(), certificate = (temp / "cert.pem").string();
    // Makes a self-signed certificate for the loopback address, with a key that needs no
    // passphrase. It is issued by no authority the client knows, which is the one thing that
    // should be wrong with it. The openssl tool must be on the path.
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -keyout " +
        key + " -out " + certificate + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    httplib::SSLServer server(certificate.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/secret.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    // Binding comes before the thread starts, so the port is known here; the thread then only
    // serves, until stop is called.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    for (int i = 0; i < 100000 && !server.is_running(); ++i) std::this_thread::yield();

    // The server does answer a client that skips the check...
    httplib::SSLClient trusting("127.0.0.1", port);
    trusting.enable_server_certificate_verification(false);
    const auto answer = trusting.Get("/secret.json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    // ...but not ours.
    const auto request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/secret.json");
    // Held in a variable so that the server is stopped and the thread joined before the assertion:
    // leaving the function with the thread unjoined would end the whole program.
    const bool done = PollUntilDone(*request);
    server.stop();
    serving.join();
    WebRequestManager::Shutdown();
    ASSERT_TRUE(done);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(request->Body().empty());
    // Makes sure that the certificate was the cause, and not some other connection failure.
    EXPECT_NE(request->ErrorText().find("certificate"), std::string::npos) << request->ErrorText();
}

// The answers of ordinary web servers beside the content server: each one's body arrives whole
// and as sent, whatever the framing, and a gzipped list or picture arrives decoded.
TEST_F(WebRequestTest, OrdinaryServersAnswersArriveWholeAndDecoded) {
    // The blanks bring the list to 20015 bytes, which at 8 KiB a piece is three pieces, and they
    // compress well for the gzip case.
    const std::string list = "{\"AppsData\":[" + std::string(20000, ' ') + "]}";
    const auto picture = TestPictures::Pattern(40, 30);
    server.SetSlowPace(8 * 1024, std::chrono::milliseconds(1));
    struct Case {
        const char* path;
        Mode mode;
        BodyKind kind;
    };
    const std::vector<Case> cases = {
        {"/old.json", Mode::Http10, BodyKind::Text},        {"/untyped.json", Mode::NoContentType, BodyKind::Text},
        {"/chunked.json", Mode::Chunked, BodyKind::Text},   {"/gzipped.json", Mode::Gzip, BodyKind::Text},
        {"/moved.json", Mode::Redirect, BodyKind::Text},    {"/gzipped.png", Mode::Gzip, BodyKind::Picture},
        {"/chunked.png", Mode::Chunked, BodyKind::Picture}, {"/old.png", Mode::Http10, BodyKind::Picture},
    };
    for (const Case& c : cases) {
        if (c.kind == BodyKind::Text) server.AddFile(c.path, list, c.mode);
        else server.AddFile(c.path, TestPictures::Png(picture), c.mode);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto request = WebRequest::Get(server.Url(c.path), c.kind);
        ASSERT_TRUE(PollUntilDone(*request));
        ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->ErrorText();
        EXPECT_EQ(request->Status(), 200);
        if (c.kind == BodyKind::Text) {
            EXPECT_EQ(request->Text(), list);
        } else {
            ASSERT_NE(request->Picture(), nullptr);
            EXPECT_EQ(request->Picture()->pixels, picture.pixels);
        }
        // Text and picture requests offer gzip themselves; the decoding that the body checks above
        // prove follows from this offer.
        EXPECT_NE(server.LastHeader(c.path, "Accept-Encoding").find("gzip"), std::string::npos);
    }
}

// A video is stored as the bytes the server sent: nothing asks for a compressed answer, so a
// server that compresses what is asked for sends it plain.
TEST_F(WebRequestTest, VideoBodiesAreNeverAskedForCompressed) {
    server.SetSlowPace(64 * 1024, std::chrono::milliseconds(1));
    server.AddFile("/video.mp4", Numbered(100 * 1024, 9), Mode::Chunked);
    // Get without a body kind is how videos are fetched, in contrast to the text and picture
    // requests that offer gzip.
    const auto request = WebRequest::Get(server.Url("/video.mp4"));
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(server.LastHeader("/video.mp4", "Accept-Encoding"), "");
    EXPECT_TRUE(request->Body() == Numbered(100 * 1024, 9));
}

TEST_F(WebRequestTest, ConnectionsAreKeptAliveBetweenRequests) {
    server.AddFile("/a.json", std::string("{}"));
    for (int i = 0; i < 4; ++i) {
        const auto request = WebRequest::Get(server.Url("/a.json"), BodyKind::Text);
        // One request ends before the next begins, so a single connection can serve all four;
        // overlapping ones could need more.
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::Success);
    }
    EXPECT_EQ(server.RequestCount("/a.json"), 4);
    EXPECT_EQ(server.ConnectionCount(), 1);
}

// With the validators of the copy it holds, a caller gets 304 and no body while the file is
// unchanged, and the new body with new validators once it changed.
TEST_F(WebRequestTest, ConditionalRequestsAnswerNotModifiedUntilTheFileChanges) {
    server.AddFile("/settings.json", std::string("{\"a\":1}"));
    const auto first = WebRequest::Get(server.Url("/settings.json"), BodyKind::Text);
    ASSERT_TRUE(PollUntilDone(*first));
    const auto validators = first->Validators();
    ASSERT_FALSE(validators.etag.empty());
    ASSERT_FALSE(validators.lastModified.empty());
    EXPECT_FALSE(first->NotModified());

    const auto again = WebRequest::GetIfChanged(server.Url("/settings.json"), BodyKind::Text, validators);
    ASSERT_TRUE(PollUntilDone(*again));
    // A 304 counts as a success with an empty body, so a caller has to ask NotModified before it
    // uses the body, or it would take the empty one for the file's content.
    EXPECT_EQ(again->Result(), WebRequestResult::Success);
    EXPECT_TRUE(again->NotModified());
    EXPECT_TRUE(again->Body().empty());
    // The tag goes back exactly as the server gave it.
    EXPECT_EQ(server.LastHeader("/settings.json", "If-None-Match"), validators.etag);

    // Only the date known (a server without ETags): the date alone decides.
    kesto::engine::HttpValidators dateOnly;
    dateOnly.lastModified = validators.lastModified;
    const auto byDate = WebRequest::GetIfChanged(server.Url("/settings.json"), BodyKind::Text, dateOnly);
    ASSERT_TRUE(PollUntilDone(*byDate));
    EXPECT_TRUE(byDate->NotModified());

    server.AddFile("/settings.json", std::string("{\"a\":2}"));
    // Still sends the validators of the first answer, which no longer match the replaced file, so
    // the whole body comes again.
    const auto changed = WebRequest::GetIfChanged(server.Url("/settings.json"), BodyKind::Text, validators);
    ASSERT_TRUE(PollUntilDone(*changed));
    EXPECT_FALSE(changed->NotModified());
    EXPECT_EQ(changed->Text(), "{\"a\":2}");
    EXPECT_NE(changed->Validators().etag, validators.etag);
    // The two are the request with both validators and the one with the date alone; the request
    // after the change got a full answer.
    EXPECT_EQ(server.NotModifiedCount("/settings.json"), 2);

    // A picture that did not change is no decode error.
    server.AddFile("/icon.png", TestPictures::Png(TestPictures::Pattern(8, 8)));
    const auto icon = WebRequest::Get(server.Url("/icon.png"), BodyKind::Picture);
    ASSERT_TRUE(PollUntilDone(*icon));
    // The 304 brings no bytes, so handing its empty body to the picture decoder would turn an
    // unchanged picture into a failure.
    const auto iconAgain = WebRequest::GetIfChanged(server.Url("/icon.png"), BodyKind::Picture, icon->Validators());
    ASSERT_TRUE(PollUntilDone(*iconAgain));
    EXPECT_EQ(iconAgain->Result(), WebRequestResult::Success);
    EXPECT_TRUE(iconAgain->NotModified());
}

// Without a Content-Length there is no fraction; the bytes received still climb.
TEST_F(WebRequestTest, ProgressWithoutALengthCountsTheBytesReceived) {
    server.SetSlowPace(16 * 1024, std::chrono::milliseconds(2));
    const auto body = Numbered(256 * 1024, 5);
    server.AddFile("/chunked.mp4", body, Mode::Chunked);
    server.AddFile("/sized.mp4", body, Mode::Ok);

    const auto chunked = WebRequest::Get(server.Url("/chunked.mp4"));
    std::vector<std::uint64_t> received;
    // Polls by hand because PollUntilDone records only the fraction, and here the byte counts are
    // wanted.
    for (int i = 0; i < 30000 && !chunked->IsDone(); ++i) {
        WebRequestManager::Poll();
        // Holds in the last round too: reaching the end does not make up a length that was never
        // announced.
        EXPECT_FALSE(chunked->Transferred().Fraction().has_value());
        received.push_back(chunked->Transferred().received);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(chunked->IsDone());
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    // Counts the bytes of the body alone, without the framing of the chunks.
    EXPECT_EQ(chunked->Transferred().received, body.size());
    EXPECT_FALSE(chunked->Transferred().expected.has_value());

    const auto sized = WebRequest::Get(server.Url("/sized.mp4"));
    ASSERT_TRUE(PollUntilDone(*sized));
    // Comparing the optional with a plain number also fails when it is empty, so this checks that
    // a length was announced and that it is right.
    EXPECT_EQ(sized->Transferred().expected, body.size());
    EXPECT_EQ(sized->Transferred().Fraction(), 1.0f);
}
