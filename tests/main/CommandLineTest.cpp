// The command line as a user types it: numbers are checked, and every message names the program.
#include "main/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

struct Parsed {
    // Empty when the program should go on and run, 0 after --help or --version, 2 after a mistake.
    std::optional<int> exitCode;
    std::string errors;
    std::string output;
    kesto::Options options;
};

Parsed Parse(std::vector<std::string> args) {
    // The program name is put in front as a path with folders, so a test can tell whether a
    // message uses the bare name or the whole path.
    args.insert(args.begin(), "/some/folder/kesto-rhymes");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are taken after the insert, which may
    // move those strings.
    for (auto& a : args) argv.push_back(a.data());
    Parsed parsed;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    parsed.exitCode = kesto::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.options);
    parsed.output = testing::internal::GetCapturedStdout();
    parsed.errors = testing::internal::GetCapturedStderr();
    return parsed;
}

}  // namespace

TEST(CommandLineTest, MistakesEndWithCodeTwoAndAMessageThatNamesTheProgram) {
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "-3"},
        {"--seconds", "1e400"},
        {"--seconds", "nan"},
        {"--seconds", "soon"},
        {"--frames", "-1"},
        {"--frames", "2.5"},
        {"--frames", "99999999999999999999"},
        {"--seed", "-3"},
        {"--seed", "4294967296"},
        {"--seed", "x"},
        {"--now", "tomorrow"},
        {"--bogus"},
        {"--net", "maybe"},
        // A file that is not there: the run would act on something else than it was told.
        {"--ads", "no-such-ads-file.json"},
        {"--config", "no-such-config.json"},
    };
    for (const auto& args : cases) {
        const Parsed parsed = Parse(args);
        EXPECT_EQ(parsed.exitCode, 2) << args[0];
        EXPECT_EQ(parsed.errors.rfind("kesto-rhymes: ", 0), 0u) << parsed.errors;
        // The limit of a double is no help to anybody.
        EXPECT_LT(parsed.errors.size(), 200u) << parsed.errors;
    }
}

TEST(CommandLineTest, GoodValuesParseAndHelpNamesTheProgramNotItsPath) {
    const Parsed run =
        Parse({"--seconds", "2.5", "--frames", "0", "--fullscreen", "--lock", "--verbose", "--seed", "4294967295"});
    EXPECT_FALSE(run.exitCode);
    EXPECT_EQ(run.options.seed, 4294967295u);
    EXPECT_EQ(run.options.seconds, 2.5);
    EXPECT_EQ(run.options.frames, 0);
    EXPECT_TRUE(run.options.fullscreen && run.options.lock && run.options.verbose);

    const Parsed help = Parse({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: kesto-rhymes [OPTIONS]"), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("/some/folder"), std::string::npos);
    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("kesto-rhymes ") + KESTO_VERSION + "\n");
}

// A mistyped --assets used to start an empty window with exit 0: each unusable folder is an error
// that names it, and a folder with a catalogue is taken.
TEST(CommandLineTest, AnAssetsFolderWithoutACatalogueIsAnErrorNamingIt) {
    kesto::testing::TempFolder temp;
    std::filesystem::create_directories(temp / "empty");
    std::filesystem::create_directories(temp / "good");
    std::ofstream(temp / "good" / "thumbnaildata.json") << "{}";
    std::ofstream(temp / "plain-file") << "x";
    for (const auto& folder : {temp / "missing", temp / "empty", temp / "plain-file"}) {
        const Parsed parsed = Parse({"--assets", folder.string()});
        EXPECT_EQ(parsed.exitCode, 2) << folder;
        EXPECT_NE(parsed.errors.find(folder.string()), std::string::npos) << parsed.errors;
    }
    const Parsed good = Parse({"--assets", (temp / "good").string()});
    EXPECT_FALSE(good.exitCode.has_value()) << good.errors;
    EXPECT_EQ(good.options.assetsDir, (temp / "good").string());
}
