// Runs the real executable headless, as an operator or CI would, and reads its trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

using nlohmann::json;

// Runs kesto-rhymes with the arguments, without a shell; returns its exit code.
int RunApp(std::vector<std::string> args) {
    const std::string binary = std::string(KESTO_BUILD_DIR) + "/kesto-rhymes";
    args.insert(args.begin(), binary);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stderr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<json> ReadTrace(const std::filesystem::path& path) {
    std::vector<json> events;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) events.push_back(json::parse(line));
    return events;
}

std::vector<json> Matching(const std::vector<json>& events, const json& fields) {
    std::vector<json> found;
    for (const auto& e : events) {
        bool all = true;
        for (const auto& [k, v] : fields.items()) all = all && e.contains(k) && e[k] == v;
        if (all) found.push_back(e);
    }
    return found;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    kesto::testing::TempFolder folder;

    std::vector<json> Run(const std::string& name, std::vector<std::string> extra = {}) {
        const auto trace = folder / (name + ".jsonl");
        std::vector<std::string> args = {"--headless", "--seconds", "2", "--data-dir", (folder / "data").string(),
                                         "--trace", trace.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(RunApp(args), 0);
        return ReadTrace(trace);
    }
};

}  // namespace

TEST_F(HeadlessRunTest, FirstAndSecondStartInOneDataFolder) {
    auto first = Run("first");
    EXPECT_EQ(Matching(first, {{"ev", "scene"}, {"name", "Rhyme"}}).size(), 1u);
    EXPECT_EQ(Matching(first, {{"ev", "pref"}, {"key", "cdn_path"}, {"value", "http://127.0.0.1:8080/content/"}}).size(), 1u);
    EXPECT_EQ(Matching(first, {{"ev", "pref"}, {"key", "SessionCounter"}, {"value", 1}}).size(), 1u);
    EXPECT_EQ(Matching(first, {{"ev", "pref"}, {"key", "AppSessionCount"}, {"value", 1}}).size(), 1u);
    EXPECT_EQ(Matching(first, {{"ev", "log"}, {"text", "1=1"}}).size(), 1u);
    EXPECT_TRUE(Matching(first, {{"ev", "log"}, {"text", "Got new"}}).empty());

    auto second = Run("second");
    EXPECT_EQ(Matching(second, {{"ev", "pref"}, {"key", "SessionCounter"}, {"value", 2}}).size(), 1u);
    EXPECT_EQ(Matching(second, {{"ev", "pref"}, {"key", "AppSessionCount"}, {"value", 2}}).size(), 1u);
}

TEST_F(HeadlessRunTest, NewerRemotePromoVersionLogsGotNew) {
    const auto settings = folder / "remote.json";
    std::ofstream(settings) << R"({"promo_version": 1.5})";
    auto events = Run("promo", {"--remote-settings", settings.string()});
    EXPECT_EQ(Matching(events, {{"ev", "log"}, {"text", "1.5=1"}}).size(), 1u);
    EXPECT_EQ(Matching(events, {{"ev", "log"}, {"text", "Got new"}}).size(), 1u);
}

TEST_F(HeadlessRunTest, MalformedScenarioStopsBeforeAnyFrame) {
    const auto script = folder / "bad.scenario";
    std::ofstream(script) << "wait 1\nfly 2\n";
    const auto trace = folder / "bad.jsonl";
    EXPECT_EQ(RunApp({"--headless", "--script", script.string(), "--data-dir", (folder / "data").string(), "--trace",
                      trace.string()}),
              2);
    EXPECT_TRUE(ReadTrace(trace).empty());
}

TEST_F(HeadlessRunTest, ScenarioUntilTimeoutFailsTheRun) {
    const auto script = folder / "until.scenario";
    std::ofstream(script) << "until scene name=Nowhere timeout 1\n";
    EXPECT_EQ(RunApp({"--headless", "--script", script.string(), "--data-dir", (folder / "data").string()}), 1);
}
