/*
 * Checks that a link the desktop fails to open comes back through Application::LinkNotOpened, and
 * that one it opens does not. SetUp points PATH at a temporary folder and gathers the reported
 * links in notOpened. The tests write an xdg-open script there with a chosen exit status, or
 * remove it, then open a link and run frames until the report has had time to arrive.
 */
#include "engine/platform/DesktopLinks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"

namespace kesto::testing {
namespace {

using engine::Application;
using engine::DesktopLinks;

// The desktop's link handler replaced by a script of ours on the PATH, which ends as told: a
// real xdg-open ends with 3 or 4 when the desktop has nothing to open the link with.
class DesktopLinksTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        // PATH is replaced rather than extended, so an xdg-open installed on the machine is not
        // found when the folder holds none.
        setenv("PATH", folder.Path().c_str(), 1);
        Application::LinkNotOpened().Subscribe(this, [this](std::string url) { notOpened.push_back(url); });
    }
    void TearDown() override {
        Application::LinkNotOpened().Unsubscribe(this);
        setenv("PATH", oldPath.c_str(), 1);
        EngineFixture::TearDown();
    }

    void Handler(int exitStatus) {
        const auto script = folder / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is made executable and run. Its interpreter is named by absolute path and
        // does not depend on the changed PATH.
        std::ofstream(script) << "#!/bin/sh\nexit " << exitStatus << "\n";
        ::chmod(script.c_str(), 0755);
    }

    TempFolder folder;
    std::string oldPath;
    std::vector<std::string> notOpened;
};

TEST_F(DesktopLinksTest, ALinkTheDesktopCannotOpenIsReportedOnceOnTheUiThread) {
    Handler(3);
    DesktopLinks::Open("market://details?id=com.kesto.abc");
    EXPECT_TRUE(notOpened.empty()) << "the handler's answer comes on a later frame";
    ASSERT_TRUE(FramesUntil([&] { return !notOpened.empty(); }));
    // Ten more frames leave room for a second report, so the comparison below also shows that
    // there was just one.
    Frames(10);
    EXPECT_EQ(notOpened, (std::vector<std::string>{"market://details?id=com.kesto.abc"}));
}

TEST_F(DesktopLinksTest, AnOpenedLinkAndAMissingHandlerAreToldApart) {
    Handler(0);
    DesktopLinks::Open("https://kesto.example/");
    // Success sends no signal to wait for, so a fixed number of frames has to pass without a
    // report.
    Frames(60);
    EXPECT_TRUE(notOpened.empty());
    // Now no handler can be found at all, which must be reported just like a handler that ends
    // with an error.
    std::filesystem::remove(folder / "xdg-open");
    DesktopLinks::Open("https://kesto.example/again");
    ASSERT_TRUE(FramesUntil([&] { return !notOpened.empty(); }));
    EXPECT_EQ(notOpened, (std::vector<std::string>{"https://kesto.example/again"}));
}

}  // namespace
}  // namespace kesto::testing
