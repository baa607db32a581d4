#include "promo/PromoListFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

using kesto::promo::PromoApp;
using kesto::promo::PromoAppList;
using kesto::promo::PromoListFile;

namespace {

// "Extra", "Other" and "Version" put one unknown key at each level: in an app, in its store links
// and in the file itself. Every value differs between the two apps, so a mixed-up field or order
// shows.
const std::string TWO_APPS = R"({"AppsData": [
  {"Name": "Fun Rhymes", "ThumbnailLink": "t1", "ImageLink": "i1", "Extra": 5,
   "StoreLink": {"Google": "g1", "Amazon": "a1", "Apple": "p1"}},
  {"Name": "Sleepy", "ThumbnailLink": "t2", "ImageLink": "i2",
   "StoreLink": {"Google": "g2", "Amazon": "a2", "Apple": "p2", "Other": "x"}}
], "Version": 3})";

}  // namespace

TEST(PromoListFileTest, ACatalogueFileGivesItsAppsInFileOrderAndIgnoresOtherKeys) {
    const auto read = PromoListFile::ReadCatalogue(TWO_APPS, nullptr);
    ASSERT_TRUE(read) << read.Error();
    ASSERT_EQ(read->size(), 2u);
    const PromoApp& first = *(*read)[0];
    EXPECT_EQ(first.name, "Fun Rhymes");
    EXPECT_EQ(first.thumbnailUrl, "t1");
    EXPECT_EQ(first.imageUrl, "i1");
    EXPECT_EQ(first.googleUrl, "g1");
    EXPECT_EQ(first.amazonUrl, "a1");
    EXPECT_EQ(first.appleUrl, "p1");
    EXPECT_EQ(first.promoUrl(), "g1");
    EXPECT_EQ((*read)[1]->name, "Sleepy");
}

// Any missing or mistyped key anywhere makes the whole file unreadable: no apps, and a reason
// that names where.
TEST(PromoListFileTest, ACatalogueFileWithAnyKeyMissingOrMistypedIsUnreadableAsAWhole) {
    const std::string good = R"({"Name": "A", "ThumbnailLink": "t", "ImageLink": "i",
                                 "StoreLink": {"Google": "g", "Amazon": "a", "Apple": "p"}})";
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {R"({"AppsData": [)" + good + R"(, {"Name": "B", "ThumbnailLink": "t", "ImageLink": "i"}]})",
         "AppsData[1] lacks \"StoreLink\""},
        {R"({"AppsData": [{"Name": "B", "ThumbnailLink": "t", "ImageLink": "i",
             "StoreLink": {"Google": "g", "Amazon": "a"}}]})",
         "AppsData[0].StoreLink lacks \"Apple\""},
        {R"({"AppsData": [{"Name": 7, "ThumbnailLink": "t", "ImageLink": "i", "StoreLink": {}}]})",
         "AppsData[0]: \"Name\" is not a string"},
        {R"({"AppsData": [{"Name": "B", "ThumbnailLink": "t", "ImageLink": "i", "StoreLink": "g"}]})",
         "AppsData[0]: \"StoreLink\" is not an object"},
        {R"({"AppsData": ["B"]})", "AppsData[0] is not an object"},
        {R"({"AppsData": {}})", "\"AppsData\" is not an array"},
        {R"({"Apps": []})", "the file lacks \"AppsData\""},
        {R"([{"AppsData": []}])", "the file is not a JSON object"},
    };
    for (const Case& c : cases) {
        const auto read = PromoListFile::ReadCatalogue(c.text, nullptr);
        EXPECT_FALSE(read) << c.text;
        EXPECT_EQ(read.Error(), c.reason) << c.text;
    }
    // Text that is no JSON at all, or was cut short, says where the parser gave up.
    for (const std::string& text : {std::string(""), std::string("<html>404</html>"), TWO_APPS.substr(0, 80)}) {
        const auto read = PromoListFile::ReadCatalogue(text, nullptr);
        EXPECT_FALSE(read) << text;
        EXPECT_NE(read.Error().find("parse error"), std::string::npos) << read.Error();
    }
}

// A number beyond the range of a double is well-formed JSON that the parser still refuses; both
// file forms report it as unreadable instead of throwing.
TEST(PromoListFileTest, ANumberOutOfRangeMakesEitherFormUnreadableWithoutThrowing) {
    for (const std::string text : {R"({"AppsData": [], "x": 1e400})", R"({"_apps": [], "x": -1e400})"}) {
        std::string catalogueError;
        std::string cacheError;
        ASSERT_NO_THROW(catalogueError = PromoListFile::ReadCatalogue(text, nullptr).Error()) << text;
        ASSERT_NO_THROW(cacheError = PromoListFile::ReadCache(text, nullptr).Error()) << text;
        EXPECT_NE(catalogueError.find("out_of_range"), std::string::npos) << catalogueError;
        EXPECT_NE(cacheError.find("out_of_range"), std::string::npos) << cacheError;
    }
}

TEST(PromoListFileTest, TheCacheFileHoldsOnlyTheAppsWithTheirSixFieldsInOrderAndReadsBack) {
    const auto apps = *PromoListFile::ReadCatalogue(TWO_APPS, nullptr);
    const std::string cache = PromoListFile::CacheJson(apps);
    const auto json = nlohmann::ordered_json::parse(cache);
    ASSERT_EQ(json.size(), 1u);
    ASSERT_TRUE(json.contains("_apps"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : json["_apps"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"name", "thumbnailUrl", "imageUrl", "googleUrl", "amazonUrl", "appleUrl"}));

    const auto back = PromoListFile::ReadCache(cache, nullptr);
    ASSERT_TRUE(back) << back.Error();
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1]->name, "Sleepy");
    EXPECT_EQ((*back)[1]->appleUrl, "p2");
    EXPECT_EQ(PromoListFile::CacheJson(*back), cache);

    EXPECT_EQ(PromoListFile::CacheJson({}), R"({"_apps":[]})");
}

// As a field-name reader: what is missing stays empty; a wrong type or broken JSON is unreadable.
TEST(PromoListFileTest, TheCacheReaderKeepsDefaultsForMissingFieldsAndRefusesWrongTypes) {
    const auto empty = PromoListFile::ReadCache("{}", nullptr);
    ASSERT_TRUE(empty) << empty.Error();
    EXPECT_TRUE(empty->empty());
    const auto partial = PromoListFile::ReadCache(R"({"_apps": [{"name": "A"}]})", nullptr);
    ASSERT_TRUE(partial) << partial.Error();
    ASSERT_EQ(partial->size(), 1u);
    EXPECT_EQ((*partial)[0]->name, "A");
    EXPECT_EQ((*partial)[0]->googleUrl, "");

    for (const std::string& text :
         {std::string(R"({"_apps": [{"name": 1}]})"), std::string(R"({"_apps": 1})"), std::string(R"({"_apps": [3]})"),
          std::string(R"({"_apps": [{"name": "A", "thumbn)"), std::string("null")}) {
        const auto read = PromoListFile::ReadCache(text, nullptr);
        EXPECT_FALSE(read) << text;
    }
}

// The name comes from the server and becomes a file name in the promo folder: spaces become
// "_" and nothing in it can name another folder.
TEST(PromoListFileTest, AFileStemKeepsTheNameButNeverLeavesThePromoFolder) {
    struct Case {
        std::string name;
        std::string stem;
    };
    const Case cases[] = {
        {"Fun Rhymes", "Fun_Rhymes"},
        {"Kesto-Puzzles.2", "Kesto-Puzzles.2"},
        {"../../x", ".._.._x"},
        {"..", ".."},
        {"a\\b/c", "a_b_c"},
        {std::string("a\0b", 3), "a_b"},
        {"line\nbreak\t\x7f", "line_break__"},
        {"Über Äpfel", "Über_Äpfel"},
        // Cut to a length that leaves room for a number and a suffix, never inside a character.
        {std::string(300, 'a'), std::string(200, 'a')},
        {std::string(199, 'a') + "Ü b", std::string(199, 'a')},
        {std::string(198, 'a') + "Ü b", std::string(198, 'a') + "Ü"},
    };
    for (const Case& c : cases) {
        const std::string stem = PromoApp::FileStem(c.name);
        EXPECT_EQ(stem, c.stem);
        // With its suffix it is one name inside the folder.
        const std::filesystem::path file = std::filesystem::path("promo") / (stem + "_image.png");
        EXPECT_EQ(file.parent_path(), "promo") << c.stem;
        EXPECT_LE((stem + "-99_thumbnail.png").size(), 255u) << c.stem;
    }
}

// Stems are given in list order: the first app keeps the plain one, a later one whose stem is
// taken (whatever the case) gets the first free number, even past a name that looks numbered.
TEST(PromoListFileTest, EachAppOfAListGetsAStemOfItsOwn) {
    const auto read = PromoListFile::ReadCache(
        R"({"_apps": [{"name": "Dup"}, {"name": "dup"}, {"name": "A B"}, {"name": "A_B"}, {"name": "a_b-2"},
                      {"name": "Fun Rhymes"}, {"name": "DUP"}]})",
        nullptr);
    ASSERT_TRUE(read) << read.Error();
    std::vector<std::string> stems;
    for (const auto& app : *read) stems.push_back(app->FileStem());
    EXPECT_EQ(stems, (std::vector<std::string>{"Dup", "dup-2", "A_B", "A_B-2", "a_b-2-2", "Fun_Rhymes", "DUP-3"}));
}
