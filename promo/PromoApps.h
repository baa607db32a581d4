#pragma once

#include <functional>
#include <string>

#include "engine/core/Multicast.h"
#include "engine/media/PictureFit.h"
#include "engine/net/HttpValidators.h"
#include "engine/time/Routine.h"
#include "promo/PromoApp.h"

namespace kesto {
class UserSetting;
}
namespace kesto::engine {
class Component;
}

namespace kesto::promo {

// The list of the maker's other apps, from one of three sources: the default packed into the
// app as resources, the cache that an earlier download wrote to the device, or a fresh list from
// the content server. The list in memory changes only at the end of a successful load, and
// every change raises promoLoaded once with the new list. The routines run on the host
// component (the master), so they survive scene loads. UI thread.
class PromoApps {
public:
    // Absent until the master makes it during start-up.
    static constexpr bool COMES_AND_GOES = true;

    // The source of the current list; it decides where a missing large image is looked for.
    enum class PromoType { DEFAULT = 0, CACHED = 1, FRESH = 2 };

    // "promo.json" directly in the data folder, and the folder of the cached pictures.
    static constexpr const char* CACHE_FILE = "promo.json";
    static constexpr const char* CACHE_FOLDER = "promo";
    // The built-in default list; its pictures are under "promo/".
    static constexpr const char* DEFAULT_RESOURCE = "promo";

    // The largest boxes the pictures of a list are drawn in, in pixels of a 1920x1080 screen
    // (the 1280x720 layout at 1.5): a thumbnail in the settings' promotion area (300x225 of the
    // layout; the main screen's is smaller), an image as a button of the promo dialog
    // (480x360). Pictures from outside are kept at most this large.
    static constexpr engine::PictureFit THUMBNAIL_FIT{450, 338};
    static constexpr engine::PictureFit IMAGE_FIT{720, 540};

    // An empty list of type DEFAULT whose routines run on `mono`; the fetched list's version is
    // stored in `usersettings`.
    PromoApps(engine::Component& mono, UserSetting& usersettings);

    // Raised whenever a list becomes current, with that list; listeners run in subscription
    // order.
    engine::Multicast<const PromoAppList&> promoLoaded;

    // Loads the cached list, or the default one when there is no usable cache. The cache file
    // is read within this call.
    void LoadExisting();
    // Fetches the server's list with its pictures; once they are written to the device the list
    // becomes current and its version the user's promo version.
    void CheckForUpdate();
    // Loads the large images of the current list: from the resources for the default list,
    // from the cache folder otherwise. `progress` (may be empty) receives 0..1 of the picture
    // awaited, only for the cache folder; `complete` or `error` (each may be empty) ends it.
    void LoadImages(std::function<void(float)> progress, std::function<void()> complete,
                    std::function<void(const std::string&)> error);

    const PromoAppList& apps() const { return _apps; }
    PromoType promoType() const { return _promoType; }

    static const char* TypeName(PromoType type);

    PromoAppList _apps;
    engine::Component* _mono;
    // "file://" + data folder + "/promo/": where the cached pictures are read from.
    std::string _local_prefix;
    PromoType _promoType = PromoType::DEFAULT;

private:
    engine::Routine LoadOld();
    engine::Routine LoadDefault();
    engine::Routine CheckForNewPromo();
    // The cached list with its thumbnails, as LoadOld makes it current.
    void MakeCachedCurrent(const PromoAppList& list, const std::vector<engine::TexturePtr>& thumbnails);
    // The cached list's thumbnails again, each one that is not on the device fetched from its
    // web link and written back to the cache folder; the list becomes current once all are
    // there. One that cannot be fetched leaves the list as it was, as before.
    engine::Routine FetchMissingThumbnails(PromoAppList list);
    // Writes `pictures[i]` for each i of `which` to the file of `urls[i]` (a "file:" URL of the
    // cache folder), on the file-writing thread.
    static void KeepInCache(const std::vector<std::string>& urls, const std::vector<std::size_t>& which,
                            const std::vector<engine::TexturePtr>& pictures);
    engine::Routine LoadImageResources(std::function<void()> complete, std::function<void(const std::string&)> error);
    // Writes the fetched list's pictures and cache file on the file-writing thread (encoding
    // them takes far longer than a frame), then makes the list current. `validators`: the list
    // answer's, kept beside the cache file to ask "only if changed" next time.
    engine::Routine SaveFreshPromo(PromoAppList fresh, std::vector<engine::TexturePtr> textures, float version,
                                   engine::HttpValidators validators);
    void LoadCachedImages(std::function<void(float)> progress, const std::function<void()>& complete,
                          const std::function<void(const std::string&)>& error);
    // `list` becomes the current list: promoLoaded and its trace event.
    void MakeCurrent(PromoAppList list);
    // The URLs in the cache folder of every app's picture with this suffix.
    std::vector<std::string> CachedUrls(const PromoAppList& list, const std::string& suffix) const;

    UserSetting& _usersettings;
};

}  // namespace kesto::promo
