#pragma once

// Shared by the download benchmarks: a large file served on loopback by the content server (the
// kesto-cdn tool in its own process, so that its copy of the file does not count in this one),
// and the process's peak resident memory to compare with the file's size.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TestVideos.h"

extern char** environ;

namespace kesto::bench {

class LoopbackDownload {
public:
    // Makes a fresh folder, writes the large file into `contentFolder` below it (the folder
    // itself when empty) and serves that folder. False when any step failed.
    bool Start(const std::filesystem::path& contentFolder = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        folder_ = pattern;
        const std::filesystem::path root = contentFolder.empty() ? folder_ : folder_ / contentFolder;
        std::filesystem::create_directories(root);
        fileBytes_ = DownloadBytes();
        if (!WriteLargeFile(root / "large.mp4", fileBytes_)) return false;
        return StartServer(root);
    }

    // Stops the server and removes the folder with everything in it.
    void Stop() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }

    const std::filesystem::path& Folder() const { return folder_; }
    std::size_t FileBytes() const { return fileBytes_; }
    double FileMegabytes() const { return static_cast<double>(fileBytes_) / (1 << 20); }
    // Empty until the server has said where it listens.
    const std::string& Url() const { return url_; }

    // Starts a program, found on PATH unless the name has a slash, with its standard output on
    // `outputFd` when that is given. -1 when it could not be started.
    static pid_t Spawn(std::vector<std::string> arguments, int outputFd = -1) {
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    static double PeakResidentBytes() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_maxrss) * 1024.0;
    }

private:
    // KESTO_BENCH_DOWNLOAD_MB sets the size; 200 MiB by default.
    static std::size_t DownloadBytes() {
        const char* megabytes = std::getenv("KESTO_BENCH_DOWNLOAD_MB");
        const long value = megabytes ? std::atol(megabytes) : 200;
        return static_cast<std::size_t>(value > 0 ? value : 200) << 20;
    }

    // A real small video padded to the size, so that the download's check that it holds a video
    // passes; the padding is written in slices, so that making the file does not raise this
    // process's peak memory.
    static bool WriteLargeFile(const std::filesystem::path& file, std::size_t bytes) {
        std::ofstream out(file, std::ios::binary);
        const auto video = testing::TestVideos::Bytes(
            testing::TestVideos::Video(testing::VideoContainer::Mp4H264, {25, 1}, testing::VideoSound::None));
        out.write(reinterpret_cast<const char*>(video.data()), static_cast<std::streamsize>(video.size()));
        std::vector<char> slice(1 << 20);
        for (std::size_t i = 0; i < slice.size(); ++i) slice[i] = static_cast<char>(i * 31 + i / 977);
        for (std::size_t written = video.size(); written < bytes; written += slice.size()) {
            out.write(slice.data(), static_cast<std::streamsize>(std::min(slice.size(), bytes - written)));
        }
        return static_cast<bool>(out);
    }

    static std::string ReadLine(int fd) {
        std::string line;
        while (line.find('\n') == std::string::npos) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 20000) <= 0) return {};
            char buffer[256];
            const ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n <= 0) return {};
            line.append(buffer, static_cast<std::size_t>(n));
        }
        return line.substr(0, line.find('\n'));
    }

    // The server sits next to the benchmarks' folder in the build tree and prints where it listens.
    bool StartServer(const std::filesystem::path& root) {
        const auto cdn = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "kesto-cdn";
        int out[2];
        if (pipe(out) != 0) return false;
        server_ = Spawn({cdn.string(), "--root", root.string(), "--port", "0"}, out[1]);
        close(out[1]);
        const std::string line = ReadLine(out[0]);
        close(out[0]);
        const std::string prefix = "listening on ";
        if (server_ < 0 || !line.starts_with(prefix)) return false;
        url_ = line.substr(prefix.size()) + "large.mp4";
        return true;
    }

    std::filesystem::path folder_;
    std::size_t fileBytes_ = 0;
    pid_t server_ = -1;
    std::string url_;
};

}  // namespace kesto::bench
