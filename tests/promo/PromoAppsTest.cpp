#include "promo/PromoApps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/AppGlobalConst.h"
#include "engine/media/ImageCodec.h"
#include "engine/store/Files.h"
#include "engine/store/Preferences.h"
#include "engine/store/Resources.h"
#include "tests/promo/PromoFixture.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::testing::TestPictures;
using Mode = kesto::testing::TestHttpServer::Mode;
namespace fs = std::filesystem;

namespace {

class PromoAppsTest : public kesto::testing::PromoFixture {
protected:
    // Fetches the server's list as start-up does when the remote version is higher.
    void Fetch(float remoteVersion = 2.0f) {
        // The remote version must be set before the check, which compares it with the stored one.
        // The default of 2 is above the 1 that is stored before a first fetch.
        AppGlobalConst::PROMO_VERSION = remoteVersion;
        catalogue->CheckForUpdate();
    }

    // Matches on the beginning alone, for log lines that end in an error text the test cannot
    // know.
    static bool LoggedStart(const std::string& start) {
        for (const auto& line : LogLines("info")) {
            if (line.starts_with(start)) return true;
        }
        return false;
    }

    std::vector<std::string> PromoFiles() const {
        std::vector<std::string> names;
        if (!fs::exists(PromoFolder())) return names;
        for (const auto& entry : fs::directory_iterator(PromoFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    float StoredVersion() { return usersettings.promoVersion(); }
};

std::vector<std::string> Names(const promo::PromoAppList& apps) {
    std::vector<std::string> names;
    for (const auto& app : apps) names.push_back(app->name);
    return names;
}

}  // namespace

TEST_F(PromoAppsTest, AFirstRunLoadsTheDefaultListWithItsThumbnailsOnce) {
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    Frames(30);

    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(Names(raised[0]),
              (std::vector<std::string>{"Kesto Puzzles", "Kesto Colouring", "Sleepy Stories", "Animal Band"}));
    EXPECT_EQ(catalogue->promoType(), PromoType::DEFAULT);
    EXPECT_EQ(LoadedEvents()[0]["type"], "DEFAULT");
    EXPECT_EQ(LoadedEvents()[0]["count"], 4);
    for (const auto& app : catalogue->apps()) {
        ASSERT_TRUE(app->thumbnail()) << app->name;
        EXPECT_EQ(app->thumbnail()->texture->width, 256);
        EXPECT_EQ(app->thumbnail()->pivotX, 0.5f);
    }
    EXPECT_FALSE(fs::exists(CacheFile()));
}

// Thumbnail 1, 2, 3, image 1, 2, 3, each re-encoded to PNG under the app's stem; the cache file
// holds only "_apps"; the version is stored once all is on the device.
TEST_F(PromoAppsTest, AFreshListOfThreeWritesSixPicturesAndTheCacheThenBecomesCurrent) {
    ServeList({App("Fun Rhymes"), App("Two"), App("Three")});
    Fetch(2.5f);
    ASSERT_TRUE(UntilLoaded(1));

    EXPECT_EQ(catalogue->promoType(), PromoType::FRESH);
    EXPECT_EQ(Names(catalogue->apps()), (std::vector<std::string>{"Fun Rhymes", "Two", "Three"}));
    EXPECT_EQ(LoadedEvents()[0]["type"], "FRESH");
    EXPECT_EQ(LoadedEvents()[0]["count"], 3);
    EXPECT_TRUE(Logged("[promo] New promo loaded"));
    EXPECT_EQ(PromoFiles(),
              (std::vector<std::string>{"Fun_Rhymes_image.png", "Fun_Rhymes_thumbnail.png", "Three_image.png",
                                        "Three_thumbnail.png", "Two_image.png", "Two_thumbnail.png"}));
    for (const auto& app : catalogue->apps()) EXPECT_EQ(server.RequestCount(Path(app->imageUrl)), 1);

    // Each file is the picture as served, as a PNG.
    const auto thumbnail = Files::ReadAllBytes(PromoFolder() / "Fun_Rhymes_thumbnail.png");
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(*thumbnail, TestPictures::Png(TestPictures::Pattern(8, 8)));
    EXPECT_EQ(catalogue->apps()[0]->thumbnail()->texture->width, 8);

    const auto cache = nlohmann::json::parse(Files::ReadAllText(CacheFile()).ValueOr("null"));
    ASSERT_TRUE(cache.is_object());
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache["_apps"].size(), 3u);
    EXPECT_EQ(cache["_apps"][0]["name"], "Fun Rhymes");
    EXPECT_EQ(StoredVersion(), 2.5f);
}

// A server's pictures far larger than they are ever drawn are kept at the size of their boxes:
// in memory, in the cache folder, and so at every later start.
TEST_F(PromoAppsTest, ALargeServerPictureIsKeptScaledToTheSizeItIsDrawnAt) {
    const Json app = App("Big");
    const auto large = TestPictures::Png(TestPictures::Solid(4000, 4000, 40, 90, 200));
    server.AddFile(Path(app["ThumbnailLink"]), large);
    server.AddFile(Path(app["ImageLink"]), large);
    server.AddFile(LIST, Json{{"AppsData", {app}}}.dump());
    Fetch();
    ASSERT_TRUE(UntilLoaded(1));

    // Square pictures in boxes of 450x338 and 720x540.
    EXPECT_EQ(catalogue->apps()[0]->thumbnail()->texture->width, 338);
    EXPECT_EQ(catalogue->apps()[0]->thumbnail()->texture->height, 338);
    for (const auto& [file, side] : {std::pair{"Big_thumbnail.png", 338}, std::pair{"Big_image.png", 540}}) {
        const auto kept = ImageCodec::Decode(Files::ReadAllBytes(PromoFolder() / file).ValueOr({}));
        ASSERT_TRUE(kept) << file;
        EXPECT_EQ(kept->width, side) << file;
        EXPECT_EQ(kept->height, side) << file;
    }
    EXPECT_EQ(catalogue->apps()[0]->image()->texture->width, 540);
}

// Names that make the same stem ("A B" and "A_B"; "Dup" and "dup" where case is ignored) each
// keep a picture file of their own, in this run and when the list is read back from the cache.
TEST_F(PromoAppsTest, NamesThatDifferOnlyByCaseOrUnderscoreKeepTheirOwnPictures) {
    const std::vector<std::string> names = {"Dup", "dup", "A B", "A_B"};
    std::vector<Json> apps;
    for (std::size_t i = 0; i < names.size(); ++i) {
        apps.push_back(App(names[i]));
        const int width = 8 + static_cast<int>(i);
        server.AddFile(Path(apps.back()["ThumbnailLink"]), TestPictures::Png(TestPictures::Pattern(width, 8)));
        server.AddFile(Path(apps.back()["ImageLink"]), TestPictures::Png(TestPictures::Pattern(width, 12)));
    }
    server.AddFile(LIST, Json{{"AppsData", apps}}.dump());
    Fetch();
    ASSERT_TRUE(UntilLoaded(1));
    EXPECT_EQ(PromoFiles(), (std::vector<std::string>{"A_B-2_image.png", "A_B-2_thumbnail.png", "A_B_image.png",
                                                      "A_B_thumbnail.png", "Dup_image.png", "Dup_thumbnail.png",
                                                      "dup-2_image.png", "dup-2_thumbnail.png"}));

    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    ASSERT_EQ(catalogue->promoType(), PromoType::CACHED);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(catalogue->apps()[i]->thumbnail()->texture->width, 8 + static_cast<int>(i));
        EXPECT_EQ(catalogue->apps()[i]->image()->texture->width, 8 + static_cast<int>(i));
    }
}

// A name longer than a file name may be still gets its pictures stored and read back: its stem
// is cut, and two names alike in their first part still keep a file each.
TEST_F(PromoAppsTest, AVeryLongNameStillStoresItsPictures) {
    const std::string longName = std::string(300, 'L') + " one";
    const std::string twin = std::string(300, 'L') + " two";
    ServeList({App(longName), App(twin)});
    Fetch();
    ASSERT_TRUE(UntilLoaded(1));
    ASSERT_EQ(catalogue->promoType(), PromoType::FRESH);
    const std::string stem(200, 'L');
    EXPECT_EQ(PromoFiles(), (std::vector<std::string>{stem + "-2_image.png", stem + "-2_thumbnail.png",
                                                      stem + "_image.png", stem + "_thumbnail.png"}));

    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    ASSERT_EQ(catalogue->promoType(), PromoType::CACHED);
    EXPECT_EQ(Names(catalogue->apps()), (std::vector<std::string>{longName, twin}));
    for (const auto& app : catalogue->apps()) {
        EXPECT_TRUE(app->thumbnail()) << app->name.substr(300);
        EXPECT_TRUE(app->image()) << app->name.substr(300);
    }
}

// The next start takes the list from the device; the server is not asked again.
TEST_F(PromoAppsTest, AfterAFetchTheNextStartLoadsTheCachedListWithoutTheServer) {
    ServeList({App("Fun Rhymes"), App("Two")});
    Fetch();
    ASSERT_TRUE(UntilLoaded(1));
    // The count after the fetch is the baseline: the restart below must not add to it.
    const int listRequests = server.RequestCount(LIST);

    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    EXPECT_EQ(catalogue->promoType(), PromoType::CACHED);
    EXPECT_EQ(Names(raised.at(0)), (std::vector<std::string>{"Fun Rhymes", "Two"}));
    EXPECT_TRUE(Logged("[promo] old loaded"));
    // The served thumbnails are 8 pixels wide and the large images 16, so the width tells which of
    // the two was loaded.
    EXPECT_EQ(catalogue->apps()[1]->thumbnail()->texture->width, 8);
    EXPECT_EQ(server.RequestCount(LIST), listRequests);

    // The large images come from the cache folder too, with progress, and the list counts as
    // cached from then on.
    int completions = 0;
    catalogue->LoadImages({}, [&] { ++completions; }, {});
    ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));
    EXPECT_TRUE(Logged("[promo] Cached images loaded"));
    EXPECT_EQ(catalogue->apps()[0]->image()->texture->width, 16);
    // Loading the large images must not raise the list a second time.
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(PromoAppsTest, ACorruptOrEmptyCacheFileGivesTheDefaultListInTheSameRun) {
    struct Case {
        std::string text;
        bool deleted;
    };
    const Case cases[] = {
        {R"({"_apps": [{"name": "Fun Rhymes", "thumbnailUrl": "x", "ima)", true},
        {"\x89PNG garbage", true},
        {R"({"_apps": [{"name": "Fun Rhymes", "thumbnailUrl": "x"}], "size": 1e400})", true},
        {R"({"_apps": []})", false},
        {"", false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!first) RestartCatalogue();
        first = false;
        ASSERT_TRUE(TestPictures::WriteText(CacheFile(), c.text));
        catalogue->LoadExisting();
        ASSERT_TRUE(UntilLoaded(1));
        EXPECT_EQ(catalogue->apps().size(), 4u);
        EXPECT_EQ(LoadedEvents()[0]["type"], "DEFAULT");
        EXPECT_EQ(fs::exists(CacheFile()), !c.deleted);
        bool corruptLine = false;
        for (const auto& line : LogLines("info")) {
            corruptLine |= line.starts_with("[promo] Failed to load promo. ") &&
                           line.ends_with(". Cached file may be corrupt. Deleting it..");
        }
        EXPECT_EQ(corruptLine, c.deleted);
    }
}

// A list the server sends that cannot be used changes nothing on the device: the cached list
// and its pictures stay, and the version stays so the next start asks again.
TEST_F(PromoAppsTest, ABadServerAnswerKeepsTheCacheAndTheStoredVersion) {
    ServeList({App("Kept")});
    Fetch(2.0f);
    ASSERT_TRUE(UntilLoaded(1));
    const std::string cacheBefore = Files::ReadAllText(CacheFile()).ValueOr("(none)");
    const auto filesBefore = PromoFiles();

    Json noStoreLink = App("New");
    noStoreLink.erase("StoreLink");
    // A picture on the device's own disk is not the server's to name.
    Json localPicture = App("Local");
    localPicture["ThumbnailLink"] = "file:///etc/passwd";
    struct Case {
        const char* name;
        std::string body;
        Mode mode;
        std::string line;
    };
    const Case cases[] = {
        {"lacks StoreLink", Json{{"AppsData", {App("New"), noStoreLink}}}.dump(), Mode::Ok,
         "[promo] Promo file poorly formatted."},
        {"file: picture", Json{{"AppsData", {App("New"), localPicture}}}.dump(), Mode::Ok,
         "[promo] Promo file poorly formatted."},
        {"truncated", Json{{"AppsData", {App("New")}}}.dump().substr(0, 40), Mode::Ok,
         "[promo] Promo file poorly formatted."},
        {"not found", "gone", Mode::NotFound, "[promo] Promo file not found at " + server.Url(LIST)},
        {"server error", "oops", Mode::ServerError, "[promo] Promo file not found at " + server.Url(LIST)},
        {"cut short", Json{{"AppsData", {App("New")}}}.dump(), Mode::CutShort,
         "[promo] Promo file not found at " + server.Url(LIST)},
        {"empty body", "", Mode::Ok, "[promo] Promo file not found at " + server.Url(LIST)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartCatalogue();
        server.AddFile(LIST, c.body, c.mode);
        Fetch(3.0f);
        ASSERT_TRUE(FramesUntil([] { return Logged("Finally..!!"); }));
        Frames(30);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_TRUE(raised.empty());
        EXPECT_EQ(Files::ReadAllText(CacheFile()).ValueOr("(none)"), cacheBefore);
        EXPECT_EQ(PromoFiles(), filesBefore);
        EXPECT_EQ(StoredVersion(), 2.0f);
    }
}

// The list is only taken when every picture arrived: a failed one leaves no file, old or new,
// half done, and the next start tries again.
TEST_F(PromoAppsTest, APictureThatFailsLeavesTheDeviceAsItWasAndTheVersionUnstored) {
    ServeList({App("One"), App("Two"), App("Three")});
    const std::string broken = App("Two")["ImageLink"];
    // The list itself is valid and five of its six pictures are good. Just the second app's large
    // image has bytes that are no picture.
    server.AddFile(Path(broken), std::string("no picture"));
    Fetch(2.0f);
    ASSERT_TRUE(FramesUntil([] { return LoggedStart("[promo] Failed to download promo. "); }));
    Frames(30);
    EXPECT_TRUE(raised.empty());
    // The thumbnails and the other images had been served properly, yet none of them may be left
    // in the folder.
    EXPECT_TRUE(PromoFiles().empty());
    EXPECT_FALSE(fs::exists(CacheFile()));
    // Still the version from before the fetch. Storing 2 here would keep the next start from
    // trying again.
    EXPECT_EQ(StoredVersion(), 1.0f);
    bool downloadLine = false;
    for (const auto& line : LogLines("info")) downloadLine |= line.starts_with("[download] " + broken + " error: ");
    EXPECT_TRUE(downloadLine);
}

TEST_F(PromoAppsTest, ANameThatLooksLikeAPathStaysInsideThePromoFolder) {
    ServeList({App("../../x"), App("a/b\\c")});
    Fetch();
    ASSERT_TRUE(UntilLoaded(1));
    // Slashes and backslashes become underscores and the dots stay: "../../x" turns into
    // ".._.._x", a plain file name that no longer climbs out of the folder.
    EXPECT_EQ(PromoFiles(), (std::vector<std::string>{".._.._x_image.png", ".._.._x_thumbnail.png", "a_b_c_image.png",
                                                      "a_b_c_thumbnail.png"}));
    EXPECT_FALSE(fs::exists(dataDir.parent_path() / "x_thumbnail.png"));
    EXPECT_FALSE(fs::exists(dataDir / "x_thumbnail.png"));
    // The name itself is kept as the server gave it.
    EXPECT_EQ(catalogue->apps()[0]->name, "../../x");

    // And read back from the same safe place at the next start.
    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    // CACHED shows that the pictures were found again, so reading builds the same file names as
    // writing did.
    EXPECT_EQ(catalogue->promoType(), PromoType::CACHED);
}

// A list without apps is a valid answer, unlike an empty body: it is stored and raised with a
// count of 0. At the next start such a cache leads to the default list, as the test of empty cache
// files shows.
TEST_F(PromoAppsTest, AnEmptyServerListWritesAnEmptyCacheAndRaisesAnEmptyList) {
    ServeList({});
    Fetch();
    ASSERT_TRUE(UntilLoaded(1));
    EXPECT_TRUE(raised.at(0).empty());
    EXPECT_TRUE(PromoFiles().empty());
    EXPECT_EQ(Files::ReadAllText(CacheFile()).ValueOr(""), R"({"_apps":[]})");
    EXPECT_EQ(LoadedEvents()[0]["count"], 0);
}

// A cached list whose thumbnail file has gone fetches that thumbnail again from its link and
// keeps it in the cache; only when that fails too is the list not taken (and the default not
// loaded either), and the next start tries again.
TEST_F(PromoAppsTest, ACachedThumbnailThatIsGoneIsFetchedAgain) {
    ServeList({App("One"), App("Two")});
    Fetch();
    ASSERT_TRUE(UntilLoaded(1));
    const std::string twoThumbnail = Path(App("Two")["ThumbnailLink"]);
    fs::remove(PromoFolder() / "Two_thumbnail.png");

    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    EXPECT_EQ(catalogue->promoType(), PromoType::CACHED);
    EXPECT_EQ(Names(raised.at(0)), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(catalogue->apps()[1]->thumbnail()->texture->width, 8);
    EXPECT_EQ(server.RequestCount(twoThumbnail), 2);
    EXPECT_EQ(server.RequestCount(Path(App("One")["ThumbnailLink"])), 1);
    Files::FinishBackgroundWrites();
    Frames(2);
    EXPECT_TRUE(fs::exists(PromoFolder() / "Two_thumbnail.png"));

    // Gone again, and now the server has lost it too.
    fs::remove(PromoFolder() / "Two_thumbnail.png");
    server.AddFile(twoThumbnail, "gone", Mode::NotFound);
    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(FramesUntil([] { return LoggedStart("[promo] The thumbnail of Two is not on the device"); }));
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount(twoThumbnail) == 3; }));
    Frames(30);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(catalogue->apps().empty());
    EXPECT_FALSE(fs::exists(PromoFolder() / "Two_thumbnail.png"));
}

// The default list's large images come from the resources; one that is missing fails the load
// with the app's name.
TEST_F(PromoAppsTest, DefaultImagesComeFromTheResourcesAndAMissingOneReportsTheApp) {
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    int completions = 0;
    catalogue->LoadImages({}, [&] { ++completions; }, {});
    ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));
    EXPECT_EQ(catalogue->apps()[3]->image()->texture->width, 640);
    EXPECT_EQ(catalogue->promoType(), PromoType::DEFAULT);

    kesto::testing::TempFolder assets;
    const std::string list = R"({"AppsData": [
        {"Name": "Only Thumb", "ThumbnailLink": "", "ImageLink": "", "StoreLink": {"Google": "g", "Amazon": "", "Apple": ""}}]})";
    ASSERT_TRUE(TestPictures::WriteText(assets / "promo.json", list));
    fs::create_directories(assets / "promo");
    ASSERT_TRUE(TestPictures::WriteBytes(assets / "promo" / "Only Thumb_thumbnail.png",
                                         TestPictures::Png(TestPictures::Pattern(4, 4))));
    Resources::SetRoot(assets.Path());
    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    std::string error;
    catalogue->LoadImages({}, {}, [&](const std::string& text) { error = text; });
    ASSERT_TRUE(FramesUntil([&] { return !error.empty(); }));
    Resources::UseDefaultRoot();
    EXPECT_EQ(error, "Failed to load Only Thumb");
    EXPECT_TRUE(Logged("[promo] Failed to load default image resources."));
}

// A host that sends the list gzipped is read as any other. Asked again while the list on the
// device is the server's, the server answers 304: the cached list stays, no picture is fetched
// again, and the version counts as held.
TEST_F(PromoAppsTest, AGzippedListIsReadAndAnUnchangedOneIsNotFetchedAgain) {
    ServeList({App("Fun Rhymes"), App("Two")});
    server.AddFile(LIST, Json{{"AppsData", {App("Fun Rhymes"), App("Two")}}}.dump(), Mode::Gzip);
    Fetch(2.0f);
    ASSERT_TRUE(UntilLoaded(1));
    EXPECT_EQ(Names(catalogue->apps()), (std::vector<std::string>{"Fun Rhymes", "Two"}));

    server.AddFile(LIST, Json{{"AppsData", {App("Fun Rhymes"), App("Two")}}}.dump());
    Fetch(3.0f);
    ASSERT_TRUE(UntilLoaded(2));
    const int pictureRequests = server.RequestCount(Path(catalogue->apps()[0]->imageUrl));

    RestartCatalogue();
    catalogue->LoadExisting();
    ASSERT_TRUE(UntilLoaded(1));
    Fetch(4.0f);
    ASSERT_TRUE(FramesUntil([&] { return StoredVersion() == 4.0f; }));
    Frames(30);
    EXPECT_EQ(server.NotModifiedCount(LIST), 1);
    EXPECT_TRUE(LoggedStart("[promo] Promo file at"));
    EXPECT_EQ(catalogue->promoType(), PromoType::CACHED);
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_EQ(server.RequestCount(Path(catalogue->apps()[0]->imageUrl)), pictureRequests);
}
