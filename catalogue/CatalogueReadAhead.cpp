/*
 * Holds at most one background parse of the catalogue. Begin launches it and Take collects it; the
 * result and its error lines travel together through the future, so the lines are logged by the
 * taker.
 */
#include "catalogue/CatalogueReadAhead.h"

#include <future>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kesto {

namespace {

struct Reading {
    std::optional<VideoPlayerData> data;
    std::vector<std::string> errorLines;
};

struct Ahead {
    std::filesystem::path file;
    std::future<Reading> reading;
};

std::optional<Ahead>& Pending() {
    static std::optional<Ahead> pending;
    return pending;
}

}  // namespace

void CatalogueReadAhead::Begin(const std::filesystem::path& file) {
    // Replacing a read that was not taken releases its future, and one made by std::async waits
    // there until its thread has ended.
    Pending() = Ahead{file, std::async(std::launch::async, [file] {
                          Reading reading;
                          reading.data = VideoPlayerData::ReadFile(file, reading.errorLines);
                          return reading;
                      })};
}

std::optional<VideoPlayerData> CatalogueReadAhead::Take(const std::filesystem::path& file) {
    auto& pending = Pending();
    if (!pending) return std::nullopt;
    Ahead ahead = std::move(*pending);
    // Emptied before the wait, so a second Take finds nothing.
    pending.reset();
    Reading reading = ahead.reading.get();
    // A file that could not be opened then is tried again by the caller, who says why.
    if (ahead.file != file || !reading.data) return std::nullopt;
    for (const std::string& line : reading.errorLines) engine::Log::Error(line);
    return std::move(reading.data);
}

}  // namespace kesto
