// kesto-cdn: a small static HTTP server for the content folder, for development, tests and
// demos. It prints "listening on http://HOST:PORT/" once it accepts connections, so scripts can
// start it with --port 0 and read the port.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int LISTEN_BACKLOG = 128;
constexpr int WORKER_THREADS = 32;
constexpr std::size_t READ_CHUNK = 256 * 1024;

// The app's built-in content address is http://127.0.0.1:8080/content/: served from a pack's
// folder (the parent of its content/) on this port, a plain start of the app finds its videos.
constexpr int DEFAULT_PORT = 8080;

struct CdnOptions {
    fs::path root;
    int port = DEFAULT_PORT;
    std::string host = "127.0.0.1";
    std::vector<std::string> failPaths;
    int delayMs = 0;
};

// The library listens with a backlog of 5; a burst of downloads beyond that would wait a second
// for the system's retry. Listening again on the bound socket widens the queue.
class CdnServer : public httplib::Server {
public:
    void WidenBacklog() { ::listen(svr_sock_, LISTEN_BACKLOG); }
};

void PrintUsage(std::ostream& out) {
    out << "Usage: kesto-cdn --root DIR [--port N] [--host 127.0.0.1] [--fail-path PATH]... [--delay-ms MS]\n"
           "  --root DIR        folder whose files are served\n"
           "  --port N          port to listen on (default 8080, where the app looks); 0 picks a free one\n"
           "  --host HOST       address to listen on (default 127.0.0.1, loopback only)\n"
           "  --fail-path PATH  answer 404 for this request path (repeatable)\n"
           "  --delay-ms MS     wait this long before each answer\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n";
}

std::optional<int> ParseNumber(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Fills `options` from the arguments; on a mistake prints why and returns false.
bool ParseOptions(int argc, char** argv, CdnOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            PrintUsage(std::cout);
            std::exit(0);
        }
        if (name == "--version") {
            std::cout << "kesto-cdn " << KESTO_VERSION << "\n";
            std::exit(0);
        }
        if (i + 1 >= argc) {
            std::cerr << "kesto-cdn: " << name << " needs a value\n";
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--root") {
            options.root = value;
        } else if (name == "--host") {
            options.host = value;
        } else if (name == "--fail-path") {
            options.failPaths.push_back(value.starts_with("/") ? value : "/" + value);
        } else if (name == "--port" || name == "--delay-ms") {
            const auto number = name == "--port" ? ParseNumber(value, 0, 65535) : ParseNumber(value, 0, 3'600'000);
            if (!number) {
                std::cerr << "kesto-cdn: " << name << " needs a number in range, not " << value << "\n";
                return false;
            }
            (name == "--port" ? options.port : options.delayMs) = *number;
        } else {
            std::cerr << "kesto-cdn: unknown option " << name << "\n";
            return false;
        }
    }
    if (options.root.empty()) {
        std::cerr << "kesto-cdn: --root is required (try 'kesto-cdn --help')\n";
        return false;
    }
    return true;
}

bool IsUnder(const fs::path& root, const fs::path& path) {
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

// The file a request path names inside the root, or nothing when there is none or the path
// would leave the root (".." segments, or a link pointing outside).
std::optional<fs::path> ResolveUnderRoot(const fs::path& root, const std::string& requestPath) {
    if (requestPath.find('\0') != std::string::npos) return std::nullopt;
    const fs::path relative = fs::path(requestPath).relative_path();
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    std::error_code error;
    const fs::path real = fs::canonical(root / relative, error);
    if (error || !IsUnder(root, real) || !fs::is_regular_file(real, error)) return std::nullopt;
    return real;
}

const char* ContentTypeOf(const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".mp4") return "video/mp4";
    if (extension == ".webm") return "video/webm";
    if (extension == ".json") return "application/json";
    if (extension == ".png") return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".txt") return "text/plain";
    return "application/octet-stream";
}

void AnswerNotFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("not found\n", "text/plain");
}

// Streams the file in chunks, so a large video costs the server no more memory than a chunk.
void AnswerWithFile(httplib::Response& response, const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (error || !*stream) return AnswerNotFound(response);
    response.status = 200;
    response.set_content_provider(static_cast<std::size_t>(size), ContentTypeOf(file),
                                  [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      std::vector<char> buffer(std::min(length, READ_CHUNK));
                                      stream->seekg(static_cast<std::streamoff>(offset));
                                      stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                                      const auto got = static_cast<std::size_t>(stream->gcount());
                                      return got > 0 && sink.write(buffer.data(), got);
                                  });
}

void Serve(const CdnOptions& options, const fs::path& root, const httplib::Request& request,
           httplib::Response& response) {
    if (options.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMs));
    if (std::find(options.failPaths.begin(), options.failPaths.end(), request.path) != options.failPaths.end()) {
        return AnswerNotFound(response);
    }
    const auto file = ResolveUnderRoot(root, request.path);
    if (!file) return AnswerNotFound(response);
    AnswerWithFile(response, *file);
}

}  // namespace

int main(int argc, char** argv) {
    CdnOptions options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(std::cerr);
        return 2;
    }
    std::error_code error;
    const fs::path root = fs::canonical(options.root, error);
    if (error || !fs::is_directory(root)) {
        std::cerr << "kesto-cdn: the root " << options.root << " is not a folder\n";
        return 1;
    }

    // Stop signals are taken by one thread with sigwait, so stopping the server never happens
    // inside a signal handler. They must be blocked before any other thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that goes away mid-answer must give a write error, not end the server.
    signal(SIGPIPE, SIG_IGN);

    CdnServer server;
    server.new_task_queue = [] { return new httplib::ThreadPool(WORKER_THREADS); };
    // Idle kept-alive connections hold a worker each and delay a stop for this long.
    server.set_keep_alive_timeout(1);
    // The library's default also sets SO_REUSEPORT, with which a second server on a port in use
    // starts as well and the two split the requests between them. Only SO_REUSEADDR is kept, so
    // that a restart does not wait for the old connections' TIME_WAIT.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
    });
    server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        Serve(options, root, request, response);
    });

    const int port = options.port == 0 ? server.bind_to_any_port(options.host)
                                       : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        std::cerr << "kesto-cdn: cannot listen on " << options.host << ":" << options.port
                  << (errno == EADDRINUSE ? " (the port is in use)" : "") << "\n";
        return 1;
    }
    server.WidenBacklog();

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> listenEnded{false};
    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        stopRequested = true;
        // Stopping only works on a running server; a signal may come before the accept loop.
        while (!server.is_running() && !listenEnded) std::this_thread::yield();
        server.stop();
    });

    // The socket already listens: connections made from now on wait in its queue.
    std::cout << "listening on http://" << options.host << ":" << port << "/" << std::endl;
    const bool listened = server.listen_after_bind();
    listenEnded = true;

    // When the server ended by itself the waiter still waits: hand it the signal it waits for.
    if (!stopRequested) pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    return listened || stopRequested ? 0 : 1;
}
