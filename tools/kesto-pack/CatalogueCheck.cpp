/*
 * Reads a catalogue, tests its outer shape, and then takes it entry by entry, gathering problems
 * as text instead of stopping at the first. Run handles what concerns the whole file, including
 * local names used twice, and CheckEntry handles one entry, passing its video, pictures and frames
 * folder to their own checks. Videos are looked up under the content root, pictures beside the
 * catalogue. The entry and video checks append to one shared list, while the picture and frames
 * checks return a text that CheckEntry labels. A file that cannot be used as a catalogue, or a
 * missing content root, ends the run early.
 */
#include "tools/kesto-pack/CatalogueCheck.h"

#include <algorithm>
#include <map>

#include "catalogue/MediaObject.h"
#include "catalogue/VideoPlayerData.h"
#include "engine/core/BoundedJson.h"
#include "engine/media/ImageCodec.h"
#include "engine/store/Files.h"
#include "tools/kesto-pack/ItemNaming.h"
#include "tools/kesto-pack/SourceVideo.h"

namespace kesto::pack {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The order matters to CheckPicture, which judges the first file it finds: with both cow.png and
// cow.jpg present, only cow.png is decoded. The comparison in CheckFrames is exact, so ".PNG" does
// not count.
const std::vector<std::string> PICTURE_EXTENSIONS = {".png", ".jpg", ".jpeg"};
// These members hold paths without an extension. They are listed among the required texts too,
// which is where a missing one is reported.
const std::vector<std::string> PICTURE_MEMBERS = {"thumbnailPath", "thumbnailBGPath", "downloadButtonSpritPath",
                                                  "playButtonSprite"};
// Members each entry must have as a non-empty text. mediaAnimationSpritesPath is not among them
// because an entry may do without it.
const std::vector<std::string> TEXT_MEMBERS = {"mediaDownloadableUrl", "mediaName",          "fileDownloadName",
                                               "thumbnailPath",        "thumbnailBGPath",    "downloadButtonSpritPath",
                                               "playButtonSprite",     "colorCodeForThumbBG"};

// A path relative to its root that cannot leave it: no root, no drive, no ".." segment, no
// backslash (a separator elsewhere), no NUL.
bool StaysInside(const std::string& path) {
    if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    const fs::path p(path);
    if (p.has_root_path()) return false;
    // Whole segments are compared, so "a..b/c" passes, while "a/../b" is refused even though it
    // would end inside the root.
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

// A missing member and one of another type both read as empty, which spares callers the exception
// that get would throw on a wrong type. Callers take empty as nothing to check, since the required
// members are reported separately.
std::string Text(const Json& entry, const std::string& member) {
    const auto found = entry.find(member);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool DecodesAsPicture(const fs::path& file) {
    const auto bytes = engine::Files::ReadAllBytes(file);
    return bytes && engine::ImageCodec::Decode(*bytes);
}

}  // namespace

std::vector<std::string> CatalogueCheck::Run(const fs::path& catalogue, const fs::path& contentRoot) {
    std::vector<std::string> problems;
    const std::string name = catalogue.filename().string();
    const auto text = engine::Files::ReadAllText(catalogue);
    if (!text) return {name + ": cannot be read"};
    // Read within the limits the app reads it with, so what passes here also loads there.
    const auto parsed = engine::BoundedJson::Parse(*text, VideoPlayerData::MAX_BYTES);
    // A failed parse becomes a null value, so the one test for an object catches both broken JSON
    // and a root of another kind. The parser's message is added only in the first case.
    const Json root = parsed.ValueOr(Json());
    if (!root.is_object()) return {name + ": not a JSON object" + (parsed ? "" : " (" + parsed.Error() + ")")};
    // The member may be absent. contains has to come first, because on a const object the []
    // operator must not be used with a key that is not there.
    if (root.contains("shouldShowSlider") && !root["shouldShowSlider"].is_boolean()) {
        problems.push_back(name + ": shouldShowSlider is not true or false");
    }
    const auto entries = root.find("mediaButtonInfo");
    if (entries == root.end() || !entries->is_array() || entries->empty()) {
        problems.push_back(name + ": mediaButtonInfo is not a list of entries");
        return problems;
    }
    // Without the folder every entry would report its video as missing; one line says it instead.
    if (!fs::is_directory(contentRoot)) {
        problems.push_back(contentRoot.string() + ": the content root is not a folder");
        return problems;
    }
    // Maps each local name to the number, counted from 1, of the first entry that used it.
    std::map<std::string, std::size_t> localNames;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const Json& entry = (*entries)[i];
        std::string label = name + ": entry " + std::to_string(i + 1);
        if (!entry.is_object()) {
            problems.push_back(label + ": not an object");
            continue;
        }
        // The name is added once it is known to be there, so an entry without one is still found
        // by its number.
        if (!Text(entry, "mediaName").empty()) label += " (" + Text(entry, "mediaName") + ")";
        CheckEntry(entry, label, catalogue.parent_path(), contentRoot, problems);
        const std::string localName = Text(entry, "fileDownloadName");
        // emplace keeps the entry already stored, so later repeats all point to the first: if
        // entries 2, 5 and 7 share "star", 5 and 7 are each reported as clashing with 2. Empty
        // names are left out, as CheckEntry has already reported them.
        if (const auto [at, added] = localNames.emplace(localName, i + 1); !added && !localName.empty()) {
            problems.push_back(label + ": fileDownloadName \"" + localName + "\" is also entry " +
                               std::to_string(at->second) + "'s; their stored videos would overwrite each other");
        }
    }
    return problems;
}

// The presence of the texts is checked first; the checks of their content then skip empty values,
// so a missing member gives one line and not two.
void CatalogueCheck::CheckEntry(const Json& entry, const std::string& label, const fs::path& resources,
                                const fs::path& contentRoot, std::vector<std::string>& problems) {
    for (const auto& member : TEXT_MEMBERS) {
        const auto found = entry.find(member);
        if (found == entry.end() || !found->is_string() || found->get<std::string>().empty()) {
            problems.push_back(label + ": " + member + " is missing or not a text");
        }
    }
    // Only a wrong type is a fault here, as the member is optional; an empty text passes and means
    // no frames are checked.
    if (entry.contains("mediaAnimationSpritesPath") && !entry["mediaAnimationSpritesPath"].is_string()) {
        problems.push_back(label + ": mediaAnimationSpritesPath is not a text");
    }

    const std::string localName = Text(entry, "fileDownloadName");
    if (!localName.empty() && !ItemNaming::IsSafeLocalName(localName)) {
        problems.push_back(label + ": fileDownloadName \"" + localName +
                           "\" is not safe as a file name (1 to 64 of A-Z a-z 0-9 _ -, not starting with -)");
    }
    const std::string colour = Text(entry, "colorCodeForThumbBG");
    // Uses the app's own parser instead of a second set of rules, so the two cannot drift apart.
    if (!colour.empty() && !MediaObject::ParseColorCode(colour)) {
        problems.push_back(label + ": colorCodeForThumbBG \"" + colour +
                           "\" is not a colour (at least six hexadecimal digits once \"#\" and \"0x\" are removed)");
    }
    const std::string url = Text(entry, "mediaDownloadableUrl");
    if (!url.empty()) CheckVideo(url, label, contentRoot, problems);
    for (const auto& member : PICTURE_MEMBERS) {
        const std::string path = Text(entry, member);
        if (path.empty()) continue;
        if (const std::string wrong = CheckPicture(resources, path); !wrong.empty()) {
            problems.push_back(label + ": " + member + " " + wrong);
        }
    }
    const std::string frames = Text(entry, "mediaAnimationSpritesPath");
    if (!frames.empty()) {
        if (const std::string wrong = CheckFrames(resources, frames); !wrong.empty()) {
            problems.push_back(label + ": mediaAnimationSpritesPath " + wrong);
        }
    }
}

// Goes from the cheapest test to the dearest and returns at the first failure, so a video adds at
// most one line. "?" and "#" are refused because they end the path in a URL: "a.mp4?x=1" would ask
// the server for a.mp4.
void CatalogueCheck::CheckVideo(const std::string& url, const std::string& label, const fs::path& contentRoot,
                                std::vector<std::string>& problems) {
    // The app appends the URL to the server's address, and the server maps it onto its folder.
    if (!StaysInside(url) || url.find_first_of("?#") != std::string::npos) {
        problems.push_back(label + ": mediaDownloadableUrl \"" + url + "\" is not a plain relative path");
        return;
    }
    const fs::path file = contentRoot / url;
    if (!fs::is_regular_file(file)) {
        problems.push_back(label + ": mediaDownloadableUrl " + url + " has no file under " + contentRoot.string());
        return;
    }
    SourceVideo video;
    std::string error;
    // Opening alone does not show that the pictures can be decoded, so the first one is decoded
    // too. The order matters: PictureAt is reached only when Open succeeded, and error then holds
    // the message of whichever failed.
    if (!video.Open(file, error) || !video.PictureAt(0, error)) {
        problems.push_back(label + ": mediaDownloadableUrl " + url + " does not decode as a video (" + error + ")");
    }
}

std::string CatalogueCheck::CheckPicture(const fs::path& resources, const std::string& path) {
    if (!StaysInside(path)) return "\"" + path + "\" is not a plain relative path";
    for (const auto& extension : PICTURE_EXTENSIONS) {
        const fs::path file = resources / (path + extension);
        if (!fs::is_regular_file(file)) continue;
        // The first file found settles the answer: if it does not decode, the remaining extensions
        // are not tried.
        return DecodesAsPicture(file) ? "" : path + extension + " does not decode as a picture";
    }
    return path + " has no picture (.png, .jpg or .jpeg) beside the catalogue";
}

std::string CatalogueCheck::CheckFrames(const fs::path& resources, const std::string& folder) {
    if (!StaysInside(folder)) return "\"" + folder + "\" is not a plain relative path";
    std::error_code error;
    int pictures = 0;
    // Given an error code, the iterator of a folder that cannot be opened is simply at its end
    // instead of throwing. The count then stays 0 and the folder is reported as holding no
    // pictures. Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(resources / folder, error)) {
        const std::string extension = entry.path().extension().string();
        // Other files may lie in the folder; they are passed over and do not count as pictures.
        if (std::find(PICTURE_EXTENSIONS.begin(), PICTURE_EXTENSIONS.end(), extension) == PICTURE_EXTENSIONS.end()) {
            continue;
        }
        // The first picture that does not decode ends the check, so a folder gives at most one
        // problem.
        if (!DecodesAsPicture(entry.path()))
            return folder + "/" + entry.path().filename().string() + " does not decode";
        ++pictures;
    }
    return pictures > 0 ? "" : folder + " holds no pictures";
}

}  // namespace kesto::pack
