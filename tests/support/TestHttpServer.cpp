#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

namespace kesto::testing {

namespace {

constexpr const char* CONTENT_TYPE = "application/octet-stream";
constexpr int WORKER_THREADS = 32;
constexpr int LISTEN_BACKLOG = 128;

// The library listens with a backlog of 5: a burst of connections beyond that waits a whole
// second for the system's retry. Listening again on the bound socket widens the queue.
class WideBacklogServer : public httplib::Server {
public:
    void WidenBacklog() { ::listen(svr_sock_, LISTEN_BACKLOG); }
};

std::optional<int> PortOf(int fd, int (*query)(int, sockaddr*, socklen_t*)) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (query(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    if (address.sin_family != AF_INET) return std::nullopt;
    return ntohs(address.sin_port);
}

}  // namespace

TestHttpServer::TestHttpServer() : server_(std::make_unique<WideBacklogServer>()) {}

TestHttpServer::~TestHttpServer() { Stop(); }

bool TestHttpServer::Start() {
    // A peer that goes away mid-answer must give a write error, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    server_->new_task_queue = [] { return new httplib::ThreadPool(WORKER_THREADS); };
    server_->set_keep_alive_timeout(1);
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    static_cast<WideBacklogServer&>(*server_).WidenBacklog();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Stop only works on a running server; wait for the accept loop to begin.
    for (int i = 0; i < 100000 && !server_->is_running(); ++i) std::this_thread::yield();
    return server_->is_running();
}

void TestHttpServer::Stop() {
    stopping_ = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

void TestHttpServer::AddFile(const std::string& path, std::vector<std::uint8_t> bytes, Mode mode) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), mode};
}

void TestHttpServer::AddFile(const std::string& path, const std::string& text, Mode mode) {
    AddFile(path, std::vector<std::uint8_t>(text.begin(), text.end()), mode);
}

void TestHttpServer::SetSlowPace(std::size_t chunkBytes, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    slowChunkBytes_ = std::max<std::size_t>(1, chunkBytes);
    slowPause_ = pause;
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = requestCounts_.find(path);
    return found == requestCounts_.end() ? 0 : found->second;
}

std::string TestHttpServer::LastUserAgent(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = userAgents_.find(path);
    return found == userAgents_.end() ? "" : found->second;
}

std::vector<std::string> TestHttpServer::Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

void TestHttpServer::Serve(const httplib::Request& request, httplib::Response& response) {
    Route route;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        ++requestCounts_[request.path];
        userAgents_[request.path] = request.get_header_value("User-Agent");
        targets_.push_back(request.target);
        if (const auto it = routes_.find(request.path); it != routes_.end()) {
            route = it->second;
            found = true;
        } else if (request.path.starts_with(RedirectTarget(""))) {
            // The far end of a redirect serves the original path's bytes plainly.
            const auto origin = routes_.find(request.path.substr(RedirectTarget("").size()));
            if (origin != routes_.end() && origin->second.mode == Mode::Redirect) {
                route = Route{origin->second.bytes, Mode::Ok};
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
        case Mode::Ok: return ServeBytes(response, 200, route);
        case Mode::NotFound: return ServeBytes(response, 404, route);
        case Mode::ServerError: return ServeBytes(response, 500, route);
        case Mode::Slow: return ServeSlowly(response, route);
        case Mode::CutShort: return ServeCutShort(response, route);
        case Mode::Reset: return ResetConnection(request.remote_port);
        case Mode::Redirect: return response.set_redirect(Url(RedirectTarget(request.path)), 302);
        case Mode::PartialContent: return ServeBytes(response, 206, route);
        case Mode::NoContent: response.status = 204; return;
        case Mode::MovedWithoutLocation: return ServeBytes(response, 301, route);
        case Mode::Stall: return ServeStalling(response, route);
        case Mode::Endless: return ServeEndlessly(response, route);
    }
}

void TestHttpServer::ServeBytes(httplib::Response& response, int status, const Route& route) {
    response.status = status;
    const auto bytes = route.bytes;
    // A provider of no bytes would never be asked for them, and the answer would never end.
    if (bytes->empty()) return response.set_content("", CONTENT_TYPE);
    response.set_content_provider(bytes->size(), CONTENT_TYPE,
                                  [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, length);
                                  });
}

void TestHttpServer::ServeSlowly(httplib::Response& response, const Route& route) {
    std::size_t chunkBytes = 0;
    std::chrono::milliseconds pause{};
    {
        std::lock_guard lock(mutex_);
        chunkBytes = slowChunkBytes_;
        pause = slowPause_;
    }
    response.status = 200;
    const auto bytes = route.bytes;
    response.set_content_provider(
        bytes->size(), CONTENT_TYPE,
        [this, bytes, chunkBytes, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::this_thread::sleep_for(pause);
            if (stopping_) return false;
            const std::size_t now = std::min(chunkBytes, length);
            return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, now);
        });
}

void TestHttpServer::ServeCutShort(httplib::Response& response, const Route& route) {
    response.status = 200;
    const auto bytes = route.bytes;
    const std::size_t sent = bytes->size() / 2;
    // Returning false after the first half makes the server close the connection while the
    // full length is announced.
    response.set_content_provider(bytes->size(), CONTENT_TYPE,
                                  [bytes, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset >= sent) return false;
                                      return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset,
                                                        sent - offset);
                                  });
}

void TestHttpServer::ServeStalling(httplib::Response& response, const Route& route) {
    response.status = 200;
    const auto bytes = route.bytes;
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
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        if (PortOf(fd, ::getsockname) != port_ || PortOf(fd, ::getpeername) != remotePort) continue;
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
        const int replacement = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (replacement < 0) return;
        ::dup2(replacement, fd);
        ::close(replacement);
        return;
    }
}

}  // namespace kesto::testing
