#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/TempFolder.h"

namespace kesto::testing {

// Debian's MQTT broker `mosquitto` as a child process, listening on 127.0.0.1 only, on a port
// that was free when the object was made, with a configuration file written into a temporary
// folder (no persistence, so nothing outlives the process). With a login, anonymous clients are
// refused and the one user's password is kept in a file made with mosquitto_passwd. With TLS it
// listens for mqtts only, with a certificate for 127.0.0.1 signed by a test CA made with openssl
// (CaFile). The broker is stopped at destruction. Start and Stop may be called again: the port
// stays the same.
class MosquittoProcess {
public:
    struct Login {
        std::string username;
        std::string password;
    };

    enum class Transport { Plain, Tls };

    explicit MosquittoProcess(std::optional<Login> login = std::nullopt, Transport transport = Transport::Plain);
    ~MosquittoProcess();
    MosquittoProcess(const MosquittoProcess&) = delete;
    MosquittoProcess& operator=(const MosquittoProcess&) = delete;

    // Starts the broker and waits until it listens; false (with its log in Log()) if it did not.
    bool Start();
    // Stops it (SIGTERM) and waits for its exit.
    void Stop();

    int Port() const { return port_; }
    // "mqtt://127.0.0.1:PORT", or "mqtts://..." with TLS.
    std::string Url() const;
    // The test CA's certificate (PEM), with TLS.
    std::string CaFile() const { return (folder_ / "ca.crt").string(); }
    // What the broker printed so far.
    std::string Log();
    // Waits until the broker's log holds `text`; false if HANG_GUARD ran out first.
    bool LogShows(const std::string& text);

private:
    void WriteConfig(const std::optional<Login>& login);
    void MakeCertificates();
    void ReadOutput(int output);

    TempFolder folder_;
    Transport transport_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::string log_;
    bool outputClosed_ = false;
};

}  // namespace kesto::testing
