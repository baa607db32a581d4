#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestHttpServer.h"
#include "tests/support/TestVideos.h"

namespace kesto::testing {

// The IAB's public VAST sample tags (tests/sdk/vast/samples, their LICENSE beside them) served
// on loopback: every absolute http(s) URL in a tag is rewritten to this server, under a folder
// named after its host ("http://example.com/error" -> "/example.com/error"), so nothing a test
// does leaves the machine. The samples' creative is a generated 16 s video (they announce 16 s
// and a progress event at 10 s), served wherever a tag names an .mp4 of the IAB's file host.
class VastSampleServer {
public:
    static constexpr const char* SAMPLES_HOME =
        "/raw.githubusercontent.com/InteractiveAdvertisingBureau/VAST_Samples/master/";

    VastSampleServer() {
        server.Start();
        const auto creative = TestVideos::Bytes(Creative());
        for (const char* name : {"VAST-4.0-Short-Intro.mp4", "VAST-4.0-Short-Intro-mid-resolution.mp4",
                                 "VAST-4.0-Short-Intro-low-resolution.mp4"}) {
            server.AddFile(std::string("/iab-publicfiles.s3.amazonaws.com/vast/") + name, creative);
        }
        // The wrapper samples point at the inline samples where the IAB publishes them.
        for (const char* version : {"3.0", "4.0"}) {
            const std::string folder = std::string("vast") + version[0];
            for (const auto& entry : std::filesystem::directory_iterator(SamplesFolder() / folder)) {
                server.AddFile(
                    std::string(SAMPLES_HOME) + "VAST " + version + " Samples/" + entry.path().filename().string(),
                    Rewritten(Read(entry.path())));
            }
        }
    }

    static std::filesystem::path SamplesFolder() {
        return std::filesystem::path(KESTO_SOURCE_DIR) / "tests" / "sdk" / "vast" / "samples";
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream input(path, std::ios::binary);
        std::stringstream text;
        text << input.rdbuf();
        return text.str();
    }

    // A 16 s H.264 video of 160x90, made once per test process.
    static std::filesystem::path Creative() { return TestVideos::BenchVideo(160, 90, 16); }

    // `text` with every absolute URL pointing at this server.
    std::string Rewritten(const std::string& text) const {
        static const std::regex url(R"(https?://([A-Za-z0-9.-]+)/)");
        return std::regex_replace(text, url, server.Url("/") + "$1/");
    }

    // Serves a sample ("vast4/Inline_Linear_Tag-test.xml") rewritten, and gives its URL.
    std::string Sample(const std::string& relative) {
        const std::string path = "/tags/" + relative;
        server.AddFile(path, Rewritten(Read(SamplesFolder() / relative)));
        return server.Url(path);
    }

    // Serves a tag text of a test's own (with "{server}" standing for this server's base URL).
    std::string Tag(const std::string& path, std::string text, TestHttpServer::Mode mode = TestHttpServer::Mode::Ok) {
        static const std::regex base(R"(\{server\})");
        server.AddFile(path, std::regex_replace(text, base, server.Url("")), mode);
        return server.Url(path);
    }

    // The targets that reached the server under `prefix`, in order.
    std::vector<std::string> Hits(const std::string& prefix) const {
        std::vector<std::string> hits;
        for (const auto& target : server.Targets()) {
            if (target.starts_with(prefix)) hits.push_back(target);
        }
        return hits;
    }

    TestHttpServer server;
};

}  // namespace kesto::testing
