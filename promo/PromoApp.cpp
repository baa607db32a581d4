/*
 * Makes the file names under which a promoted app's pictures are cached and loads its large
 * picture on demand. GiveUniqueFileStems has to run over a list before its stems name files; an
 * app it has not seen falls back to a stem made from its name. image() asks the catalogue for its
 * current type and then reads from the built-in resources or from promoDir(). That folder URL is
 * shared by all apps and is built again after a static reset.
 */
#include "promo/PromoApp.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/Application.h"
#include "engine/store/Resources.h"
#include "promo/Loader.h"
#include "promo/PromoApps.h"

namespace kesto::promo {

using engine::Log;

namespace {

std::string _promoDir;

// promoDir forgotten, so that a new data folder is taken up.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::App, [] { _promoDir.clear(); });

// The longest prefix of `text` of at most `limit` bytes that does not end inside a UTF-8
// character, so a cut name is still readable text.
std::size_t CutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    // text[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
    // back: with a limit of 200 and a three-byte character starting at 199, the cut ends at 199
    // and the whole character goes.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

PromoApp::PromoApp(std::string name, std::string thumbnailUrl, std::string imageUrl, std::string googleUrl,
                   std::string amazonUrl, std::string appleUrl, PromoApps* promoApps)
    : _promoApps(promoApps),
      name(std::move(name)),
      thumbnailUrl(std::move(thumbnailUrl)),
      imageUrl(std::move(imageUrl)),
      googleUrl(std::move(googleUrl)),
      amazonUrl(std::move(amazonUrl)),
      appleUrl(std::move(appleUrl)) {}

std::string PromoApp::FileStem(const std::string& name) {
    std::string stem = name.substr(0, CutAtCharacter(name, MAX_STEM_BYTES));
    for (char& c : stem) {
        const auto byte = static_cast<unsigned char>(c);
        const bool separator = c == '/' || c == '\\';
        const bool control = byte < 0x20 || byte == 0x7F;
        if (c == ' ' || separator || control) c = '_';
    }
    return stem;
}

std::string PromoApp::FileStem() const { return _fileStem.empty() ? FileStem(name) : _fileStem; }

namespace {
std::string Folded(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold in UTF-8 text.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

void PromoApp::GiveUniqueFileStems(const PromoAppList& list) {
    std::set<std::string> taken;
    for (const auto& app : list) {
        const std::string plain = FileStem(app->name);
        std::string stem = plain;
        // Numbered stems are checked too: "A B", "A_B" and "A B-2" become "A_B", "A_B-2" and
        // "A_B-2-2".
        for (int n = 2; taken.contains(Folded(stem)); ++n) stem = plain + "-" + std::to_string(n);
        taken.insert(Folded(stem));
        app->_fileStem = stem;
    }
}

const std::string& PromoApp::promoDir() {
    if (_promoDir.empty()) {
        // From the root, whatever folder the app was started in.
        const auto folder = std::filesystem::absolute(engine::Application::PersistentDataPath());
        _promoDir = "file:/" + folder.string() + "/promo/";
    }
    return _promoDir;
}

void PromoApp::SetThumbnail(engine::TexturePtr texture) { _thumbnail = engine::Sprite::Whole(std::move(texture)); }
void PromoApp::SetThumbnail(engine::Sprite sprite) { _thumbnail = std::move(sprite); }
void PromoApp::SetImage(engine::TexturePtr texture) { _image = engine::Sprite::Whole(std::move(texture)); }
void PromoApp::SetImage(engine::Sprite sprite) { _image = std::move(sprite); }

const std::optional<engine::Sprite>& PromoApp::image() {
    // A failed load leaves _image empty, which is what makes the next call try again. Without a
    // catalogue there is no source to choose, so the empty value is returned.
    if (_image || !_promoApps) return _image;
    if (_promoApps->promoType() == PromoApps::PromoType::DEFAULT) {
        if (auto picture = engine::Resources::LoadPicture("promo/" + name + "/" + name + "_image")) {
            SetImage(std::move(picture));
        }
        return _image;
    }
    const std::string url = promoDir() + FileStem() + "_image.png";
    Log::Info("[promo] Loading tex " + url);
    if (auto texture = files::Loader::LoadTexture(url, PromoApps::IMAGE_FIT)) SetImage(std::move(texture));
    return _image;
}

}  // namespace kesto::promo
