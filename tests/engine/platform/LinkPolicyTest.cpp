/*
 * Checks which links may leave the app, both by asking the policy directly and by opening them
 * through Application::OpenURL. The fixture replaces the openUrl hook with one that records into
 * handed and gathers LinkNotOpened reports in notOpened, so a link's fate shows in which list it
 * lands in and nothing is really opened. The store scheme is static state shared by all tests, so
 * it is set before each one and cleared after it.
 */
#include "engine/platform/LinkPolicy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "tests/support/EngineFixture.h"

using namespace kesto::engine;

namespace {

class LinkPolicyTest : public kesto::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LinkPolicy::SetStoreScheme("market");
        // This is a copy of the current hooks: only openUrl changes, and the others are handed
        // back as they were.
        auto hooks = Application::GetPlatformHooks();
        hooks.openUrl = [this](const std::string& url) { handed.push_back(url); };
        Application::SetPlatformHooks(std::move(hooks));
        Application::LinkNotOpened().Subscribe(this, [this](const std::string& url) { notOpened.push_back(url); });
    }
    void TearDown() override {
        Application::LinkNotOpened().Unsubscribe(this);
        LinkPolicy::SetStoreScheme({});
        EngineFixture::TearDown();
    }

    std::vector<std::string> handed;
    std::vector<std::string> notOpened;
};

}  // namespace

// Every link the app opens goes through one check: what would reach the desktop's handler as an
// option, a local file, a script or a cut argument stops there, and is reported as not opened
// once, so the user is told.
TEST_F(LinkPolicyTest, OnlyWebMailAndTheStoreFormsSchemeReachTheHandler) {
    // The order of the checks shows in the cases: "-x --version" also holds a space, yet the
    // leading dash is the reason given. The length 25 is 18 characters of address, the NUL and the
    // 6 of "--help"; without it the string would end at the NUL and the case would test a harmless
    // address. An encoded space (%20) passes, and so does a scheme in capitals.
    const struct Case {
        std::string url;
        std::string refusal;  // empty: opened
    } cases[] = {
        {"https://kesto.example/privacy", ""},
        {"HTTP://kesto.example/a?b=c", ""},
        {"mailto:support@kesto.example?subject=Hi%20there", ""},
        {"market://details?id=org.kesto.rhymes", ""},
        {"file:///etc/passwd", "the scheme \"file\" is not one the app opens"},
        {"javascript:alert(1)", "the scheme \"javascript\" is not one the app opens"},
        {"--help", "the link starts with \"-\""},
        {"-x --version", "the link starts with \"-\""},
        {std::string("mailto:a@b.example\0--help", 25), "the link holds a control character, a space or NUL"},
        {"https://a.example/x y", "the link holds a control character, a space or NUL"},
        {"https://a.example/\n", "the link holds a control character, a space or NUL"},
        {"www.kesto.example", "the link has no scheme"},
        {"", "the link is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The lists and the recorded trace outlive a case, so they are emptied to make the counts
        // below belong to this link alone.
        handed.clear();
        notOpened.clear();
        Trace::ClearRecorded();
        // An allowed link has an empty error, just like its refusal in the table, so one
        // comparison covers both outcomes.
        EXPECT_EQ(Application::LinkMayOpen(c.url).Error(), c.refusal);
        Application::OpenURL(c.url);
        if (c.refusal.empty()) {
            EXPECT_EQ(handed, std::vector<std::string>{c.url});
            EXPECT_EQ(Trace::Find("url", {{"url", c.url}}).size(), 1u);
            EXPECT_TRUE(Trace::Find("url", {{"op", "refused"}}).empty());
            EXPECT_TRUE(notOpened.empty());
        } else {
            EXPECT_TRUE(handed.empty());
            EXPECT_EQ(notOpened, std::vector<std::string>{c.url});
            const auto refused = Trace::Find("url", {{"op", "refused"}});
            // This has to stop the test on a mismatch, because the next line reads the first
            // element.
            ASSERT_EQ(refused.size(), 1u);
            EXPECT_EQ(refused[0]["reason"], c.refusal);
            EXPECT_EQ(Trace::Find("log", {{"level", "error"}, {"text", "A link was not opened: " + c.refusal}}).size(),
                      1u);
        }
    }
}

TEST_F(LinkPolicyTest, TheStoreSchemeIsTheOperatorsOnly) {
    LinkPolicy::SetStoreScheme({});
    EXPECT_FALSE(LinkPolicy::Check("market://details?id=a"));
    LinkPolicy::SetStoreScheme("Store");
    EXPECT_TRUE(LinkPolicy::Check("store://app/a"));
    EXPECT_FALSE(LinkPolicy::Check("market://details?id=a"));
}
