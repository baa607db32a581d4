/*
 * Checks how settings are looked up by type, loaded from a cache file and refreshed over HTTP in
 * the background. StartRefresh fetches an address and, on a good answer, rewrites the cache file;
 * only a later LoadCache turns that file into the values the getters read. The values, the refresh
 * and the trace belong to the whole process, so the fixture clears them around each test. Tests
 * that expect a refresh to finish wait until IsRefreshing is false, call StopRefresh and then
 * compare the file and the log lines. Servers on the local machine supply the answers.
 */
#include "engine/store/RemoteSettings.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

using kesto::engine::Log;
using kesto::engine::RemoteSettings;
using kesto::engine::Trace;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so results can be compared with the text written. A
// file that cannot be opened gives an empty string, which looks the same as an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so the next statement already sees the whole text. Existing content is replaced.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Polls a condition that a background thread will make true; the bound only stops a broken
// build from hanging.
bool WaitFor(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes to the system time, so the 60 seconds hold.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads the recorded trace, so it covers what was logged since recording started or since the last
// ClearRecorded. Tests clear the trace just before the step whose lines they want to count.
std::vector<std::string> LogLines(const char* level) {
    std::vector<std::string> lines;
    for (const auto& event : Trace::Find("log", {{"level", level}})) lines.push_back(event["text"]);
    return lines;
}

bool AnyLineContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

class RemoteSettingsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a cache
    // path that has no folder in front of it.
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        cache = folder / "remote_settings.json";
        Log::SetEcho(false);
        RemoteSettings::Clear();
        Trace::StartRecording();
    }
    void TearDown() override {
        // A test that ended early may leave a refresh running. It is stopped first, while the
        // folder it writes to still exists and before the values are cleared.
        RemoteSettings::StopRefresh();
        RemoteSettings::Clear();
        Trace::StopRecording();
    }

    kesto::testing::TempFolder folder;
    fs::path cache;
};

// One lookup of each type; an empty expectation means the default comes back.
struct LookupCase {
    // Pasted as it stands behind "key":, so a string case has to bring its own quotes.
    const char* json;
    std::optional<bool> asBool;
    std::optional<std::int32_t> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

// The numbers sit on the edges of the types. 2147483647 is the largest int32; one more gives the
// default as an int but is still a float. A float has 24 significant bits, so 2147483647 reads
// back as 2147483648.0f. 2.0 and 1e3 are whole in value but written as floating-point numbers, so
// GetInt refuses them. 1e39 is above the float maximum of about 3.4e38 and gives the default even
// there. The smallest int32 is spelled -2147483647 - 1 because 2147483648 by itself does not fit
// an int.
const LookupCase LOOKUP_CASES[] = {
    {"true", true, {}, {}, {}},
    {"false", false, {}, {}, {}},
    {"42", {}, 42, 42.0f, {}},
    {"-7", {}, -7, -7.0f, {}},
    {"2147483647", {}, 2147483647, 2147483648.0f, {}},
    {"-2147483648", {}, -2147483647 - 1, -2147483648.0f, {}},
    {"2147483648", {}, {}, 2147483648.0f, {}},
    {"-2147483649", {}, {}, -2147483649.0f, {}},
    {"18446744073709551615", {}, {}, 18446744073709551615.0f, {}},
    {"2.0", {}, {}, 2.0f, {}},
    {"1e3", {}, {}, 1000.0f, {}},
    {"0.1", {}, {}, 0.1f, {}},
    {"1e39", {}, {}, {}, {}},
    {"\"1\"", {}, {}, {}, "1"},
    {"\"true\"", {}, {}, {}, "true"},
    {"\"\"", {}, {}, {}, ""},
    {"null", {}, {}, {}, {}},
    {"[1]", {}, {}, {}, {}},
    {"{\"a\":1}", {}, {}, {}, {}},
};

void ExpectLookups(const LookupCase& c) {
    SCOPED_TRACE(c.json);
    // Presence does not depend on type: a key whose value is null, an array or an object still
    // exists, although each getter returns its default for it.
    EXPECT_TRUE(RemoteSettings::HasKey("key"));
    // Asked with both defaults, because one call cannot tell a stored value from the default. For
    // the case "false", the call with true must still give false; for "42", each call gives back
    // its own default.
    EXPECT_EQ(RemoteSettings::GetBool("key", false), c.asBool.value_or(false));
    EXPECT_EQ(RemoteSettings::GetBool("key", true), c.asBool.value_or(true));
    // 99, 0.5 and "default" are the value of no case, so getting one of them back means the getter
    // really refused the value.
    EXPECT_EQ(RemoteSettings::GetInt("key", 99), c.asInt.value_or(99));
    EXPECT_EQ(RemoteSettings::GetFloat("key", 0.5f), c.asFloat.value_or(0.5f));
    EXPECT_EQ(RemoteSettings::GetString("key", "default"), c.asString.value_or("default"));
}

// About 90,000 levels in 180 KB: copying such a document recursed deep enough to end the app.
std::string DeeplyNested() {
    constexpr std::size_t LEVELS = 90000;
    // The good promo_version comes before the deep part, so a reader that kept what it had parsed
    // up to the failure would show up as 2.0 instead of the default.
    return "{\"promo_version\": 2.0, \"deep\": " + std::string(LEVELS, '[') + std::string(LEVELS, ']') + "}";
}

}  // namespace

TEST_F(RemoteSettingsTest, LookupsGiveTheValueOnlyForItsOwnType) {
    for (const LookupCase& c : LOOKUP_CASES) {
        RemoteSettings::SetValuesForTest(Json::parse(std::string("{\"key\":") + c.json + "}"));
        ExpectLookups(c);
    }
}

TEST_F(RemoteSettingsTest, LookupsReadTheCacheFile) {
    for (const LookupCase& c : LOOKUP_CASES) {
        // The same table as above, this time through the file and the parser. Each load has to
        // replace the value of the one before, as the key stays the same.
        WriteFile(cache, std::string("{\"key\": ") + c.json + ", \"other\": 1}");
        RemoteSettings::LoadCache(cache);
        ExpectLookups(c);
    }
    // A value that no getter accepts, such as null or 1e39, does not make the file itself bad.
    EXPECT_TRUE(LogLines("error").empty());
}

TEST_F(RemoteSettingsTest, UnknownKeysAndNoValuesGiveTheDefault) {
    RemoteSettings::SetValuesForTest({{"promo_version", 2.0}});
    // Keys are compared with their case, so this one differs from the stored promo_version.
    EXPECT_FALSE(RemoteSettings::HasKey("Promo_Version"));
    EXPECT_EQ(RemoteSettings::GetFloat("Promo_Version", 1.0f), 1.0f);
    EXPECT_EQ(RemoteSettings::GetString("cdn_path_key", "base/"), "base/");

    // Values that are not an object count as no settings, and they also push out the promo_version
    // set above.
    RemoteSettings::SetValuesForTest(Json::array({1, 2}));
    EXPECT_FALSE(RemoteSettings::HasKey("promo_version"));
    RemoteSettings::Clear();
    EXPECT_TRUE(RemoteSettings::GetBool("kidoz_enable_key", true));
}

TEST_F(RemoteSettingsTest, ABadCacheLeavesNoValuesAndLogsOneErrorLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"cut short", "{\"promo_version\": 2.0"},
        {"an array", "[{\"promo_version\": 2.0}]"},
        {"empty", ""},
        {"text", "promo_version=2"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A value from before the load: if a failed load kept it, the lookup below would give 3.0
        // and not the default 1.0.
        RemoteSettings::SetValuesForTest({{"promo_version", 3.0}});
        WriteFile(cache, text);
        Trace::ClearRecorded();
        RemoteSettings::LoadCache(cache);
        EXPECT_FALSE(RemoteSettings::HasKey("promo_version"));
        EXPECT_EQ(RemoteSettings::GetFloat("promo_version", 1.0f), 1.0f);
        const auto errors = LogLines("error");
        ASSERT_EQ(errors.size(), 1u);
        // The error line has to name the file, so that the log alone shows which cache was bad.
        EXPECT_NE(errors[0].find(cache.string()), std::string::npos) << errors[0];
    }
}

TEST_F(RemoteSettingsTest, ACacheThatCannotLoadIsMovedAsideAndDefaultsApply) {
    // The second of each pair is a std::string because the moved file is compared with it in full.
    // 17 << 20 is 17,825,792 characters of padding, in a document that is otherwise well formed.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", "{\"promo_version\": 2.0"},
        {"nested too deeply", DeeplyNested()},
        {"too large", "{\"promo_version\": 2.0, \"padding\": \"" + std::string(17 << 20, 'x') + "\"}"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        WriteFile(cache, text);
        Trace::ClearRecorded();
        RemoteSettings::LoadCache(cache);
        EXPECT_EQ(RemoteSettings::GetFloat("promo_version", 1.0f), 1.0f);
        const auto errors = LogLines("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(AnyLineContains(errors, "moved them to")) << errors[0];
        EXPECT_FALSE(fs::exists(cache));
        // The bad file keeps its exact bytes under the cache's name with ".broken" added. The name
        // is the same for each case, so a later broken cache has to replace the one moved aside
        // before it.
        EXPECT_EQ(ReadFile(cache.string() + ".broken"), text);
        // The next start is a first run again, not another failure.
        Trace::ClearRecorded();
        RemoteSettings::LoadCache(cache);
        EXPECT_TRUE(LogLines("error").empty());
    }
}

TEST_F(RemoteSettingsTest, AnAbsentCacheIsTheFirstRunAndNoError) {
    RemoteSettings::SetValuesForTest({{"promo_version", 3.0}});
    RemoteSettings::LoadCache(folder / "absent.json");
    // An absent file still empties the values: the 3.0 set before the load must be gone.
    EXPECT_FALSE(RemoteSettings::HasKey("promo_version"));
    EXPECT_TRUE(LogLines("error").empty());
}

namespace {

// A content server on loopback whose answers the test chooses per path.
class SettingsServer {
public:
    // Registers the routes, then binds, then starts the thread, so each path and the port number
    // are ready before the first request can be served and before Url is used.
    SettingsServer() {
        server.Get("/good", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"promo_version": 2.0, "cdn_path_key": "http://new/"})", "application/json");
        });
        server.Get("/moved",
                   [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/good"); });
        server.Get("/loop",
                   [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        // The body is a good settings object on purpose: a client that ignored the status would
        // store 9.0.
        server.Get("/error", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content(R"({"promo_version": 9.0})", "application/json");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        server.Get("/garbage", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html>maintenance</html>", "text/html");
        });
        server.Get("/array", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"([{"promo_version": 2.0}])", "application/json");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("", "application/json");
        });
        server.Get("/deep", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(DeeplyNested(), "application/json");
        });
        // Chunks for as long as the client reads.
        server.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
                static const std::string chunk = "{\"padding\": \"" + std::string(64 * 1024, 'x');
                // The provider never reports that it is done, so httplib calls it again until a
                // write fails. Only the client can end this transfer, by giving up on the size.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex);
            stalled = true;
            // Waiting gives up the mutex, so Stalled and Release can take it meanwhile. The
            // predicate also covers a Release that came before the request, and the time limit
            // keeps a failed test from holding the server thread for good.
            released.wait_for(lock, std::chrono::seconds(60), [this] { return release; });
            response.set_content("{}", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        // The socket listens from the bind on, so requests wait in its queue until the loop runs.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~SettingsServer() {
        // A handler still waiting in /stall would hold up the join for as long as 60 seconds, so
        // it is let go before the server is stopped.
        Release();
        server.stop();
        thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    bool Stalled() {
        std::lock_guard lock(mutex);
        return stalled;
    }
    // The flag stays set, so a later request to /stall is answered at once.
    void Release() {
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    // Both flags are shared between the test's thread and the server's handler threads and are
    // only touched with the mutex held.
    bool stalled = false;
    bool release = false;
};

// A port that nothing listens on: the OS picked it for a socket that is closed again.
std::string UnreachableUrl() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address has port 0, which asks the system to pick a free port; getsockname then
    // writes the chosen one back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/good";
}

// 1.5 differs from what the servers send (2.0, 3.0 and 9.0) and from the default 0 used below, so
// a lookup shows which source it came from.
const char* OLD_CACHE = R"({"promo_version": 1.5})";

}  // namespace

TEST_F(RemoteSettingsTest, ARefreshReplacesTheCacheOnlyWithAGoodAnswer) {
    SettingsServer server;
    struct Case {
        std::string url;
        bool replaces;
        // Part of a line expected at level info when the cache is replaced and at level error when
        // it is not.
        const char* logged;
    };
    const Case cases[] = {
        {server.Url("/good"), true, "saved to"},
        {server.Url("/moved"), true, "saved to"},
        {server.Url("/loop"), false, "refresh failed"},
        {server.Url("/error"), false, "HTTP 500"},
        {server.Url("/missing"), false, "HTTP 404"},
        {server.Url("/garbage"), false, "not a JSON object"},
        {server.Url("/array"), false, "not a JSON object"},
        {server.Url("/empty"), false, "not a JSON object"},
        {server.Url("/deep"), false, "nested deeper than"},
        {server.Url("/endless"), false, "larger than"},
        {UnreachableUrl(), false, "refresh failed"},
        // Only web addresses are fetched, even when a local file holds a good object.
        {"file://" + (folder / "local.json").string(), false, "refresh failed"},
    };
    WriteFile(folder / "local.json", R"({"promo_version": 2.0})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case starts from the old cache again, since a case before it may have replaced the
        // file. The trace is cleared after the load, so that only lines of the refresh are
        // searched.
        WriteFile(cache, OLD_CACHE);
        RemoteSettings::LoadCache(cache);
        Trace::ClearRecorded();

        RemoteSettings::StartRefresh(c.url, cache);
        ASSERT_TRUE(WaitFor([] { return !RemoteSettings::IsRefreshing(); }));
        RemoteSettings::StopRefresh();

        const auto lines = LogLines(c.replaces ? "info" : "error");
        EXPECT_TRUE(AnyLineContains(lines, c.logged));
        // The values of this run never change; the next run reads the new file.
        EXPECT_EQ(RemoteSettings::GetFloat("promo_version", 0), 1.5f);
        EXPECT_FALSE(RemoteSettings::HasKey("cdn_path_key"));
        // Stands for the next run: only this load may bring in what the refresh stored.
        RemoteSettings::LoadCache(cache);
        if (c.replaces) {
            EXPECT_EQ(RemoteSettings::GetFloat("promo_version", 0), 2.0f);
            EXPECT_EQ(RemoteSettings::GetString("cdn_path_key", ""), "http://new/");
        } else {
            EXPECT_EQ(ReadFile(cache), OLD_CACHE);
        }
        // However the transfer ended, no temporary file may stay beside the cache.
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind";
        }
    }
}

TEST_F(RemoteSettingsTest, AFirstRefreshCreatesTheCache) {
    SettingsServer server;
    RemoteSettings::LoadCache(cache);
    RemoteSettings::StartRefresh(server.Url("/good"), cache);
    ASSERT_TRUE(WaitFor([] { return !RemoteSettings::IsRefreshing(); }));
    RemoteSettings::StopRefresh();
    RemoteSettings::LoadCache(cache);
    EXPECT_EQ(RemoteSettings::GetFloat("promo_version", 0), 2.0f);
}

TEST_F(RemoteSettingsTest, AnEmptyAddressMeansNoRefresh) {
    WriteFile(cache, OLD_CACHE);
    RemoteSettings::StartRefresh("", cache);
    EXPECT_FALSE(RemoteSettings::IsRefreshing());
    RemoteSettings::StopRefresh();
    EXPECT_EQ(ReadFile(cache), OLD_CACHE);
}

TEST_F(RemoteSettingsTest, StoppingCancelsARefreshThatGetsNoAnswer) {
    SettingsServer server;
    WriteFile(cache, OLD_CACHE);
    RemoteSettings::StartRefresh(server.Url("/stall"), cache);
    // Waits until the server holds the request, so that the stop meets a transfer under way and
    // not one that has yet to begin.
    ASSERT_TRUE(WaitFor([&] { return server.Stalled(); }));

    // The abort flag ends the transfer; without it this would wait for the transfer timeout and
    // then log a failure instead.
    RemoteSettings::StopRefresh();
    EXPECT_FALSE(RemoteSettings::IsRefreshing());
    EXPECT_TRUE(AnyLineContains(LogLines("info"), "stopped before it finished"));
    EXPECT_EQ(ReadFile(cache), OLD_CACHE);
    server.Release();
}

TEST_F(RemoteSettingsTest, ASecondStartWhileRunningIsIgnored) {
    SettingsServer server;
    WriteFile(cache, OLD_CACHE);
    RemoteSettings::StartRefresh(server.Url("/stall"), cache);
    ASSERT_TRUE(WaitFor([&] { return server.Stalled(); }));
    // Asks for another address on purpose: had this start been carried out, the cache would hold
    // the answer of /good with its 2.0.
    RemoteSettings::StartRefresh(server.Url("/good"), cache);
    EXPECT_TRUE(AnyLineContains(LogLines("info"), "already running"));
    server.Release();
    ASSERT_TRUE(WaitFor([] { return !RemoteSettings::IsRefreshing(); }));
    RemoteSettings::StopRefresh();
    // The first refresh was left to finish, and its answer replaced the cache: an object without
    // keys is still a JSON object.
    EXPECT_EQ(ReadFile(cache), "{}");
}

// A host that stores the file gzipped and sends it so whatever was asked: the settings still
// arrive. Asked again while the cached copy is the server's, the answer is a 304 that keeps the
// cache; validators without the copy they describe are not sent.
TEST_F(RemoteSettingsTest, GzippedAndUnchangedAnswersKeepAGoodCache) {
    kesto::testing::TestHttpServer server;
    ASSERT_TRUE(server.Start());
    const std::string settings = R"({"promo_version": 3.0})";
    server.AddFile("/gzipped.json", settings, kesto::testing::TestHttpServer::Mode::Gzip);
    server.AddFile("/settings.json", settings);
    // Clears the trace first, so log lines checked after a call belong to that refresh alone. It
    // never loads the cache; the test compares the file itself.
    const auto refresh = [&](const std::string& path) {
        Trace::ClearRecorded();
        RemoteSettings::StartRefresh(server.Url(path), cache);
        ASSERT_TRUE(WaitFor([] { return !RemoteSettings::IsRefreshing(); }));
        RemoteSettings::StopRefresh();
    };

    refresh("/gzipped.json");
    EXPECT_EQ(ReadFile(cache), settings);

    refresh("/settings.json");
    EXPECT_EQ(server.LastHeader("/settings.json", "If-None-Match"), "");
    EXPECT_EQ(ReadFile(cache), settings);

    // The copy on the device stands for the server's; a 304 must not touch it.
    WriteFile(cache, OLD_CACHE);
    refresh("/settings.json");
    EXPECT_EQ(server.NotModifiedCount("/settings.json"), 1);
    EXPECT_TRUE(AnyLineContains(LogLines("info"), "unchanged on the server; cache kept"));
    // The file still says 1.5 although the server's copy says 3.0, which shows that the 304 caused
    // no rewrite.
    EXPECT_EQ(ReadFile(cache), OLD_CACHE);

    // Without the file there is nothing a 304 could keep, so this request has to fetch the full
    // settings again.
    fs::remove(cache);
    refresh("/settings.json");
    EXPECT_EQ(server.LastHeader("/settings.json", "If-None-Match"), "");
    EXPECT_EQ(ReadFile(cache), settings);
}
