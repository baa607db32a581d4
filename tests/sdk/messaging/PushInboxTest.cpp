#include "sdk/messaging/PushInbox.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

using namespace kesto::sdk::messaging;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// The error_code form makes a missing folder read as empty instead of throwing. The names are
// sorted because directory iteration has no fixed order.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(PushInboxTest, ParseReadsEveryFieldAndKeepsTheDataInFileOrder) {
    std::string error;
    const auto message = PushInbox::Parse(
        R"({"title": "Hi", "from": "/topics/kesto_all", "link": "https://kesto.example",
            "data": {"update": "2.0", "promo": "https://kesto.example/new", "colour": "red"}})",
        error);
    ASSERT_TRUE(message) << error;
    ASSERT_TRUE(message->notification);
    EXPECT_EQ(message->notification->title, "Hi");
    // A title alone is enough for a notification, and the missing body reads as an empty string.
    EXPECT_EQ(message->notification->body, "");
    EXPECT_EQ(message->from, "/topics/kesto_all");
    EXPECT_EQ(message->link, "https://kesto.example");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Pairs in a vector compare in order, so this fails if the data were sorted by key, which
    // would put "colour" first.
    EXPECT_EQ(message->data, (Pairs{{"update", "2.0"}, {"promo", "https://kesto.example/new"}, {"colour", "red"}}));

    const auto empty = PushInbox::Parse("{}", error);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->notification) << "no title and no body: no notification part";
    EXPECT_TRUE(empty->data.empty());
}

TEST(PushInboxTest, ParseRejectsWhatIsNotAMessage) {
    // The reasons are compared word for word. Values are not converted, so a number or null in
    // place of a string is refused, and a misspelt field such as "titel" is an error rather than
    // being ignored.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not JSON"},
        {R"({"title": "Hi")", "not JSON"},
        {R"(["promo", "https://kesto.example"])", "not a JSON object"},
        {R"({"title": 3})", "\"title\" is not a string"},
        {R"({"link": null})", "\"link\" is not a string"},
        {R"({"data": ["promo"]})", "\"data\" is not an object"},
        {R"({"data": {"update": 2.0}})", "the data value of \"update\" is not a string"},
        {R"({"titel": "Hi"})", "unknown field \"titel\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PushInbox::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.reason) << c.text;
    }
}

TEST(PushInboxTest, TakeAllDeliversInNameOrderAndMovesAMalformedFileAsideWithoutStopping) {
    kesto::testing::TempFolder folder;
    const fs::path inbox = folder / PushInbox::FOLDER_NAME;
    fs::create_directories(inbox);
    WriteFile(inbox / "2-second.json", R"({"from": "second"})");
    WriteFile(inbox / "1-first.json", R"({"from": "first"})");
    WriteFile(inbox / "1-middle.json", R"({"from": )");
    WriteFile(inbox / ".3-third.json.tmp-1-0", R"({"from": "still being written"})");
    WriteFile(inbox / "notes.txt", "not a message");

    PushInbox reader(inbox);
    std::vector<std::string> delivered;
    reader.TakeAll([&](const Message& message) {
        delivered.push_back(message.from);
        return true;
    });

    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Names(inbox), (std::vector<std::string>{".3-third.json.tmp-1-0", "notes.txt", "rejected"}));
    EXPECT_EQ(Names(inbox / "rejected"), (std::vector<std::string>{"1-middle.json"}));

    // Nothing is delivered twice, and a later file still arrives.
    WriteFile(inbox / "4-fourth.json", R"({"from": "fourth"})");
    reader.TakeAll([&](const Message& message) {
        delivered.push_back(message.from);
        return true;
    });
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second", "fourth"}));
}

TEST(PushInboxTest, WriteMakesTheInboxAndNamesEachFileAfterTheOnesBefore) {
    kesto::testing::TempFolder folder;
    const fs::path inbox = folder / PushInbox::FOLDER_NAME;
    std::string error;
    for (const char* from : {"a", "b", "c"}) {
        ASSERT_TRUE(PushInbox::Write(inbox, std::string(R"({"from": ")") + from + "\"}", error)) << error;
    }
    std::vector<std::string> delivered;
    PushInbox(inbox).TakeAll([&](const Message& message) {
        delivered.push_back(message.from);
        return true;
    });
    EXPECT_EQ(delivered, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Names(inbox).empty()) << "no temporary file is left behind";
}

// A message's file goes only once the message was handled: one that was not (nobody listened, or
// the app was killed on the way) is still there for the next round, in its place in the order.
// Its id is its file's name.
TEST(PushInboxTest, AFileStaysUntilItsMessageWasHandled) {
    kesto::testing::TempFolder folder;
    const fs::path inbox = folder / PushInbox::FOLDER_NAME;
    fs::create_directories(inbox);
    for (const char* from : {"1", "2", "3"})
        WriteFile(inbox / (std::string(from) + ".json"), R"({"from": ")" + std::string(from) + "\"}");

    PushInbox reader(inbox);
    std::vector<std::string> handled;
    reader.TakeAll([&](const Message& message) {
        if (message.from == "2") return false;
        handled.push_back(message.messageId);
        return true;
    });
    EXPECT_EQ(handled, (std::vector<std::string>{"1.json"}));
    EXPECT_EQ(Names(inbox), (std::vector<std::string>{"2.json", "3.json"}));

    reader.TakeAll([&](const Message& message) {
        handled.push_back(message.messageId);
        return true;
    });
    EXPECT_EQ(handled, (std::vector<std::string>{"1.json", "2.json", "3.json"}));
    EXPECT_TRUE(Names(inbox).empty()) << "no journal is left once nothing can repeat";
}

// Killed inside the handling of a message: the messages before it were handled once, it and the
// ones after it are handled by the next start, and none is lost.
TEST(PushInboxTest, AKillWhileAMessageIsHandledLosesNoneAndRepeatsNoneHandledBefore) {
    kesto::testing::TempFolder folder;
    const fs::path inbox = folder / PushInbox::FOLDER_NAME;
    const fs::path log = folder / "handled.txt";
    fs::create_directories(inbox);
    for (int i = 1; i <= 6; ++i)
        WriteFile(inbox / (std::to_string(i) + ".json"), R"({"from": ")" + std::to_string(i) + "\"}");
    const auto handleInto = [&log](const Message& message) {
        std::ofstream(log, std::ios::app) << message.from << "\n";
        return true;
    };

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PushInbox(inbox).TakeAll([&](const Message& message) {
            if (message.from == "4") ::kill(::getpid(), SIGKILL);
            return handleInto(message);
        });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    PushInbox(inbox).TakeAll(handleInto);
    std::ifstream lines(log);
    std::vector<std::string> handled;
    for (std::string line; std::getline(lines, line);) handled.push_back(line);
    EXPECT_EQ(handled, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(Names(inbox).empty());
}

// A kill after a message was handled and noted, before its file went: the next start removes
// the file without handling the message again.
TEST(PushInboxTest, AMessageNotedAsHandledIsNotHandledAgain) {
    kesto::testing::TempFolder folder;
    const fs::path inbox = folder / PushInbox::FOLDER_NAME;
    fs::create_directories(inbox);
    WriteFile(inbox / "1.json", R"({"from": "done"})");
    WriteFile(inbox / "2.json", R"({"from": "new"})");
    WriteFile(inbox / PushInbox::HANDLED_FILE_NAME, "1.json\ngone.json\n");

    std::vector<std::string> handled;
    PushInbox(inbox).TakeAll([&](const Message& message) {
        handled.push_back(message.from);
        return true;
    });
    EXPECT_EQ(handled, std::vector<std::string>{"new"});
    EXPECT_TRUE(Names(inbox).empty());
}
