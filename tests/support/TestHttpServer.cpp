/*
 * Serves byte strings registered by path over loopback HTTP, where each path's mode decides how
 * the answer behaves or misbehaves. Most modes go through the httplib server and Serve; the raw
 * ones go through a plain socket and AnswerRaw, and Url picks the port that fits the path. Both
 * ways record the request and copy its Route under mutex_, then answer without the lock, so a slow
 * transfer holds up nobody else. The bytes are shared, so a running answer keeps its own even if
 * AddFile replaces the path. Long answers watch stopping_, which Stop sets before it joins the
 * threads.
 */
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

namespace kesto::testing {

namespace {

constexpr const char* CONTENT_TYPE = "application/octet-stream";
// A worker stays with its connection until that closes, so this many slow or stalled transfers can
// run side by side.
constexpr int WORKER_THREADS = 32;
constexpr int LISTEN_BACKLOG = 128;

// The library listens with a backlog of 5: a burst of connections beyond that waits a whole
// second for the system's retry. Listening again on the bound socket widens the queue.
class WideBacklogServer : public httplib::Server {
public:
    // svr_sock_ is protected in the library, hence the subclass. It holds the listening socket
    // only once the server has been bound.
    void WidenBacklog() { ::listen(svr_sock_, LISTEN_BACKLOG); }
};

// Header names are case-insensitive in HTTP, so they are stored and looked up in lower case. The
// lambda takes unsigned char because tolower is undefined for negative values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A strong validator from the bytes themselves, so changed bytes always get a new one.
std::string EtagOf(const std::vector<std::uint8_t>& bytes) {
    const std::size_t hash =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The quotes belong to the tag itself. A client sends them back, and AnswerNotModified
    // compares the whole string.
    return "\"" + std::to_string(hash) + "\"";
}

// An HTTP date a day apart for every file added, so a file added later is always newer.
std::string HttpDate(int dayNumber) {
    // Day 2 gives 1700000000 + 2 * 86400 = 1700172800. The cast comes before the product so that
    // it is computed in time_t and not in int.
    const std::time_t when = 1700000000 + static_cast<std::time_t>(dayNumber) * 86400;
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof(text), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

std::vector<std::uint8_t> Gzipped(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    // 16 + window bits: the gzip wrapper, as a pre-compressed .gz file has it.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest size the result can have, so the single deflate call with
    // Z_FINISH below has room to complete. The buffer is then cut to total_out.
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    // zlib declares next_in without const, though deflate only reads from it.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// send may take only part of the data, so the view shrinks by what was sent until nothing is left.
// MSG_NOSIGNAL turns a vanished peer into a false result instead of a SIGPIPE.
bool SendAll(int connection, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// `query` is getsockname for the near port or getpeername for the far one. A descriptor that is no
// socket, has no peer or is not IPv4 gives nullopt, which lets ResetConnection try it on every
// open descriptor.
std::optional<int> PortOf(int fd, int (*query)(int, sockaddr*, socklen_t*)) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (query(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    if (address.sin_family != AF_INET) return std::nullopt;
    return ntohs(address.sin_port);
}

}  // namespace

// Start casts server_ back to WideBacklogServer, so the object made here must be of that type.
TestHttpServer::TestHttpServer() : server_(std::make_unique<WideBacklogServer>()) {}

TestHttpServer::~TestHttpServer() { Stop(); }

bool TestHttpServer::Start() {
    // A peer that goes away mid-answer must give a write error, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The library calls this when it begins to listen and deletes the pool itself, so it has to be
    // set before the thread starts.
    server_->new_task_queue = [] { return new httplib::ThreadPool(WORKER_THREADS); };
    // An idle kept-alive connection occupies a worker, and Stop waits for the workers; one second
    // keeps both short.
    server_->set_keep_alive_timeout(1);
    // One pattern catches every path and Serve looks it up in routes_, so files can be added while
    // the server runs.
    server_->Get(".*",
                 [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
    // Binding here and accepting later on the thread makes the port known before Start returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    if (!StartRawListener()) return false;
    static_cast<WideBacklogServer&>(*server_).WidenBacklog();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Stop only works on a running server; wait for the accept loop to begin.
    // On a loaded machine the thread may take a while to be scheduled; the bound only guards
    // against a server that never starts.
    for (int i = 0; i < 10000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void TestHttpServer::Stop() {
    // Must come first: the slow, stalled and endless answers end only when they see it, and the
    // joins below wait for them.
    stopping_ = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    // Shutting the socket down wakes the thread blocked in accept4. It is closed only after the
    // join, so the thread can never use a descriptor number that has been given to something else.
    if (rawSocket_ >= 0) ::shutdown(rawSocket_, SHUT_RDWR);
    if (rawThread_.joinable()) rawThread_.join();
    if (rawSocket_ >= 0) ::close(rawSocket_);
    // Lets Stop run again, as the destructor does after an explicit call, without touching a
    // closed descriptor.
    rawSocket_ = -1;
}

bool TestHttpServer::StartRawListener() {
    rawSocket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (rawSocket_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(rawSocket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return false;
    if (::listen(rawSocket_, LISTEN_BACKLOG) != 0) return false;
    // The bind left the port at 0 for the kernel to choose, so it has to be read back. A result of
    // 0 makes Start fail.
    rawPort_ = PortOf(rawSocket_, ::getsockname).value_or(0);
    rawThread_ = std::thread([this] { RunRawListener(); });
    return rawPort_ > 0;
}

// Answers one connection at a time; the next waits in the backlog until the current one is closed.
void TestHttpServer::RunRawListener() {
    while (!stopping_) {
        const int connection = ::accept4(rawSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        // Also the normal way out: accept4 fails once Stop has shut the socket down.
        if (connection < 0) return;
        AnswerRaw(connection);
        ::close(connection);
    }
}

// The caller holds mutex_. The map entry is emptied first, so it describes the latest request only
// and no header of an earlier one lingers.
void TestHttpServer::RememberRawHeaders(const std::string& path, const std::string& head) {
    auto& headers = lastHeaders_[path];
    headers.clear();
    // The first line end closes the request line, which is no header and is skipped.
    std::size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos) {
        lineStart += 2;
        const std::size_t lineEnd = head.find("\r\n", lineStart);
        // A line end right at the start of a line is the blank line that closes the headers.
        if (lineEnd == std::string::npos || lineEnd == lineStart) break;
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        if (const auto colon = line.find(':'); colon != std::string::npos) {
            const std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            // "Range: bytes=5-" is stored as "range" with the value "bytes=5-". A header that
            // occurs twice keeps its last value.
            headers[Lower(line.substr(0, colon))] = valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        lineStart = lineEnd;
    }
}

// One request a connection, answered and closed: the way of the old servers these modes stand
// for.
void TestHttpServer::AnswerRaw(int connection) {
    std::string head;
    char buffer[4096];
    // Reads on until the blank line after the headers, since a request may arrive in pieces. The
    // size check stops a head that never ends, and a peer that closes early gets no answer.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) return;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    const auto pathStart = head.find(' ');
    // For "GET /a.mp4 HTTP/1.1" the spaces are at 3 and 10, so the path is the 10 - 3 - 1 = 6
    // characters from 4 on. A query string stays part of it. With no space at all, npos + 1 wraps
    // to 0 and the check below turns the request away.
    const auto pathEnd = head.find(' ', pathStart + 1);
    if (pathStart == std::string::npos || pathEnd == std::string::npos) return;
    const std::string path = head.substr(pathStart + 1, pathEnd - pathStart - 1);
    Route route;
    {
        std::lock_guard lock(mutex_);
        ++requestCounts_[path];
        RememberRawHeaders(path, head);
        const auto found = routes_.find(path);
        if (found == routes_.end() || !IsRaw(found->second.mode)) {
            SendAll(connection, "HTTP/1.0 404 Not Found\r\n\r\n");
            return;
        }
        route = found->second;
    }
    // Only a view: the local `route` shares ownership of the bytes and keeps them alive while they
    // are sent.
    const std::string_view body(reinterpret_cast<const char*>(route.bytes->data()), route.bytes->size());
    // No length is announced, so the client learns that the body is over only when RunRawListener
    // closes the connection.
    if (route.mode == Mode::Http10) {
        if (SendAll(connection, "HTTP/1.0 200 OK\r\nServer: old\r\n\r\n")) SendAll(connection, body);
        return;
    }
    // Announces the length but names no content type.
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (SendAll(connection, answer)) SendAll(connection, body);
}

void TestHttpServer::AddFile(const std::string& path, std::vector<std::uint8_t> bytes, Mode mode) {
    std::lock_guard lock(mutex_);
    // The tag has to be taken before the bytes are moved away on the next line.
    const std::string etag = EtagOf(bytes);
    // Adding a path again replaces its route. The same bytes then keep their ETag but get a later
    // Last-Modified, as the day counter always moves on.
    routes_[path] = Route{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), mode, etag,
                          HttpDate(++routesAdded_)};
}

void TestHttpServer::AddFile(const std::string& path, const std::string& text, Mode mode) {
    AddFile(path, std::vector<std::uint8_t>(text.begin(), text.end()), mode);
}

void TestHttpServer::SetSlowPace(std::size_t chunkBytes, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    // A piece of 0 bytes would never bring a transfer forward.
    slowChunkBytes_ = std::max<std::size_t>(1, chunkBytes);
    slowPause_ = pause;
}

// The port depends on the path's mode, so ask after AddFile; an unknown path gets the library
// server's port. This takes mutex_, so it must not be called with the lock held.
std::string TestHttpServer::Url(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = routes_.find(path);
    const bool raw = found != routes_.end() && IsRaw(found->second.mode);
    return "http://127.0.0.1:" + std::to_string(raw ? rawPort_ : port_) + path;
}

int TestHttpServer::RequestCount(const std::string& path) const {
    // Both listeners count here, and so do requests that ended in a 404.
    std::lock_guard lock(mutex_);
    const auto found = requestCounts_.find(path);
    return found == requestCounts_.end() ? 0 : found->second;
}

std::string TestHttpServer::LastUserAgent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return LastHeaderLocked(path, "user-agent");
}

std::string TestHttpServer::LastHeader(const std::string& path, const std::string& name) const {
    std::lock_guard lock(mutex_);
    return LastHeaderLocked(path, Lower(name));
}

// The caller holds mutex_ and passes the name in lower case. An empty result means either that the
// path was never requested or that the header was not sent.
std::string TestHttpServer::LastHeaderLocked(const std::string& path, const std::string& lowerName) const {
    const auto request = lastHeaders_.find(path);
    if (request == lastHeaders_.end()) return "";
    const auto header = request->second.find(lowerName);
    return header == request->second.end() ? "" : header->second;
}

int TestHttpServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    // Requests on one kept-alive connection come from the same client port. The raw listener
    // records no ports, so its connections are not included.
    return static_cast<int>(remotePorts_.size());
}

int TestHttpServer::NotModifiedCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = notModifiedCounts_.find(path);
    return found == notModifiedCounts_.end() ? 0 : found->second;
}

std::vector<std::string> TestHttpServer::Targets() const {
    std::lock_guard lock(mutex_);
    // In order of arrival and as sent, with any query string; the raw listener adds nothing here.
    return targets_;
}

void TestHttpServer::Serve(const httplib::Request& request, httplib::Response& response) {
    Route route;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        ++requestCounts_[request.path];
        remotePorts_.insert(request.remote_port);
        targets_.push_back(request.target);
        auto& headers = lastHeaders_[request.path];
        headers.clear();
        for (const auto& [name, value] : request.headers) headers[Lower(name)] = value;
        if (const auto it = routes_.find(request.path); it != routes_.end()) {
            // Copied so that the answer can be built after the lock is released. The bytes
            // themselves are shared, not copied.
            route = it->second;
            found = true;
        } else if (request.path.starts_with(RedirectTarget(""))) {
            // The far end of a redirect serves the original path's bytes plainly.
            const auto origin = routes_.find(request.path.substr(RedirectTarget("").size()));
            if (origin != routes_.end() && origin->second.mode == Mode::Redirect) {
                // Only a path in Redirect mode has a far end. It is served as Ok, since keeping
                // the mode would redirect the client again.
                route = Route{origin->second.bytes, Mode::Ok, origin->second.etag, origin->second.lastModified};
                found = true;
            }
        }
    }
    if (!found) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    switch (route.mode) {
        case Mode::Ok:
            // Only Ok honours conditional requests and hands out both validators; the other modes
            // answer in full whatever the client already holds.
            if (AnswerNotModified(request, response, route)) return;
            response.set_header("ETag", route.etag);
            response.set_header("Last-Modified", route.lastModified);
            return ServeBytes(response, 200, route);
        case Mode::NotFound: return ServeBytes(response, 404, route);
        case Mode::ServerError: return ServeBytes(response, 500, route);
        case Mode::Slow: return ServeSlowly(response, route);
        case Mode::CutShort: return ServeCutShort(response, route);
        case Mode::Reset: return ResetConnection(request.remote_port);
        // Url takes mutex_, which is free again by now because the block above has ended.
        case Mode::Redirect: return response.set_redirect(Url(RedirectTarget(request.path)), 302);
        case Mode::PartialContent: return ServeBytes(response, 206, route);
        case Mode::NoContent: response.status = 204; return;
        // ServeBytes sets no Location, which is the point of this mode.
        case Mode::MovedWithoutLocation: return ServeBytes(response, 301, route);
        case Mode::Stall: return ServeStalling(response, route);
        case Mode::Endless: return ServeEndlessly(response, route);
        case Mode::Chunked: return ServeChunked(response, route);
        case Mode::Gzip: return ServeGzipped(response, route);
        // Served by the raw listener; a request that reached this port anyway gets nothing.
        case Mode::Http10:
        case Mode::NoContentType: response.status = 404; return;
    }
}

// If-None-Match wins over If-Modified-Since when both are sent, as the HTTP rules say.
bool TestHttpServer::AnswerNotModified(const httplib::Request& request, httplib::Response& response,
                                       const Route& route) {
    // When a tag is sent it alone decides: an outdated tag with a matching date still gets the
    // full answer. The date must equal the stored text exactly. A missing header reads as an empty
    // string, so the last check keeps a route without a date from matching it.
    const bool matches =
        request.has_header("If-None-Match")
            ? request.get_header_value("If-None-Match") == route.etag
            : request.get_header_value("If-Modified-Since") == route.lastModified && !route.lastModified.empty();
    if (!matches) return false;
    {
        // Serve has released the lock before it calls this, so the counter needs it again.
        std::lock_guard lock(mutex_);
        ++notModifiedCounts_[request.path];
    }
    response.status = 304;
    response.set_header("ETag", route.etag);
    return true;
}

std::pair<std::size_t, std::chrono::milliseconds> TestHttpServer::SlowPace() const {
    std::lock_guard lock(mutex_);
    // Both values are read under one lock, so they belong to the same SetSlowPace call. An answer
    // keeps the pace it began with.
    return {slowChunkBytes_, slowPause_};
}

void TestHttpServer::ServeChunked(httplib::Response& response, const Route& route) {
    const auto [chunkBytes, pause] = SlowPace();
    response.status = 200;
    // The provider runs after this method and Serve have returned, so it captures its own share of
    // the bytes and not the route.
    const auto bytes = route.bytes;
    response.set_chunked_content_provider(
        CONTENT_TYPE, [this, bytes, chunkBytes, pause](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= bytes->size()) {
                sink.done();
                return true;
            }
            // The first chunk leaves at once and the pause comes between chunks. Ten bytes at 4 a
            // chunk go out as 4, 4 and 2, with two pauses; the call at offset 10 then ends the
            // answer.
            if (offset > 0) std::this_thread::sleep_for(pause);
            if (stopping_) return false;
            const std::size_t now = std::min(chunkBytes, bytes->size() - offset);
            return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, now);
        });
}

void TestHttpServer::ServeGzipped(httplib::Response& response, const Route& route) {
    response.set_header("Content-Encoding", "gzip");
    // Compressed anew for each request, so the announced length is that of the compressed bytes.
    // ServeBytes uses nothing but the bytes of this temporary route.
    ServeBytes(response, 200,
               Route{std::make_shared<const std::vector<std::uint8_t>>(Gzipped(*route.bytes)), Mode::Ok, route.etag,
                     route.lastModified});
}

void TestHttpServer::ServeBytes(httplib::Response& response, int status, const Route& route) {
    response.status = status;
    const auto bytes = route.bytes;
    // A provider of no bytes would never be asked for them, and the answer would never end.
    if (bytes->empty()) return response.set_content("", CONTENT_TYPE);
    response.set_content_provider(bytes->size(), CONTENT_TYPE,
                                  [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      // The library passes the offset reached and the length still
                                      // to send, so one write can offer all the rest.
                                      return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, length);
                                  });
}

void TestHttpServer::ServeSlowly(httplib::Response& response, const Route& route) {
    const auto [chunkBytes, pause] = SlowPace();
    response.status = 200;
    const auto bytes = route.bytes;
    response.set_content_provider(
        bytes->size(), CONTENT_TYPE,
        [this, bytes, chunkBytes, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // Unlike ServeChunked, this waits before the first piece too, and the full length is
            // announced up front. stopping_ is checked after the sleep, so a Stop during the pause
            // takes effect before anything more is written.
            std::this_thread::sleep_for(pause);
            if (stopping_) return false;
            const std::size_t now = std::min(chunkBytes, length);
            return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, now);
        });
}

void TestHttpServer::ServeCutShort(httplib::Response& response, const Route& route) {
    response.status = 200;
    const auto bytes = route.bytes;
    // Of 9 bytes, 4 are sent while 9 are announced.
    const std::size_t sent = bytes->size() / 2;
    // Returning false after the first half makes the server close the connection while the
    // full length is announced.
    response.set_content_provider(
        bytes->size(), CONTENT_TYPE, [bytes, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset >= sent) return false;
            return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, sent - offset);
        });
}

void TestHttpServer::ServeStalling(httplib::Response& response, const Route& route) {
    response.status = 200;
    const auto bytes = route.bytes;
    // The first half arrives normally, so the client is in the middle of the body when the silence
    // begins.
    const std::size_t sent = bytes->size() / 2;
    response.set_content_provider(
        bytes->size(), CONTENT_TYPE, [this, bytes, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset < sent) return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, sent - offset);
            // The connection stays open and silent; Stop ends the wait.
            while (!stopping_ && sink.is_writable()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        });
}

void TestHttpServer::ServeEndlessly(httplib::Response& response, const Route& route) {
    response.status = 200;
    const auto bytes = route.bytes;
    // The offset is ignored: the same bytes are sent again and again until a write fails or Stop
    // is called. With no bytes there is nothing to repeat, so the answer is broken off at once.
    response.set_chunked_content_provider(CONTENT_TYPE, [this, bytes](std::size_t, httplib::DataSink& sink) {
        if (stopping_ || bytes->empty()) return false;
        return sink.write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    });
}

// The server library offers no way to drop a connection unanswered, so the connection's socket
// is found by its two ports and replaced under the library's feet by a fresh unconnected one.
// With lingering off, closing the original sends a reset; the library's own answer and close
// then go harmlessly to the replacement.
void TestHttpServer::ResetConnection(int remotePort) const {
    std::error_code error;
    // Linux lists the process's open descriptors here, each entry named by its number.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        // Both ports must match. The listening socket shares port_ but has no peer, and a client
        // end within this same process has the two ports the other way round, so neither is taken
        // for the server's end.
        if (PortOf(fd, ::getsockname) != port_ || PortOf(fd, ::getpeername) != remotePort) continue;
        // Lingering switched on with a time of zero makes the close drop unsent data and send a
        // reset instead of the usual orderly end.
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
        // dup2 closes the original and puts this socket under the same number in one step, so no
        // other thread can be given that number while the library still uses it.
        const int replacement = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (replacement < 0) return;
        ::dup2(replacement, fd);
        ::close(replacement);
        return;
    }
}

}  // namespace kesto::testing
