// kesto-pack: turns a folder of videos into a catalogue, its pictures and the content server's
// files; with --check, validates a catalogue against its resources and a content folder.
//
//   kesto-pack [--webm] [--frames N] [--card NAME] [--assets DIR] SRC_FOLDER OUT_FOLDER
//   kesto-pack --check CATALOGUE CONTENT_ROOT
//
// Exit status: 0 all well, 1 a problem (each reported on its own line), 2 a usage mistake.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/store/Resources.h"
#include "tools/kesto-pack/CatalogueCheck.h"
#include "tools/kesto-pack/Packer.h"

namespace {

// The base resources when none are named: the installed app's (share/kesto-rhymes/assets beside
// the bin folder), else the engine's default (a build tree's assets).
std::filesystem::path DefaultBaseAssets() {
#ifdef KESTO_ASSETS_FROM_BIN
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto installed = program.parent_path() / KESTO_ASSETS_FROM_BIN;
    if (!error && std::filesystem::is_directory(installed, error)) return installed.lexically_normal();
#endif
    return kesto::engine::Resources::Root();
}

int Check(const std::filesystem::path& catalogue, const std::filesystem::path& contentRoot) {
    const auto problems = kesto::pack::CatalogueCheck::Run(catalogue, contentRoot);
    for (const auto& problem : problems) std::cout << problem << "\n";
    if (problems.empty()) std::cout << catalogue.string() << ": no problems\n";
    return problems.empty() ? 0 : 1;
}

int Pack(kesto::pack::PackOptions options) {
    using kesto::pack::ProgressDisplay;
    ProgressDisplay display(std::cout, std::cerr, ProgressDisplay::StyleFor(STDOUT_FILENO));
    kesto::pack::Packer packer(std::move(options), display);
    const int packed = packer.Run();
    return packed > 0 && packer.Problems().empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kesto-pack: a folder of videos to a catalogue and content-server files"};
    app.set_version_flag("--version", std::string("kesto-pack ") + KESTO_VERSION);
    bool check = false;
    std::vector<std::string> paths;
    kesto::pack::PackOptions options;
    options.baseAssets = DefaultBaseAssets();
    app.add_flag("--check", check, "Validate CATALOGUE against its resources and CONTENT_ROOT instead of packing");
    app.add_flag("--webm", options.webm, "Also deliver VP9/Opus .webm files; the catalogue then points at them");
    app.add_option("--frames", options.frames, "Animation frames per item, thumbnail included; 0 for still thumbnails")
        ->check(CLI::Range(0, 99))
        ->capture_default_str();
    app.add_option("--card", options.card, "Card behind the thumbnails, a picture of thumbnailbg/")
        ->capture_default_str();
    app.add_option("--assets", options.baseAssets, "Base resources to build on (default: the app's built-in ones)")
        ->check(CLI::ExistingDirectory);
    app.add_option("paths", paths, "SRC_FOLDER OUT_FOLDER, or with --check CATALOGUE CONTENT_ROOT")
        ->required()
        ->expected(2);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    // A damaged file's details come in the check's own line; FFmpeg's would only repeat them.
    av_log_set_level(AV_LOG_FATAL);
    if (check) return Check(paths[0], paths[1]);
    options.source = paths[0];
    options.output = paths[1];
    return Pack(std::move(options));
}
