// kesto-pack --check: a sound catalogue passes, and each planted fault is found and named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TestVideos.h"
#include "tools/kesto-pack/CatalogueCheck.h"

namespace {

namespace fs = std::filesystem;
using kesto::pack::CatalogueCheck;
using kesto::testing::ChildProcess;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;
using kesto::testing::TestVideos;
using kesto::testing::VideoContainer;
using kesto::testing::VideoSound;
using Json = nlohmann::json;

// Each test gets its own temp folder holding two siblings: resources, with the catalogue and its
// pictures, and content, with the videos. SetUp plants good files beside broken ones. Nothing in
// Sound() points at the broken ones, so they stay harmless until a test aims an entry at them.
class CatalogueCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One small picture is enough: its bytes are written under each name below, and a sound
        // catalogue passes with them.
        const auto png = TestPictures::Png(TestPictures::Solid(8, 6, 200, 40, 40));
        for (const char* picture : {"thumbnails/rhyme.png", "thumbnailbg/Card.png", "icons/Download.png",
                                    "icons/Play.png", "frames/rhyme/00.png", "frames/rhyme/01.png"}) {
            // icons and frames/rhyme come up twice in the list; create_directories accepts a
            // folder that is already there.
            fs::create_directories((resources / picture).parent_path());
            TestPictures::WriteBytes(resources / picture, png);
        }
        // Targets for two planted faults: a frames folder that exists but holds nothing, and a
        // .png that exists but is only text.
        fs::create_directories(resources / "frames" / "empty");
        TestPictures::WriteText(resources / "thumbnails" / "torn.png", "not a picture");
        fs::create_directories(content / "videos");
        fs::copy_file(TestVideos::Video(VideoContainer::Mp4H264, {25, 1}, VideoSound::None),
                      content / "videos" / "rhyme.mp4");
        fs::copy_file(TestVideos::Video(VideoContainer::WebmVp9, {25, 1}, VideoSound::None),
                      content / "videos" / "other.webm");
        // Both have the right extension and do exist, so only decoding them can show that they are
        // no good.
        fs::copy_file(TestVideos::TextFileNamedMp4(), content / "videos" / "shopping.mp4");
        fs::copy_file(TestVideos::TruncatedMp4(), content / "videos" / "cut.mp4");
    }

    // Picture paths carry no extension: "thumbnails/rhyme" stands for the thumbnails/rhyme.png
    // written in SetUp. Only the name and the URL are parameters, because two entries may share
    // their pictures but not their fileDownloadName.
    static Json Entry(const std::string& name, const std::string& url) {
        return {{"mediaDownloadableUrl", url},
                {"mediaName", "A Rhyme"},
                {"fileDownloadName", name},
                {"thumbnailPath", "thumbnails/rhyme"},
                {"thumbnailBGPath", "thumbnailbg/Card"},
                {"downloadButtonSpritPath", "icons/Download"},
                {"playButtonSprite", "icons/Play"},
                {"colorCodeForThumbBG", "#FFCC00"},
                {"mediaAnimationSpritesPath", "frames/rhyme"}};
    }

    // Overwrites the same catalogue file on each call, so one test can check several catalogues in
    // turn. Run gets no separate picture folder, so the file has to lie in resources, beside the
    // folders its entries name.
    std::vector<std::string> Check(const Json& catalogue) {
        TestPictures::WriteText(resources / "thumbnaildata.json", catalogue.dump());
        return CatalogueCheck::Run(resources / "thumbnaildata.json", content);
    }

    // The inner braces become a JSON array, since their elements are objects and not pairs that
    // begin with a string. The two entries differ in name and video, so neither clashes with the
    // other.
    Json Sound() const {
        return {{"mediaButtonInfo", {Entry("rhyme", "videos/rhyme.mp4"), Entry("other", "videos/other.webm")}},
                {"shouldShowSlider", true}};
    }

    // Must stay above the two paths: members are initialised in the order they are declared, and
    // both paths are built from it.
    TempFolder temp;
    fs::path resources = temp / "assets";
    fs::path content = temp / "content";
};

TEST_F(CatalogueCheckTest, ASoundCatalogueHasNoProblems) {
    EXPECT_EQ(Check(Sound()), std::vector<std::string>{});
    // Every colour spelling the app reads, and a still item without frames.
    Json catalogue = Sound();
    // Prefix 0x, lower and upper case mixed, and eight digits instead of six.
    catalogue["mediaButtonInfo"][0]["colorCodeForThumbBG"] = "0x66ccffE6";
    catalogue["mediaButtonInfo"][1]["colorCodeForThumbBG"] = "ba68c8";
    // An empty path means no animation, unlike a path to an empty folder, which is a fault.
    catalogue["mediaButtonInfo"][1]["mediaAnimationSpritesPath"] = "";
    EXPECT_EQ(Check(catalogue), std::vector<std::string>{});
    // Stored catalogues put "#" and "0x" anywhere; the app reads them, so the check passes them.
    catalogue["mediaButtonInfo"][0]["colorCodeForThumbBG"] = "#0x66CCFF";
    // With each "#" taken out this leaves FFCC00, six digits; the entry above likewise leaves
    // 66CCFF once "#" and "0x" are gone.
    catalogue["mediaButtonInfo"][1]["colorCodeForThumbBG"] = "##FF##CC##00";
    EXPECT_EQ(Check(catalogue), std::vector<std::string>{});
}

// Each case breaks one thing in an otherwise sound catalogue and expects exactly one problem, so a
// fault that is missed and a fault that is reported twice both fail.
TEST_F(CatalogueCheckTest, FindsEachPlantedFaultInOneLine) {
    struct Fault {
        const char* what;
        // Gets the second entry alone, not the whole catalogue.
        std::function<void(Json&)> plant;
        const char* expected;
    };
    // Each fault is built so that no other can explain it. The URL that leaves the root leads from
    // content to an icon that exists, so it must be refused for its form and not as a missing
    // file. The shared name case keeps videos/other.webm, so the name is all it has in common with
    // the first entry's download.
    const Fault faults[] = {
        {"missing video", [](Json& e) { e["mediaDownloadableUrl"] = "videos/gone.mp4"; },
         "videos/gone.mp4 has no file"},
        {"text named .mp4", [](Json& e) { e["mediaDownloadableUrl"] = "videos/shopping.mp4"; },
         "does not decode as a video"},
        {"cut-short video", [](Json& e) { e["mediaDownloadableUrl"] = "videos/cut.mp4"; },
         "does not decode as a video"},
        {"url leaves the root", [](Json& e) { e["mediaDownloadableUrl"] = "../assets/icons/Play.png"; },
         "not a plain relative path"},
        {"absolute url", [](Json& e) { e["mediaDownloadableUrl"] = "/etc/passwd"; }, "not a plain relative path"},
        {"bad colour letters", [](Json& e) { e["colorCodeForThumbBG"] = "#GG0000"; }, "\"#GG0000\" is not a colour"},
        {"short colour", [](Json& e) { e["colorCodeForThumbBG"] = "FFF"; }, "\"FFF\" is not a colour"},
        {"five digits after prefix", [](Json& e) { e["colorCodeForThumbBG"] = "#FFCC0"; },
         "\"#FFCC0\" is not a colour"},
        {"name climbs", [](Json& e) { e["fileDownloadName"] = "../../shared_prefs"; }, "is not safe as a file name"},
        {"name with a slash", [](Json& e) { e["fileDownloadName"] = "a/b"; }, "is not safe as a file name"},
        {"name as an option", [](Json& e) { e["fileDownloadName"] = "-rf"; }, "is not safe as a file name"},
        {"missing thumbnail", [](Json& e) { e["thumbnailPath"] = "thumbnails/none"; },
         "thumbnailPath thumbnails/none has no picture"},
        {"thumbnail not a picture", [](Json& e) { e["thumbnailPath"] = "thumbnails/torn"; },
         "torn.png does not decode"},
        {"missing icon", [](Json& e) { e["playButtonSprite"] = "icons/Stop"; },
         "playButtonSprite icons/Stop has no picture"},
        {"empty frames folder", [](Json& e) { e["mediaAnimationSpritesPath"] = "frames/empty"; },
         "frames/empty holds no pictures"},
        {"missing member", [](Json& e) { e.erase("mediaName"); }, "mediaName is missing or not a text"},
        {"member not a text", [](Json& e) { e["thumbnailBGPath"] = 7; }, "thumbnailBGPath is missing or not a text"},
        {"shared local name", [](Json& e) { e["fileDownloadName"] = "rhyme"; }, "is also entry 1's"},
    };
    for (const auto& fault : faults) {
        // A fresh copy for each case, so that one fault does not carry over into the next.
        Json catalogue = Sound();
        // Index 1 here is "entry 2" in the message: problems count entries from one.
        fault.plant(catalogue["mediaButtonInfo"][1]);
        const auto problems = Check(catalogue);
        // Has to be an ASSERT, because the lines below read problems[0], which does not exist in
        // an empty list.
        ASSERT_EQ(problems.size(), 1u) << fault.what << ": " << (problems.empty() ? "none" : problems[0]);
        EXPECT_NE(problems[0].find("entry 2"), std::string::npos) << fault.what << ": " << problems[0];
        EXPECT_NE(problems[0].find(fault.expected), std::string::npos) << fault.what << ": " << problems[0];
    }
}

TEST_F(CatalogueCheckTest, AFileThatIsNoCatalogueIsOneProblem) {
    // An empty list gets the same message as a value of the wrong type, so a catalogue without
    // entries counts as a fault.
    const std::pair<std::string, const char*> cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"mediaButtonInfo\": {}}", "mediaButtonInfo is not a list"},
        {"{\"mediaButtonInfo\": []}", "mediaButtonInfo is not a list"},
    };
    for (const auto& [text, expected] : cases) {
        TestPictures::WriteText(resources / "thumbnaildata.json", text);
        const auto problems = CatalogueCheck::Run(resources / "thumbnaildata.json", content);
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_NE(problems[0].find(expected), std::string::npos) << problems[0];
    }
    // A catalogue file that does not exist is reported as a problem too, not thrown as an
    // exception.
    EXPECT_EQ(CatalogueCheck::Run(resources / "nothing.json", content).size(), 1u);
}

// Runs the built program rather than calling CatalogueCheck, to pin the statuses a script would
// rely on: 0 for no problems, 1 for problems found, 2 for a wrong command line.
TEST_F(CatalogueCheckTest, TheToolsExitStatusTellsTheOutcome) {
    const std::string tool = std::string(KESTO_BUILD_DIR) + "/kesto-pack";
    const std::string catalogue = (resources / "thumbnaildata.json").string();
    TestPictures::WriteText(catalogue, Sound().dump());
    EXPECT_EQ(ChildProcess::Run({tool, "--check", catalogue, content.string()}), 0);
    Json faulty = Sound();
    faulty["mediaButtonInfo"][0]["colorCodeForThumbBG"] = "pink";
    TestPictures::WriteText(catalogue, faulty.dump());
    EXPECT_EQ(ChildProcess::Run({tool, "--check", catalogue, content.string()}), 1);
    // The faulty catalogue is still in place, so 2 rather than 1 shows that the missing content
    // folder argument is what decided the status.
    EXPECT_EQ(ChildProcess::Run({tool, "--check", catalogue}), 2);
}

}  // namespace
