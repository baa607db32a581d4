/*
 * Run checks the folders, lists the candidate files, then builds a new assets and content tree in
 * staging folders under the output. PackOne handles one file at a time: it opens the video, reads
 * its sidecar, chooses a name, writes pictures and deliveries into staging and returns a catalogue
 * entry. A file that fails costs only its own entry, while a failure of a shared step ends the
 * run. The catalogue is written after the last file, and only then does SwapIn move the staged
 * trees into place. Helpers hand back error text, where an empty string means success.
 */
#include "tools/kesto-pack/Packer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/media/ImageCodec.h"
#include "engine/store/Files.h"
#include "tools/kesto-pack/DominantColour.h"
#include "tools/kesto-pack/PictureFit.h"
#include "tools/kesto-pack/Sidecar.h"
#include "tools/kesto-pack/SourceVideo.h"

namespace kesto::pack {

namespace fs = std::filesystem;
using engine::Files;

namespace {

// Used both for the folder under content and for the download address in the catalogue, so the two
// stay in step.
constexpr const char* VIDEOS = "videos";
// The parts of the base resources that belong to the built-in catalogue; the pack brings its own.
const std::vector<std::string> CATALOGUE_PARTS = {"thumbnaildata.json", "thumbnails", "frames"};
// Resources every packed entry names.
constexpr const char* DOWNLOAD_ICON = "icons/Download";
constexpr const char* PLAY_ICON = "icons/Play";

bool IsHidden(const fs::path& path) { return path.filename().string().starts_with("."); }

// Compares whole path components, not characters: "/out" holds "/out/assets" and itself, but not
// "/outer". Both paths must be in the same form, which is why ListSources makes them canonical
// first.
bool IsInside(const fs::path& folder, const fs::path& path) {
    const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

std::string WritePng(const engine::Texture& picture, const fs::path& path) {
    const auto png = engine::ImageCodec::EncodePng(picture);
    if (!png) return png.Error();
    return Files::WriteAllBytes(path, *png).Error();
}

// Pads to at least two digits, 7 as "07", so frame files sort in playing order up to 99; larger
// numbers simply grow longer.
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

Packer::Packer(PackOptions options, ProgressDisplay& display) : options(std::move(options)), display(display) {}

void Packer::Problem(const std::string& text) {
    problems.push_back(text);
    display.Problem(text);
}

// Returns 0 both when a shared step fails and when no file could be packed. An early return may
// leave staging folders behind; the next run that gets past its checks clears them.
int Packer::Run() {
    // The encoders' statistics would bury the packer's own lines; FFmpeg's errors still show.
    av_log_set_level(AV_LOG_ERROR);
    if (!CheckFolders()) return 0;
    const auto sources = ListSources();
    if (sources.empty()) {
        Problem(options.source.string() + ": no files to pack");
        return 0;
    }
    // Staging sits beside the final folders so that SwapIn can rename rather than copy, as a
    // rename does not work across file systems.
    const Staging staging{options.output / ".assets.part", options.output / ".content.part"};
    std::error_code error;
    // Leftovers of an interrupted run would otherwise be swapped in with the new files. A folder
    // that does not exist is not an error here.
    fs::remove_all(staging.assets, error);
    fs::remove_all(staging.content, error);
    if (!CopyBaseAssets(staging.assets)) return 0;

    display.Begin(static_cast<int>(sources.size()));
    auto entries = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // The index counts skipped files too, so it matches the total given to Begin.
        auto entry = PackOne(sources[i], static_cast<int>(i), staging);
        if (entry) entries.push_back(std::move(*entry));
    }
    const int packed = static_cast<int>(entries.size());
    // With nothing packed the old folders stay, and control still reaches the cleanup and the
    // closing line below.
    if (packed == 0) {
        Problem("no videos packed; " + options.output.string() + " is left as it was");
    } else if (!WriteCatalogue(staging.assets, entries) || !SwapIn(staging)) {
        return 0;
    }
    // After a swap these paths are already gone; the removal matters when no video was packed.
    fs::remove_all(staging.assets, error);
    fs::remove_all(staging.content, error);
    display.End("packed " + std::to_string(packed) + " of " + std::to_string(sources.size()) + " files into " +
                options.output.string());
    return packed;
}

// The tests that only read come first, so a wrong option is reported before anything is created or
// written in the output.
bool Packer::CheckFolders() {
    std::error_code error;
    if (!fs::is_directory(options.source, error)) {
        Problem(options.source.string() + ": not a folder");
        return false;
    }
    for (const char* needed : {"icons/Download.png", "icons/Play.png"}) {
        if (!fs::is_regular_file(options.baseAssets / needed, error)) {
            Problem((options.baseAssets / needed).string() + ": missing from the base resources");
            return false;
        }
    }
    if (!fs::is_regular_file(options.baseAssets / "thumbnailbg" / (options.card + ".png"), error)) {
        Problem("no card thumbnailbg/" + options.card + " in " + options.baseAssets.string());
        return false;
    }
    // Never write into a folder of someone else's files: only into a new or empty one, or an
    // earlier pack.
    if (fs::exists(options.output, error) && !fs::is_empty(options.output, error) &&
        !fs::exists(options.output / MARKER, error)) {
        Problem(options.output.string() + ": not empty and not made by kesto-pack; give a new or empty folder");
        return false;
    }
    // The marker goes in before any packing, which proves the folder writable and lets a later run
    // accept it even if this one stops halfway.
    std::string failed = Files::CreateDirectories(options.output).Error();
    if (failed.empty()) failed = Files::WriteAllText(options.output / MARKER, "made by kesto-pack\n").Error();
    if (!failed.empty()) {
        Problem(options.output.string() + ": cannot write (" + failed + ")");
        return false;
    }
    return true;
}

std::vector<fs::path> Packer::ListSources() const {
    std::vector<fs::path> files;
    std::error_code error;
    // Resolves links and ".." so that the output is recognised inside the source however the two
    // options were spelled.
    const fs::path output = fs::weakly_canonical(options.output, error);
    auto walk = fs::recursive_directory_iterator(options.source, fs::directory_options::skip_permission_denied, error);
    for (auto it = walk; it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        // Hidden files and folders (stamps, editors' backups) and the output, should it lie inside
        // the source, are not the operator's videos.
        if (IsHidden(path) || IsInside(output, fs::weakly_canonical(path, error))) {
            // Skipping the entry alone would still descend into the folder; this keeps its
            // contents out as well.
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error)) continue;
        // A JSON file beside a video of the same stem is that video's sidecar.
        if (path.extension() == ".json") {
            bool sidecar = false;
            for (const auto& sibling : fs::directory_iterator(path.parent_path(), error)) {
                // Any other entry with the same stem counts. "a.json" beside "a.mp4" is dropped,
                // while a lone "a.json" stays listed and is later reported as not a video.
                sidecar = sidecar || (sibling.path() != path && sibling.path().stem() == path.stem());
            }
            if (sidecar) continue;
        }
        files.push_back(path);
    }
    // In the order a person reads a folder listing: letter case does not count.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const auto key = [](const fs::path& path) {
            std::string text = path.string();
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            // The exact path breaks ties between names differing only in case. A fixed order
            // matters because LocalNameFor hands out its "_2" suffixes in this order.
            return std::pair{text, path.string()};
        };
        return key(a) < key(b);
    });
    return files;
}

// Skips the built-in catalogue's parts at the top level only; everything else is copied with its
// subfolders. The first entry that cannot be copied ends the run, since the result must be a
// complete resource folder.
bool Packer::CopyBaseAssets(const fs::path& assets) {
    std::error_code error;
    fs::create_directories(assets, error);
    for (const auto& entry : fs::directory_iterator(options.baseAssets, error)) {
        const std::string name = entry.path().filename().string();
        if (std::find(CATALOGUE_PARTS.begin(), CATALOGUE_PARTS.end(), name) != CATALOGUE_PARTS.end()) continue;
        fs::copy(entry.path(), assets / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 error);
        if (error) {
            Problem("cannot copy " + entry.path().string() + ": " + error.message());
            return false;
        }
    }
    // A base folder that cannot be opened gives an empty loop, so its error shows up only here.
    if (error) {
        Problem("cannot read " + options.baseAssets.string() + ": " + error.message());
        return false;
    }
    return true;
}

// Every failure after the name is chosen passes through one cleanup, so an entry is returned only
// when all its files are in staging. The entry's paths are relative, with the same name used for
// the video, thumbnail and frames.
std::optional<nlohmann::ordered_json> Packer::PackOne(const fs::path& file, int index, const Staging& staging) {
    const std::string shown = fs::relative(file, options.source).string();
    display.StartFile(index, shown);
    SourceVideo video;
    std::string error;
    if (!video.Open(file, error)) {
        Problem(shown + ": not a video (" + error + "), skipped");
        return std::nullopt;
    }
    const Sidecar sidecar = Sidecar::ReadFor(file, error);
    // A faulty sidecar does not cost the video: members that were read still apply, and the file
    // name or the default moment fills in for the rest.
    if (!error.empty()) Problem(shown + ": " + error + "; using the file name");
    error.clear();

    // Taken after the video has opened, so files that are not videos use up no name. A video that
    // fails later keeps its name reserved.
    const std::string name = naming.LocalNameFor(file.stem().string());
    const std::string title = sidecar.title.value_or(ItemNaming::TitleFromFileName(file.stem().string()));
    // Without a sidecar moment, a video of 100 seconds gives its thumbnail at 40.
    const double thumbnailAt = sidecar.thumbnailAt.value_or(video.Facts().seconds * THUMBNAIL_SHARE);
    std::string colour;
    bool animated = false;
    const fs::path videoFolder = staging.content / VIDEOS / name;
    const int parts = options.webm ? 2 : 1;
    // Stops at the first failure, whose reason is then in `error`. The MP4 is always made; WebM
    // comes second and takes the other half of the progress bar.
    bool ok =
        WritePictures(video, thumbnailAt, name, staging, colour, animated, error) &&
        DeliverVideo(file, video, Delivery::Mp4, videoFolder / (name + ".mp4"), 0, parts, error) &&
        (!options.webm || DeliverVideo(file, video, Delivery::Webm, videoFolder / (name + ".webm"), 1, parts, error));
    if (!ok) {
        Problem(shown + ": " + error + ", skipped");
        std::error_code ignored;
        // The staging folders are swapped in whole, so files of a failed video would end up in the
        // pack with no entry naming them.
        fs::remove_all(videoFolder, ignored);
        fs::remove_all(staging.assets / "frames" / name, ignored);
        fs::remove(staging.assets / "thumbnails" / (name + ".png"), ignored);
        return std::nullopt;
    }
    display.FinishFile("\"" + title + "\" as " + name + ", colour " + colour);

    // With both formats present the catalogue points at the WebM, though the MP4 is delivered
    // beside it.
    const std::string extension = options.webm ? ".webm" : ".mp4";
    nlohmann::ordered_json entry;
    entry["mediaDownloadableUrl"] = std::string(VIDEOS) + "/" + name + "/" + name + extension;
    entry["mediaName"] = title;
    entry["fileDownloadName"] = name;
    // Picture paths in the catalogue carry no ".png", unlike the files on disk.
    entry["thumbnailPath"] = "thumbnails/" + name;
    entry["thumbnailBGPath"] = "thumbnailbg/" + options.card;
    entry["downloadButtonSpritPath"] = DOWNLOAD_ICON;
    entry["playButtonSprite"] = PLAY_ICON;
    entry["colorCodeForThumbBG"] = colour;
    entry["mediaAnimationSpritesPath"] = animated ? "frames/" + name : "";
    return entry;
}

// Takes the thumbnail first, because the colour is measured on it and it doubles as frame 0.
// `animated` is set from the frame count alone, and the caller uses it only if this returns true.
bool Packer::WritePictures(SourceVideo& video, double thumbnailAt, const std::string& name, const Staging& staging,
                           std::string& colour, bool& animated, std::string& error) {
    display.Step("pictures");
    auto fitted = [&](double seconds) -> std::optional<engine::Texture> {
        auto picture = video.PictureAt(seconds, error);
        if (!picture) return std::nullopt;
        return PictureFit::Cover(*picture, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    };
    const auto thumbnail = fitted(thumbnailAt);
    if (!thumbnail) {
        error = "no thumbnail picture (" + error + ")";
        return false;
    }
    // Measured after fitting, so parts of the picture that were cut away have no say in the
    // colour.
    colour = DominantColour::CodeOf(*thumbnail);
    const fs::path thumbnails = staging.assets / "thumbnails";
    error = Files::CreateDirectories(thumbnails).Error();
    if (error.empty()) error = WritePng(*thumbnail, thumbnails / (name + ".png"));
    if (!error.empty()) return false;

    // Frame 0 is the thumbnail, so the animation starts without a jump; the others are spread
    // over the whole video, a glimpse of each part.
    animated = options.frames >= 2;
    if (!animated) return true;
    const fs::path frames = staging.assets / "frames" / name;
    error = Files::CreateDirectories(frames).Error();
    if (error.empty()) error = WritePng(*thumbnail, frames / "00.png");
    const double seconds = video.Facts().seconds;
    for (int i = 1; i < options.frames && error.empty(); ++i) {
        // Takes the middle of equal slices, one for each frame after the first. Five frames of a
        // 100 second video come from 12.5, 37.5, 62.5 and 87.5 seconds. The divisor is at least 1,
        // as fewer than two frames returned above.
        const auto frame = fitted((i - 0.5) / (options.frames - 1) * seconds);
        if (!frame) {
            error = "no picture for animation frame " + std::to_string(i);
            return false;
        }
        error = WritePng(*frame, frames / (TwoDigits(i) + ".png"));
    }
    return error.empty();
}

// `part` counts from 0 among `parts` deliveries, which share the file's bar equally: in part 1 of
// 2, a transcode half done shows (1 + 0.5) / 2 = 0.75.
bool Packer::DeliverVideo(const fs::path& file, const SourceVideo& video, Delivery delivery, const fs::path& target,
                          int part, int parts, std::string& error) {
    error = Files::CreateDirectories(target.parent_path()).Error();
    if (!error.empty()) return false;
    const std::string extension = Transcoder::ExtensionOf(delivery);
    // A source already in the wanted form is copied byte for byte, which saves time and a second
    // loss of quality.
    if (Transcoder::IsAlreadyIn(video.Facts(), file, delivery)) {
        display.Step("copying as " + extension);
        std::error_code copyError;
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, copyError);
        if (copyError) error = "cannot copy to " + target.string() + ": " + copyError.message();
        // A copy reports no steps in between, so the bar jumps to the end of this part.
        display.FileProgress(static_cast<double>(part + 1) / parts);
        return !copyError;
    }
    display.Step("transcoding to " + extension);
    Transcoder transcoder;
    const bool done = transcoder.Run(
        file, target, delivery, [&](double share) { display.FileProgress((part + share) / parts); }, error);
    if (!done) error = "transcoding to " + extension + " failed: " + error;
    return done;
}

// Writes into staging, so the catalogue arrives together with the pictures it names. The ordered
// JSON type keeps the members in the order they were added.
bool Packer::WriteCatalogue(const fs::path& assets, const nlohmann::ordered_json& entries) {
    nlohmann::ordered_json catalogue;
    catalogue["mediaButtonInfo"] = entries;
    catalogue["shouldShowSlider"] = true;
    const std::string error = Files::WriteAllText(assets / "thumbnaildata.json", catalogue.dump(2) + "\n").Error();
    if (!error.empty()) Problem("cannot write the catalogue: " + error);
    return error.empty();
}

bool Packer::SwapIn(const Staging& staging) {
    for (const auto& [from, to] : {std::pair{staging.assets, options.output / "assets"},
                                   std::pair{staging.content, options.output / "content"}}) {
        std::error_code error;
        // A rename cannot replace a folder that has files in it, so the old one goes first. On a
        // first pack there is none, and removing nothing is no error.
        fs::remove_all(to, error);
        if (!error) fs::rename(from, to, error);
        if (error) {
            Problem("cannot put " + to.string() + " in place: " + error.message());
            return false;
        }
    }
    return true;
}

}  // namespace kesto::pack
