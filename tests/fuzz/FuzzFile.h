#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kesto::fuzz {

// For readers that take a path: the input written to one file of this process, replaced by each
// run and removed at exit.
class FuzzFile {
public:
    explicit FuzzFile(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("kesto-fuzz-" + std::to_string(::getpid()) + "-" + name)) {}
    ~FuzzFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::filesystem::remove(path.string() + ".broken", ignored);
    }

    const std::filesystem::path& Write(const std::uint8_t* data, std::size_t size) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    std::filesystem::path path;
};

}  // namespace kesto::fuzz
