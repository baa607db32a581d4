/*
 * Loads the list of promoted apps from the device cache, the built-in resources or the server, and
 * publishes it to listeners. LoadExisting reads the cache and falls back to the default list when
 * that gives no apps; CheckForUpdate downloads a list with its pictures, has them written to the
 * device and then publishes it. These paths meet in MakeCurrent, which replaces _apps and raises
 * promoLoaded, so thumbnails and the list type must be in place before it is called. LoadImages
 * later adds the large pictures, choosing their source by _promoType.
 */
#include "promo/PromoApps.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "config/AppGlobalConst.h"
#include "config/OperatorConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/PictureLoad.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/LinkPolicy.h"
#include "engine/store/Files.h"
#include "engine/store/Resources.h"
#include "engine/time/Routine.h"
#include "promo/BatchDownload.h"
#include "promo/Loader.h"
#include "promo/PictureRequest.h"
#include "promo/PromoListFile.h"
#include "storage/UserSetting.h"

namespace kesto::promo {

using engine::Log;

namespace {

constexpr const char* THUMBNAIL_SUFFIX = "_thumbnail";
constexpr const char* IMAGE_SUFFIX = "_image";
constexpr const char* PNG = ".png";

std::string DataFolder() { return engine::Application::PersistentDataPath(); }
// URLs name the folder from the root, whatever folder the app was started in.
std::string AbsoluteDataFolder() { return std::filesystem::absolute(DataFolder()).string(); }
std::string CachePath() { return DataFolder() + "/" + PromoApps::CACHE_FILE; }
// The ETag and Last-Modified of the server's list that the cache file holds.
std::string ValidatorsPath() { return CachePath() + ".validators"; }

// Validators are only worth sending while the list they describe is on the device.
engine::HttpValidators CachedListValidators() {
    if (!engine::Files::Exists(CachePath())) return {};
    return engine::HttpValidators::Read(ValidatorsPath());
}

void TracePromo(engine::Trace::Json event) {
    event["ev"] = "promo";
    engine::Trace::Emit(std::move(event));
}

// The PNG forms of `textures`, or an error naming the first that cannot be encoded.
std::vector<std::vector<std::uint8_t>> EncodeAll(const std::vector<engine::TexturePtr>& textures, std::string& error) {
    // Callers test `error`, not the returned vector, which is empty for an empty input as well as
    // after a failure. `error` therefore has to be empty on entry; it is written on failure only.
    std::vector<std::vector<std::uint8_t>> encoded;
    encoded.reserve(textures.size());
    for (const auto& texture : textures) {
        if (!texture) {
            error = "a picture is missing";
            return {};
        }
        auto png = engine::ImageCodec::EncodePng(*texture);
        if (!png) {
            error = png.Error();
            return {};
        }
        encoded.push_back(std::move(*png));
    }
    return encoded;
}

using PictureLoads = std::vector<std::shared_ptr<engine::PictureLoad>>;

// Asynchronous loads of every app's built-in picture with this suffix, named after the app as it
// is: built-in names are the app's own.
PictureLoads LoadResourcePictures(const PromoAppList& list, const char* suffix) {
    // All loads are started here before any is awaited. Results are matched to apps by position:
    // loads[i] belongs to list[i], also in the index AwaitEach reports.
    PictureLoads loads;
    for (const auto& app : list) {
        loads.push_back(
            engine::Resources::LoadPictureAsync(std::string(PromoApps::CACHE_FOLDER) + "/" + app->name + suffix));
    }
    return loads;
}

// Takes the loads' results in order, a frame apart; `missing` becomes the index of the first
// that found no picture (left as it is when all did).
engine::Routine AwaitEach(const PictureLoads& loads, std::size_t& missing) {
    // Both parameters are references used across suspensions, so the caller must keep them alive
    // until this routine ends; the callers here hold them as locals and co_await it. They set
    // `missing` to loads.size() first, so a smaller value afterwards means a picture was not
    // found. The loop stops at that one and does not wait for later loads.
    for (std::size_t i = 0; i < loads.size(); ++i) {
        co_await engine::NextFrame{};
        co_await loads[i];
        if (!loads[i]->Picture()) {
            missing = i;
            co_return;
        }
    }
}

}  // namespace

PromoApps::PromoApps(engine::Component& mono, UserSetting& usersettings)
    : _mono(&mono),
      _local_prefix("file://" + AbsoluteDataFolder() + "/" + CACHE_FOLDER + "/"),
      _usersettings(usersettings) {}

const char* PromoApps::TypeName(PromoType type) {
    switch (type) {
        case PromoType::DEFAULT: return "DEFAULT";
        case PromoType::CACHED: return "CACHED";
        case PromoType::FRESH: return "FRESH";
    }
    return "";
}

// LoadOld reads the cache file before its first co_await; moving that read behind a suspension
// would break the promise that it happens within this call.
void PromoApps::LoadExisting() { _mono->StartRoutine(LoadOld()); }

void PromoApps::CheckForUpdate() { _mono->StartRoutine(CheckForNewPromo()); }

void PromoApps::MakeCurrent(PromoAppList list) {
    _apps = std::move(list);
    // Traced before the listeners run, so this event comes ahead of anything they trace. It
    // reports _promoType, which MakeCachedCurrent and SaveFreshPromo therefore set before they
    // call here.
    TracePromo({{"op", "loaded"}, {"type", TypeName(_promoType)}, {"count", _apps.size()}});
    // A copy: a listener may load another list while the others still run.
    const PromoAppList current = _apps;
    promoLoaded.Invoke(current);
}

std::vector<std::string> PromoApps::CachedUrls(const PromoAppList& list, const std::string& suffix) const {
    std::vector<std::string> urls;
    urls.reserve(list.size());
    // SaveFreshPromo builds its file names from the same stem, suffix and extension; a change to
    // one must be made in the other, or written pictures are not found again. An app "My Game"
    // without a stem from its list gives "My_Game_thumbnail.png" after the prefix.
    for (const auto& app : list) urls.push_back(_local_prefix + app->FileStem() + suffix + PNG);
    return urls;
}

engine::Routine PromoApps::LoadOld() {
    Log::Info("[promo] prefix = " + _local_prefix);
    const std::string cachePath = CachePath();
    const std::optional<std::string> text = files::Loader::LoadText(cachePath);
    PromoAppList list;
    // A cache that is there but could not be read (too large, say) is as corrupt as one that
    // does not parse: it would be refused at every start.
    const bool unreadable = !text && engine::Files::Exists(cachePath);
    // A missing file and an empty one both skip this block: nothing is deleted and the list stays
    // empty, which leads to the default list below.
    if (unreadable || (text && !text->empty())) {
        // An unreadable file is turned into a failed result so that it takes the same path as a
        // parse error: logged, then deleted.
        auto read = unreadable ? engine::Result<PromoAppList>(engine::Failure{"the file cannot be read"})
                               : PromoListFile::ReadCache(*text, this);
        if (read) {
            list = std::move(*read);
        } else {
            Log::Info("[promo] Failed to load promo. " + read.Error() + ". Cached file may be corrupt. Deleting it..");
            const auto deleted = engine::Files::DeleteFile(cachePath);
            if (!deleted) Log::Error("[promo] Could not delete " + cachePath + ": " + deleted.Error());
        }
        Log::Info("[promo] Found " + std::to_string(list.size()) + " promo apps in cached file " + cachePath);
    }
    if (list.empty()) {
        // Started as a routine of its own and not awaited; LoadOld ends here, and the default list
        // is published when LoadDefault gets that far.
        _mono->StartRoutine(LoadDefault());
        co_return;
    }

    // One fit for each URL, in the same order.
    auto batch = std::make_shared<files::BatchDownload>(CachedUrls(list, THUMBNAIL_SUFFIX),
                                                        std::vector(list.size(), THUMBNAIL_FIT));
    // Shared between the error callback and this routine, which reads it after the download has
    // ended. A captured copy of a plain bool would not carry the change back.
    auto failed = std::make_shared<bool>(false);
    // The list is captured by value, so its apps stay alive until the thumbnails arrive, and
    // textures[i] still belongs to list[i] whatever _apps holds by then.
    auto onComplete = [this, list](const std::vector<engine::TexturePtr>& textures) {
        MakeCachedCurrent(list, textures);
    };
    auto onError = [failed](const std::string& error) {
        Log::Info("[promo] Failed to download. " + error);
        *failed = true;
    };
    co_await _mono->StartRoutine(batch->Download({}, onComplete, onError));
    // A thumbnail gone from the device would otherwise keep the list from loading at every start
    // until the remote version rose again: the ones missing are fetched again from their links.
    if (*failed) {
        engine::RoutineHandle fetch = _mono->StartRoutine(FetchMissingThumbnails(list));
        co_await fetch;
    }
}

void PromoApps::MakeCachedCurrent(const PromoAppList& list, const std::vector<engine::TexturePtr>& thumbnails) {
    // Needs a thumbnail for each app, in list order; both callers provide that.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetThumbnail(thumbnails[i]);
    // Set before MakeCurrent, because listeners may call PromoApp::image(), which picks its source
    // by this type.
    _promoType = PromoType::CACHED;
    Log::Info("[promo] old loaded");
    MakeCurrent(list);
}

engine::Routine PromoApps::FetchMissingThumbnails(PromoAppList list) {
    const auto cached = CachedUrls(list, THUMBNAIL_SUFFIX);
    std::vector<std::shared_ptr<files::PictureRequest>> requests;
    requests.reserve(cached.size());
    // The device reads are all started before the first is awaited, so they can overlap; the loop
    // below then takes them in list order.
    for (const auto& url : cached) requests.push_back(files::PictureRequest::Get(url, THUMBNAIL_FIT));
    std::vector<engine::TexturePtr> thumbnails;
    std::vector<std::size_t> fetched;
    // Each pass that goes on adds exactly one thumbnail, from the device or the web, which keeps
    // thumbnails[i] matched to list[i]. `fetched` records the indexes that came from the web: with
    // three apps and only the second file gone, it ends as {1}. An early co_return leaves the
    // current list and the cache folder untouched.
    for (std::size_t i = 0; i < list.size(); ++i) {
        co_await requests[i];
        if (!requests[i]->Failed()) {
            thumbnails.push_back(requests[i]->Picture());
            continue;
        }
        const std::string& link = list[i]->thumbnailUrl;
        const std::string scheme = engine::LinkPolicy::SchemeOf(link);
        // A cached list may carry a link that is not a web address. Such a link cannot replace the
        // lost file, so the whole load is given up here.
        if (scheme != "http" && scheme != "https") {
            Log::Info("[promo] The thumbnail of " + list[i]->name + " is not on the device and has no web link");
            co_return;
        }
        Log::Info("[promo] The thumbnail of " + list[i]->name + " is not on the device; fetching it again from " +
                  link);
        const auto again = files::PictureRequest::Get(link, THUMBNAIL_FIT);
        co_await again;
        if (again->Failed()) {
            Log::Info("[download] " + link + " error: " + again->ErrorText());
            Log::Info("[promo] Failed to download. " + again->ErrorText());
            co_return;
        }
        thumbnails.push_back(again->Picture());
        fetched.push_back(i);
    }
    // Writing goes on in the background and the list does not wait for it. If it fails, the
    // pictures still show in this run, and a file that is still absent is fetched again at the
    // next start.
    KeepInCache(cached, fetched, thumbnails);
    MakeCachedCurrent(list, thumbnails);
}

void PromoApps::KeepInCache(const std::vector<std::string>& urls, const std::vector<std::size_t>& which,
                            const std::vector<engine::TexturePtr>& pictures) {
    std::vector<std::filesystem::path> paths;
    std::vector<engine::TexturePtr> kept;
    for (const std::size_t i : which) {
        paths.push_back(*files::Loader::FilePathOfUrl(urls[i]));
        kept.push_back(pictures[i]);
    }
    // The job runs after this function has returned, so it owns copies of the paths and of the
    // texture pointers. Encoding happens inside it to keep that work off the UI thread. With
    // `which` empty, as when a second read finds every file, it writes nothing.
    auto job = [paths, kept](const engine::Files::FileWrite& write) -> engine::Result<> {
        std::string error;
        const auto pngs = EncodeAll(kept, error);
        if (!error.empty()) return engine::Failure{"Cannot encode a promo picture: " + error};
        for (std::size_t i = 0; i < pngs.size(); ++i) {
            if (const auto written = write(paths[i], pngs[i]); !written) {
                return engine::Failure{"Cannot write " + paths[i].string() + ": " + written.Error()};
            }
        }
        return {};
    };
    engine::Files::WriteInBackground(std::move(job), [](const engine::Result<>& written) {
        if (!written) Log::Error("[promo] " + written.Error());
    });
}

engine::Routine PromoApps::LoadDefault() {
    // Used in the log messages only; the text itself comes from the resource named by
    // DEFAULT_RESOURCE.
    const std::string path = engine::Files::StreamingAssetsFolder().string() + "/" + CACHE_FILE;
    Log::Info("[promo] Loading promo from streaming asset file " + path);
    const std::string text = engine::Resources::LoadText(DEFAULT_RESOURCE).value_or("");
    co_await engine::NextFrame{};

    auto read = PromoListFile::ReadCatalogue(text, this);
    PromoAppList list;
    if (read) list = std::move(*read);
    Log::Info(PromoListFile::CacheJson(list));
    if (!read) {
        Log::Info("[promo] Failed to parse promo file at " + path + " Error: " + read.Error() + ". File contents:\n" +
                  text);
    }
    Log::Info("[promo] Found " + std::to_string(list.size()) + " promo apps in default file " + path);
    // An unparsable or empty default list ends here without MakeCurrent, so promoLoaded is not
    // raised and the current list stays.
    if (list.empty()) co_return;

    const auto loads = LoadResourcePictures(list, THUMBNAIL_SUFFIX);
    // One past the last index stands for "none missing".
    std::size_t missing = loads.size();
    co_await AwaitEach(loads, missing);
    if (missing < loads.size()) {
        Log::Info("[promo] Failed to load default thumbnail resource " + list[missing]->name);
        co_return;
    }
    // Reached only when every thumbnail was found, so a list with gaps is never published.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetThumbnail(loads[i]->Picture());
    MakeCurrent(list);
}

namespace {

// A server's list names its pictures on the web: a "file:" picture link would read the device's
// own disk (file: is for the built-in list and the cache, which the app writes itself).
engine::Result<PromoAppList> OnlyWebPictures(PromoAppList apps) {
    // One unsuitable link refuses the whole list: of ten apps with a single "file:" image, none is
    // taken, and the caller keeps the list on the device.
    for (const auto& app : apps) {
        for (const std::string* link : {&app->thumbnailUrl, &app->imageUrl}) {
            const std::string scheme = engine::LinkPolicy::SchemeOf(*link);
            if (scheme != "http" && scheme != "https") {
                return engine::Failure{"the picture link of \"" + app->name + "\" is not an http or https URL"};
            }
        }
    }
    return apps;
}

}  // namespace

engine::Routine PromoApps::CheckForNewPromo() {
    const std::string url = OperatorConfig::Current().promoCatalogueUrl;
    const auto request = engine::WebRequest::GetIfChanged(url, engine::BodyKind::Text, CachedListValidators());
    co_await request;

    // The list on the device is the server's current one: nothing to fetch, and the version it
    // stands for is the one the device holds.
    if (request->NotModified()) {
        Log::Info("[promo] Promo file at " + url + " unchanged since the list on the device");
        Log::Info("Finally..!!");
        // The version is stored in this case too, although nothing was downloaded, since the
        // cached list already stands for it.
        _usersettings.promoVersion(AppGlobalConst::PROMO_VERSION);
        co_return;
    }

    PromoAppList fresh;
    const std::string body = request->Text();
    // A request error and an empty answer both end the check with the current list kept; only the
    // first has an error text to log.
    if (!request->ErrorText().empty() || body.empty()) {
        Log::Info("[promo] Promo file not found at " + url);
        if (!request->ErrorText().empty()) Log::Error("[promo] " + url + ": " + request->ErrorText());
        Log::Info("Finally..!!");
        co_return;
    }
    auto read = PromoListFile::ReadCatalogue(body, this);
    // The link check replaces `read` with its own result, so a badly formed list and one with
    // unsuitable links share the failure branch below.
    if (read) read = OnlyWebPictures(std::move(*read));
    if (!read) {
        Log::Error("[promo] Promo file poorly formatted.");
        Log::Error("[promo] " + url + ": " + read.Error() + "; the list on the device is kept");
        Log::Info("Finally..!!");
        co_return;
    }
    Log::Info("Finally..!!");
    fresh = std::move(*read);

    const std::string folder = DataFolder() + "/" + CACHE_FOLDER + "//";
    // Done before the download, so a folder that cannot be made costs no picture traffic.
    if (!engine::Files::IsDirectory(folder)) {
        const auto made = engine::Files::CreateDirectories(folder);
        if (!made) {
            Log::Error("[promo] Cannot make the promo folder " + folder + ": " + made.Error());
            co_return;
        }
    }

    // Thumbnails come first, then images, each in list order: for three apps, entries 0 to 2 are
    // thumbnails and 3 to 5 images. `fits` follows the same layout, and SaveFreshPromo relies on
    // it to name the files.
    std::vector<std::string> urls;
    std::vector<engine::PictureFit> fits;
    for (const auto& app : fresh) urls.push_back(app->thumbnailUrl);
    for (const auto& app : fresh) urls.push_back(app->imageUrl);
    fits.insert(fits.end(), fresh.size(), THUMBNAIL_FIT);
    fits.insert(fits.end(), fresh.size(), IMAGE_FIT);
    // The version is stored once the list is on the device: a start whose download failed
    // fetches it again at the next start.
    const float version = AppGlobalConst::PROMO_VERSION;
    auto batch = std::make_shared<files::BatchDownload>(std::move(urls), std::move(fits));
    // The callback is no coroutine and cannot wait for the files, so it starts SaveFreshPromo as a
    // routine. It carries its own copies of the list, version and validators, because
    // CheckForNewPromo may have ended by then.
    auto onComplete = [this, fresh, version,
                       validators = request->Validators()](const std::vector<engine::TexturePtr>& textures) {
        _mono->StartRoutine(SaveFreshPromo(fresh, textures, version, validators));
    };
    // A failed download changes nothing but the log: list, stored version and validators stay as
    // they were, so the next check starts from the same state.
    auto onError = [](const std::string& error) { Log::Info("[promo] Failed to download promo. " + error); };
    _mono->StartRoutine(batch->Download({}, onComplete, onError));
}

engine::Routine PromoApps::SaveFreshPromo(PromoAppList fresh, std::vector<engine::TexturePtr> textures, float version,
                                          engine::HttpValidators validators) {
    const std::string folder = DataFolder() + "/" + CACHE_FOLDER + "//";
    const std::size_t count = fresh.size();
    std::vector<std::string> paths;
    // Walks the layout CheckForNewPromo set up: with three apps, i = 4 gives fresh[1] and the
    // image suffix. An empty list never enters the loop, so the remainder by zero is not reached.
    for (std::size_t i = 0; i < 2 * count; ++i) {
        paths.push_back(folder + fresh[i % count]->FileStem() + (i < count ? THUMBNAIL_SUFFIX : IMAGE_SUFFIX) + PNG);
    }
    // Only the thumbnails stay in memory; the job holds the last reference to the images, so
    // their memory goes back on the file-writing thread (freeing 150 images takes tens of
    // milliseconds, too long for a frame).
    const std::vector<engine::TexturePtr> thumbnails(textures.begin(), textures.begin() + static_cast<long>(count));
    // The paths and the JSON text are made here on the UI thread, so the job works on plain
    // strings and does not read the shared PromoApp objects from another thread.
    auto job = [textures = std::move(textures), paths, cachePath = CachePath(),
                cacheJson =
                    PromoListFile::CacheJson(fresh)](const engine::Files::FileWrite& write) -> engine::Result<> {
        // Every picture is encoded before the first is written, so a picture that cannot be
        // encoded leaves the folder as it was.
        std::string error;
        const auto pngs = EncodeAll(textures, error);
        if (!error.empty()) return engine::Failure{"Cannot encode a promo picture: " + error};
        // Pictures are written before the list file. A failed picture write returns early, so the
        // cache file is not replaced by a list whose pictures are incomplete.
        for (std::size_t i = 0; i < pngs.size(); ++i) {
            if (const auto written = write(paths[i], pngs[i]); !written) {
                return engine::Failure{"Cannot write " + paths[i] + ": " + written.Error()};
            }
        }
        const auto* text = reinterpret_cast<const std::uint8_t*>(cacheJson.data());
        if (const auto cached = write(cachePath, {text, cacheJson.size()}); !cached) {
            return engine::Failure{"Cannot write " + cachePath + ": " + cached.Error()};
        }
        return {};
    };
    // An empty optional means the write is still running; once filled, it holds success or
    // failure. It is shared because the completion callback and this routine both need it.
    auto saved = std::make_shared<std::optional<engine::Result<>>>();
    engine::Files::WriteInBackground(std::move(job),
                                     [saved](engine::Result<> outcome) { *saved = std::move(outcome); });
    // A named awaiter: GCC destroys a temporary one that holds captures twice.
    const engine::WaitUntil untilSaved{[saved] { return saved->has_value(); }};
    co_await untilSaved;

    // The first star reaches the optional, the second the result, whose own test tells whether the
    // write succeeded. On failure neither the list in memory nor the stored version changes.
    if (!**saved) {
        Log::Error("[promo] " + (*saved)->Error() + "; the list on the device is kept");
        co_return;
    }
    // After the list, so validators never describe a list that is not there.
    if (const auto kept = engine::HttpValidators::Write(ValidatorsPath(), validators); !kept) {
        // Not fatal: the list is on the device by now, so it still becomes current.
        Log::Error("[promo] Cannot keep the list's validators: " + kept.Error());
    }
    // Thumbnails, version and type are set before MakeCurrent, since its listeners run inside that
    // call and may read any of them.
    for (std::size_t i = 0; i < count; ++i) fresh[i]->SetThumbnail(thumbnails[i]);
    _usersettings.promoVersion(version);
    _promoType = PromoType::FRESH;
    MakeCurrent(fresh);
    Log::Info("[promo] New promo loaded");
}

void PromoApps::LoadImages(std::function<void(float)> progress, std::function<void()> complete,
                           std::function<void(const std::string&)> error) {
    // The source is chosen once, at the call; a list that becomes current later does not redirect
    // a load under way. `progress` is dropped for the built-in pictures.
    if (_promoType == PromoType::DEFAULT) {
        _mono->StartRoutine(LoadImageResources(std::move(complete), std::move(error)));
    } else {
        LoadCachedImages(std::move(progress), complete, error);
    }
}

engine::Routine PromoApps::LoadImageResources(std::function<void()> complete,
                                              std::function<void(const std::string&)> error) {
    // A copy, because _apps may be replaced while the loads are awaited, and the indexes must keep
    // pointing at the apps they were started for.
    const PromoAppList list = _apps;
    const auto loads = LoadResourcePictures(list, IMAGE_SUFFIX);
    std::size_t missing = loads.size();
    co_await AwaitEach(loads, missing);
    if (missing < loads.size()) {
        Log::Info("[promo] Failed to load default image resources.");
        TracePromo({{"op", "images"}, {"result", "error"}});
        if (error) error("Failed to load " + list[missing]->name);
        co_return;
    }
    // Images are set only after all were found, so a failed load leaves the apps as they were.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetImage(loads[i]->Picture());
    TracePromo({{"op", "images"}, {"result", "complete"}});
    if (complete) complete();
}

void PromoApps::LoadCachedImages(std::function<void(float)> progress, const std::function<void()>& complete,
                                 const std::function<void(const std::string&)>& error) {
    const PromoAppList list = _apps;
    auto batch =
        std::make_shared<files::BatchDownload>(CachedUrls(list, IMAGE_SUFFIX), std::vector(list.size(), IMAGE_FIT));
    // `complete` is captured by value: the parameter is a reference that may be gone when the
    // download ends.
    auto onComplete = [this, list, complete](const std::vector<engine::TexturePtr>& textures) {
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetImage(textures[i]);
        // A fresh list counts as cached from here on; PromoApp::image() looks in the cache folder
        // for either type.
        _promoType = PromoType::CACHED;
        Log::Info("[promo] Cached images loaded");
        TracePromo({{"op", "images"}, {"result", "complete"}});
        if (complete) complete();
    };
    auto onError = [error](const std::string& text) {
        Log::Info("[promo] Failed to download. " + text);
        TracePromo({{"op", "images"}, {"result", "error"}});
        if (error) error(text);
    };
    _mono->StartRoutine(batch->Download(std::move(progress), onComplete, onError));
}

}  // namespace kesto::promo
