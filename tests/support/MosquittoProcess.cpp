/*
 * Runs the broker as a child process and gathers what it prints on a background thread. The
 * constructor settles the port and writes the configuration, so Start only has to spawn the broker
 * and can do so again after Stop. ReadOutput appends the child's output to log_ under lock_ and
 * signals changed_, which Start and LogShows wait on. Stop ends the child first; that closes the
 * writing end of the pipe, and only then can the reader finish and be joined.
 */
#include "tests/support/MosquittoProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/StepUntil.h"

extern char** environ;

namespace kesto::testing {

namespace {

constexpr const char* BROKER = "/usr/sbin/mosquitto";

// A port on the loopback that nothing listens on now.
int FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The address leaves the port at 0, so bind lets the kernel pick a free one and getsockname
    // reads it back. If either call fails, the result is 0.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // The probe has to let go of the port before the broker can bind it.
    close(probe);
    return port;
}

}  // namespace

MosquittoProcess::MosquittoProcess(std::optional<Login> login, Transport transport)
    : transport_(transport), port_(FreeLoopbackPort()) {
    if (transport_ == Transport::Tls) MakeCertificates();
    WriteConfig(login);
}

void MosquittoProcess::MakeCertificates() {
    const auto file = [&](const char* name) { return (folder_ / name).string(); };
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // openssl reads it below.
    std::ofstream(folder_ / "server.ext") << "subjectAltName=IP:127.0.0.1\n";
    ChildProcess::Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", file("ca.key"), "-out", file("ca.crt"), "-days", "2", "-subj", "/CN=Kesto Test CA"});
    ChildProcess::Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", file("server.key"), "-out", file("server.csr"), "-subj", "/CN=127.0.0.1"});
    // The CA signs the server's request here. The address goes in as a subjectAltName because that
    // is where TLS clients look when they connect to an IP address.
    ChildProcess::Run({"openssl", "x509", "-req", "-in", file("server.csr"), "-CA", file("ca.crt"), "-CAkey",
                       file("ca.key"), "-CAcreateserial", "-out", file("server.crt"), "-days", "2", "-extfile",
                       file("server.ext")});
}

MosquittoProcess::~MosquittoProcess() { Stop(); }

void MosquittoProcess::WriteConfig(const std::optional<Login>& login) {
    // The stream closes when this function returns, so the file is complete before Start can hand
    // it to the broker.
    std::ofstream config(folder_ / "mosquitto.conf");
    config << "listener " << port_ << " 127.0.0.1\n"
           << "persistence false\n"
           // A burst of a thousand messages to one client must not overflow its queue.
           << "max_queued_messages 5000\n"
           << "log_dest stderr\n";
    if (transport_ == Transport::Tls) {
        config << "cafile " << CaFile() << "\ncertfile " << (folder_ / "server.crt").string() << "\nkeyfile "
               << (folder_ / "server.key").string() << "\n";
    }
    // Started as root, the broker would drop to its own system user, which cannot read the
    // temporary folder; it stays the user who runs the tests.
    if (geteuid() == 0) {
        if (const passwd* user = getpwuid(geteuid())) config << "user " << user->pw_name << "\n";
    }
    if (login) {
        const std::string passwords = (folder_ / "passwords").string();
        // -c creates the file anew and -b takes the password from the command line instead of
        // prompting for it.
        ChildProcess::Run({"mosquitto_passwd", "-b", "-c", passwords, login->username, login->password});
        config << "allow_anonymous false\npassword_file " << passwords << "\n";
    } else {
        config << "allow_anonymous true\n";
    }
}

bool MosquittoProcess::Start() {
    if (pid_ > 0) return true;
    int out[2];
    if (pipe(out) != 0) return false;
    const std::string configFile = (folder_ / "mosquitto.conf").string();
    std::vector<std::string> arguments = {BROKER, "-c", configFile};
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, which must stay unchanged until the spawn is
    // done.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, BROKER, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the writing end, or the reader would never see the end of
    // the output and Stop would hang in join.
    close(out[1]);
    if (pid_ <= 0) {
        close(out[0]);
        return false;
    }
    std::size_t startedAt = 0;
    {
        std::lock_guard guard(lock_);
        outputClosed_ = false;
        // The log is kept across restarts. Searching from its present end keeps the " running" of
        // an earlier run from passing for this one.
        startedAt = log_.size();
    }
    reader_ = std::thread(&MosquittoProcess::ReadOutput, this, out[0]);
    // "mosquitto version 2.0.11 running", once its listener is open.
    std::unique_lock guard(lock_);
    // A broker that exits early closes its output, which ends this wait long before HANG_GUARD.
    changed_.wait_for(guard, HANG_GUARD,
                      [&] { return outputClosed_ || log_.find(" running", startedAt) != std::string::npos; });
    return !outputClosed_ && log_.find(" running", startedAt) != std::string::npos;
}

void MosquittoProcess::ReadOutput(int output) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0) break;
        // Taken only after read returns, so a silent broker never keeps Log or LogShows waiting
        // for the lock.
        std::lock_guard guard(lock_);
        log_.append(buffer, static_cast<std::size_t>(n));
        changed_.notify_all();
    }
    close(output);
    std::lock_guard guard(lock_);
    outputClosed_ = true;
    changed_.notify_all();
}

void MosquittoProcess::Stop() {
    // Makes a second Stop, or the destructor after a Stop, do nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // The join must come before the next Start, because assigning to a thread that is still
    // joinable ends the process.
    if (reader_.joinable()) reader_.join();
}

std::string MosquittoProcess::Url() const {
    return std::string(transport_ == Transport::Tls ? "mqtts" : "mqtt") + "://127.0.0.1:" + std::to_string(port_);
}

std::string MosquittoProcess::Log() {
    std::lock_guard guard(lock_);
    return log_;
}

}  // namespace kesto::testing

namespace kesto::testing {

bool MosquittoProcess::LogShows(const std::string& text) {
    std::unique_lock guard(lock_);
    // Searches the whole log, so text printed before the call, even by an earlier run, counts at
    // once.
    return changed_.wait_for(guard, HANG_GUARD, [&] { return log_.find(text) != std::string::npos; });
}

}  // namespace kesto::testing
