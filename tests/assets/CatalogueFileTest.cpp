// Checks the built-in content as the app will load it: the catalogue file parses into the record
// shape the playlist reads, every resource path it names resolves to a real picture, and every
// sound the app plays by name is there. A broken entry here would otherwise only show up as an
// empty image or a silent effect on a device.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = fs::path(KESTO_SOURCE_DIR) / "assets";

// A resource path has no extension; the file behind it has one of the extensions of its kind.
std::optional<fs::path> ResourceFile(const std::string& resourcePath, std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions) {
        fs::path file = kAssets / (resourcePath + ext);
        if (fs::is_regular_file(file)) return file;
    }
    return std::nullopt;
}

std::optional<fs::path> PictureFile(const std::string& resourcePath) {
    return ResourceFile(resourcePath, {".png", ".jpg"});
}

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const Size&) const = default;
};

// Width and height from a PNG's header, or nothing when the file is not a PNG.
std::optional<Size> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return std::nullopt;
    if (std::string(head.begin() + 12, head.begin() + 16) != "IHDR") return std::nullopt;
    auto be32 = [&](int at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 | std::uint32_t(head[at + 2]) << 8 |
               std::uint32_t(head[at + 3]);
    };
    return Size{be32(16), be32(20)};
}

std::string Extension(const std::string& path) { return fs::path(path).extension().string(); }

class CatalogueFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream in(kAssets / "thumbnaildata.json");
        ASSERT_TRUE(in) << "the text resource \"thumbnaildata\" is missing";
        catalogue_ = json::parse(in, nullptr, /*allow_exceptions=*/false);
    }

    static const json& Entries() { return catalogue_["mediaButtonInfo"]; }

    static inline json catalogue_;
};

TEST_F(CatalogueFile, HasTheRecordShapeThePlaylistReads) {
    ASSERT_TRUE(catalogue_.is_object()) << "not a JSON object";
    ASSERT_TRUE(catalogue_.contains("mediaButtonInfo") && Entries().is_array());
    ASSERT_TRUE(catalogue_.contains("shouldShowSlider") && catalogue_["shouldShowSlider"].is_boolean());
    EXPECT_GE(Entries().size(), 8u);

    static constexpr std::array kMembers{"mediaDownloadableUrl", "mediaName",           "fileDownloadName",
                                         "thumbnailPath",        "thumbnailBGPath",     "downloadButtonSpritPath",
                                         "playButtonSprite",     "colorCodeForThumbBG", "mediaAnimationSpritesPath"};
    for (const json& entry : Entries()) {
        ASSERT_TRUE(entry.is_object());
        for (const char* member : kMembers) {
            ASSERT_TRUE(entry.contains(member) && entry[member].is_string())
                << entry.dump() << " lacks the string member " << member;
        }
    }
}

TEST_F(CatalogueFile, NamesAndDownloadPathsAreUsable) {
    std::set<std::string> names, localNames, paths;
    std::set<std::string> extensions;
    for (const json& entry : Entries()) {
        const std::string name = entry.value("mediaName", "");
        const std::string local = entry.value("fileDownloadName", "");
        const std::string url = entry.value("mediaDownloadableUrl", "");
        SCOPED_TRACE(name);

        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "two entries share a name";
        // The local name becomes a folder and a file name in the video storage.
        EXPECT_TRUE(std::regex_match(local, std::regex("[A-Za-z0-9_-]+"))) << local;
        EXPECT_TRUE(localNames.insert(local).second) << "two entries would share a stored file";

        // The path is appended directly to the base URL, which ends in a slash.
        EXPECT_FALSE(url.empty() || url.front() == '/') << url;
        EXPECT_EQ(url.find("://"), std::string::npos) << url;
        EXPECT_EQ(url.find(".."), std::string::npos) << url;
        EXPECT_TRUE(paths.insert(url).second) << "two entries download the same file";
        const std::string ext = Extension(url);
        EXPECT_TRUE(ext == ".mp4" || ext == ".webm") << url;
        extensions.insert(ext);
    }
    EXPECT_TRUE(extensions.contains(".mp4"));
    EXPECT_TRUE(extensions.contains(".webm"));
}

TEST_F(CatalogueFile, EveryPictureItNamesExists) {
    for (const json& entry : Entries()) {
        SCOPED_TRACE(entry.value("mediaName", ""));
        for (const char* member : {"thumbnailPath", "thumbnailBGPath", "downloadButtonSpritPath", "playButtonSprite"}) {
            const std::string path = entry.value(member, "");
            const auto file = PictureFile(path);
            ASSERT_TRUE(file) << member << " \"" << path << "\" has no picture";
            EXPECT_TRUE(PngSize(*file)) << *file << " is not a PNG";
        }
    }
}

TEST_F(CatalogueFile, AnimationFramesMatchTheirThumbnail) {
    int animated = 0;
    for (const json& entry : Entries()) {
        const std::string folder = entry.value("mediaAnimationSpritesPath", "");
        if (folder.empty()) continue;
        SCOPED_TRACE(folder);
        ++animated;
        ASSERT_TRUE(fs::is_directory(kAssets / folder));

        const auto thumbnail = PictureFile(entry.value("thumbnailPath", ""));
        ASSERT_TRUE(thumbnail);
        const auto thumbnailSize = PngSize(*thumbnail);
        ASSERT_TRUE(thumbnailSize);

        // A frame of another size would make the item jump while it animates.
        int frames = 0;
        for (const auto& file : fs::directory_iterator(kAssets / folder)) {
            ++frames;
            EXPECT_EQ(file.path().extension(), ".png") << file.path();
            EXPECT_EQ(PngSize(file.path()), thumbnailSize) << file.path();
        }
        EXPECT_GE(frames, 2) << "one frame is no animation";
    }
    EXPECT_GT(animated, 0);
}

TEST_F(CatalogueFile, ColourCodesUseTheAcceptedSpellings) {
    // Six or eight hex digits, plain, after "#" or after "0x": the spellings stored catalogues use
    // most. Each appears at least once, so the built-in catalogue exercises all of them.
    const std::regex form("(#|0x)?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})");
    std::set<std::pair<std::string, std::size_t>> seen;
    for (const json& entry : Entries()) {
        const std::string code = entry.value("colorCodeForThumbBG", "");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(code, m, form)) << entry.value("mediaName", "") << ": " << code;
        seen.insert({m[1].str(), m[2].length()});
    }
    for (const char* prefix : {"", "#", "0x"}) {
        for (std::size_t digits : {6u, 8u}) {
            EXPECT_TRUE(seen.contains({prefix, digits}))
                << "no colour written as \"" << prefix << "\" and " << digits << " digits";
        }
    }
}

TEST(BuiltInResources, PlayerSpritesExist) {
    for (const char* path :
         {"videoplayerui/Pause", "videoplayerui/Play", "videoplayerui/SliderHandle", "videoplayerui/FillArea",
          "videoplayerui/VideoPlayerBG", "videoplayerui/Home", "videoplayerui/VideoPlayerSceneBG"}) {
        const auto file = PictureFile(path);
        ASSERT_TRUE(file) << path;
        EXPECT_TRUE(PngSize(*file)) << *file << " is not a PNG";
    }
}

// The effects are found by comparing a clip's name with the effect's name, case included.
constexpr std::array kSoundClips{"BUTTON",  "CLOSE",       "PLOP",       "PASSCORRECT", "PASSINCORRECT",
                                 "MAGICAL", "SWOOSHFRONT", "SWOOSHBACK", "DOWNLOAD",    "CALLGROWNUPS",
                                 "WELCOME", "NOINTERNET",  "MOREAPPS"};

TEST(BuiltInResources, EverySoundEffectAndTheMusicExist) {
    for (const char* name : kSoundClips) {
        EXPECT_TRUE(ResourceFile(std::string("AudioClips/") + name, {".wav", ".ogg"})) << name;
    }
    EXPECT_TRUE(ResourceFile("audioclips/BG", {".ogg", ".wav"}));
}

TEST(BuiltInResources, EveryEffectFileIsNamedAfterAnEffect) {
    // A misspelt clip would load but never play. BG is allowed because on a file system that
    // ignores case its folder and the effects' folder are one.
    std::set<std::string> allowed(kSoundClips.begin(), kSoundClips.end());
    allowed.insert("BG");
    for (const auto& file : fs::directory_iterator(kAssets / "AudioClips")) {
        EXPECT_TRUE(allowed.contains(file.path().stem().string())) << file.path();
    }
}

}  // namespace
