#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

namespace kesto::promo {

class PromoApps;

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

    // The stem of this app's picture files in the promo cache folder: the name with spaces made
    // "_". The name comes from the server, so path separators and control characters (NUL
    // included) become "_" too: no name can reach a file outside the folder.
    std::string FileStem() const;
    static std::string FileStem(const std::string& name);

    // "file:/" + persistent data folder + "/promo/", made on first use and then kept.
    static const std::string& promoDir();

private:
    std::optional<engine::Sprite> _thumbnail;
    std::optional<engine::Sprite> _image;
};

using PromoAppPtr = std::shared_ptr<PromoApp>;
// A list of promoted apps in display order.
using PromoAppList = std::vector<PromoAppPtr>;

}  // namespace kesto::promo
