#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kesto::testing {

// A real HTTP server on 127.0.0.1 with a port the system picks, running on its own threads
// inside the test process. Each path serves given bytes in one of the modes below.
class TestHttpServer {
public:
    enum class Mode {
        Ok,                    // 200 with the bytes
        NotFound,              // 404 with the bytes as the error page
        ServerError,           // 500 with the bytes as the error page
        Slow,                  // 200 with the bytes, in chunks with a pause before each (SetSlowPace)
        CutShort,              // announces the full length, sends half of the bytes, then closes
        Reset,                 // resets the connection without any answer
        Redirect,              // 302 to RedirectTarget(path), which serves the bytes with 200
        PartialContent,        // 206 with the bytes
        NoContent,             // 204 without a body
        MovedWithoutLocation,  // 301 with the bytes and no Location header
        Stall,                 // announces the full length, sends half of the bytes, then nothing until Stop
        Endless,               // 200 and chunks of the bytes, repeated for as long as the client reads
        // What ordinary web servers do beside the content server:
        Http10,         // an HTTP/1.0 answer with neither Content-Length nor Content-Type, ended by closing
        NoContentType,  // 200 with Content-Length and no Content-Type
        Chunked,        // 200 in chunked transfer coding, no Content-Length, at the pace of SetSlowPace
        Gzip,           // the bytes gzipped with Content-Encoding: gzip, asked for or not (a pre-compressed file)
    };

    TestHttpServer();
    ~TestHttpServer();  // stops the server
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Binds and starts serving; false when that failed.
    bool Start();
    void Stop();

    // May be called before or after Start. A path not added answers 404.
    void AddFile(const std::string& path, std::vector<std::uint8_t> bytes, Mode mode = Mode::Ok);
    void AddFile(const std::string& path, const std::string& text, Mode mode = Mode::Ok);
    // Slow mode: bytes per chunk and the pause before each chunk.
    void SetSlowPace(std::size_t chunkBytes, std::chrono::milliseconds pause);

    int Port() const { return port_; }
    // The address of `path`; paths of the Http10 and NoContentType modes live on a port of their
    // own, so add them before asking for their address.
    std::string Url(const std::string& path) const;
    static std::string RedirectTarget(const std::string& path) { return "/redirected" + path; }
    // Requests that reached `path` so far, whatever their mode.
    int RequestCount(const std::string& path) const;
    // The User-Agent header of the last request that reached `path` (empty: none yet).
    std::string LastUserAgent(const std::string& path) const;
    // The request targets (path and query, as sent) that reached the server, in arrival order.
    std::vector<std::string> Targets() const;
    // Any header of the last request that reached `path` (empty: none, or no such header).
    std::string LastHeader(const std::string& path, const std::string& name) const;
    // Connections that carried requests so far: fewer than the requests when clients keep
    // connections alive.
    int ConnectionCount() const;
    // Ok answers carry an ETag (from the bytes) and a Last-Modified (from when they were added)
    // and answer a matching If-None-Match or If-Modified-Since with 304 and no body, as a static
    // file server does. How many such 304s `path` got.
    int NotModifiedCount(const std::string& path) const;

private:
    struct Route {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        Mode mode = Mode::Ok;
        std::string etag;
        std::string lastModified;
    };
    static bool IsRaw(Mode mode) { return mode == Mode::Http10 || mode == Mode::NoContentType; }
    std::string LastHeaderLocked(const std::string& path, const std::string& lowerName) const;
    bool AnswerNotModified(const httplib::Request& request, httplib::Response& response, const Route& route);
    void ServeChunked(httplib::Response& response, const Route& route);
    void ServeGzipped(httplib::Response& response, const Route& route);
    // Answers the library cannot write (an HTTP/1.0 status line, no Content-Type) come from a
    // listener of their own, written by hand.
    bool StartRawListener();
    void RunRawListener();
    void AnswerRaw(int connection);
    // Caller holds mutex_.
    void RememberRawHeaders(const std::string& path, const std::string& head);
    void Serve(const httplib::Request& request, httplib::Response& response);
    void ServeBytes(httplib::Response& response, int status, const Route& route);
    void ServeSlowly(httplib::Response& response, const Route& route);
    // The pace of the slow modes as set now: bytes a piece, and the pause before each piece.
    std::pair<std::size_t, std::chrono::milliseconds> SlowPace() const;
    void ServeCutShort(httplib::Response& response, const Route& route);
    void ServeStalling(httplib::Response& response, const Route& route);
    void ServeEndlessly(httplib::Response& response, const Route& route);
    void ResetConnection(int remotePort) const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> requestCounts_;
    std::map<std::string, std::map<std::string, std::string>> lastHeaders_;
    std::map<std::string, int> notModifiedCounts_;
    std::set<int> remotePorts_;
    int routesAdded_ = 0;
    int rawSocket_ = -1;
    int rawPort_ = 0;
    std::thread rawThread_;
    std::vector<std::string> targets_;
    std::size_t slowChunkBytes_ = 1024;
    std::chrono::milliseconds slowPause_{20};
};

}  // namespace kesto::testing
