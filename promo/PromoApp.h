#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

namespace kesto::promo {

class PromoApp;
class PromoApps;

using PromoAppPtr = std::shared_ptr<PromoApp>;
// A list of promoted apps in display order.
using PromoAppList = std::vector<PromoAppPtr>;

// One promoted app: its name, the links of its two pictures and its store links, and the
// pictures once loaded. The catalogue it belongs to decides where a missing large image is
// looked for. Shared between the catalogue and whoever shows it, so a picture loaded once is
// seen everywhere. UI thread.
class PromoApp {
public:
    PromoApp() = default;
    PromoApp(std::string name, std::string thumbnailUrl, std::string imageUrl, std::string googleUrl,
             std::string amazonUrl, std::string appleUrl, PromoApps* promoApps);

    PromoApps* _promoApps = nullptr;
    std::string name;
    std::string thumbnailUrl;
    std::string imageUrl;
    std::string googleUrl;
    std::string amazonUrl;
    std::string appleUrl;

    // The small picture; absent until set.
    const std::optional<engine::Sprite>& thumbnail() const { return _thumbnail; }
    // The large picture, loaded on first use when it is still missing: from the promo cache
    // folder for a cached or fresh list, from the built-in resources for the default one.
    // Absent when it cannot be loaded (logged), so a later call tries again.
    const std::optional<engine::Sprite>& image();
    // Every tap on a promotion opens this link.
    const std::string& promoUrl() const { return googleUrl; }

    // A texture becomes a picture of the whole of it, pivot at the centre; a picture is kept as
    // it is.
    void SetThumbnail(engine::TexturePtr texture);
    void SetThumbnail(engine::Sprite sprite);
    void SetImage(engine::TexturePtr texture);
    void SetImage(engine::Sprite sprite);

    // The stem of this app's picture files in the promo cache folder: the one its list gave it
    // (GiveUniqueFileStems), else FileStem(name).
    std::string FileStem() const;
    // The name with spaces made "_". The name comes from the server, so path separators and
    // control characters (NUL included) become "_" too: no name can reach a file outside the
    // folder. A name past MAX_STEM_BYTES is cut there (at a character's start), so the stem with
    // its number and suffix ("-2_thumbnail.png") stays within a file name's 255 bytes.
    static std::string FileStem(const std::string& name);
    static constexpr std::size_t MAX_STEM_BYTES = 200;
    // Gives each app of `list` a stem no other app of it has: FileStem(name), unless an earlier
    // app already has that stem, compared without regard to case ("A B" and "A_B" make the same
    // stem, and on a file system that ignores case so do "Dup" and "dup"); then the stem with
    // "-2", "-3", ... after it, the first that is free. The same list in the same order always
    // gets the same stems, so a list read back from the cache finds the files it wrote.
    static void GiveUniqueFileStems(const PromoAppList& list);

    // "file:/" + persistent data folder + "/promo/", made on first use and then kept.
    static const std::string& promoDir();

private:
    // Empty until the list gives it one.
    std::string _fileStem;
    std::optional<engine::Sprite> _thumbnail;
    std::optional<engine::Sprite> _image;
};

}  // namespace kesto::promo
