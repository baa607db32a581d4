/*
 * Tests how the app subscribes, checks its dependencies, registers its message handlers and acts
 * on messages, against an in-process service whose answers the tests choose. An answer has to be
 * set before the start or catalogue load that asks for it, and a held one is given later with
 * ReleaseHeld. Messages are handled only once the check has answered Available, so tests about
 * messages begin with StartListening. Results are read from the trace, the log and the dialog,
 * where the trace and log add up until they are cleared.
 */
#include "push/CloudMessaging.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/OperatorConfig.h"
#include "dialogs/GenericDialog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "tests/push/PushFixture.h"

using namespace kesto;
using namespace kesto::engine;
using namespace kesto::sdk::messaging;

namespace {

// The log also carries lines of other parts of the app, so these helpers pick out the lines a test
// is about where it can't compare the whole log.
class CloudMessagingTest : public kesto::testing::PushFixture {
protected:
    // The log lines so far that are among `wanted`, in order.
    static std::vector<std::string> LinesAmong(const std::vector<std::string>& wanted) {
        // Walks the log and not `wanted`, so the result has the order of logging and keeps
        // repeats, and a wanted line that was never logged is simply absent.
        std::vector<std::string> found;
        for (const auto& line : LogLines("info")) {
            if (std::find(wanted.begin(), wanted.end(), line) != wanted.end()) found.push_back(line);
        }
        return found;
    }

    // Counts whole lines that are equal, not lines that contain the text. The cast is there
    // because std::count returns a signed number while the tests compare with unsigned ones such
    // as 1u.
    static std::size_t Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

}  // namespace

TEST_F(CloudMessagingTest, TheFirstLoadSubscribesChecksAndRegistersTheHandlersAndLaterLoadsDoNothing) {
    ASSERT_TRUE(StartListening());
    EXPECT_TRUE(Messaging().hasBeenInitialized);
    EXPECT_EQ(Messaging().dependencyStatus, DependencyStatus::Available);
    EXPECT_EQ(service->Topics(), (std::vector<std::string>{"kesto_all"}));
    EXPECT_TRUE(service->HasMessageListeners());
    // "is faulted" is asked for but not expected: had it been logged, it would appear in the
    // result and break the comparison.
    EXPECT_EQ(LinesAmong({"Start Checkpost 3", "is faulted", "Start Checkpost 4", "Start Checkpost 5"}),
              (std::vector<std::string>{"Start Checkpost 3", "Start Checkpost 4", "Start Checkpost 5"}));
    EXPECT_EQ(Count(LogLines("info"), "SubscribeAsync completed"), 1u);
    EXPECT_EQ(Trace::Find("push", {{"op", "subscribed"}, {"result", "completed"}}).size(), 1u);
    EXPECT_EQ(Trace::Find("push", {{"op", "check"}, {"result", "completed"}, {"status", "Available"}}).size(), 1u);
    // The token names the device: it is never written anywhere.
    const auto token = Trace::Find("push", {{"op", "token"}});
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0].size(), 4u) << "ev, op, frame and t only: " << token[0].dump();

    // Two more loads and a few frames give a wrongly repeated subscription or check time to show
    // before the counts are read.
    ReloadCatalogue();
    ReloadCatalogue();
    Frames(5);
    EXPECT_EQ(service->Topics().size(), 1u);
    EXPECT_EQ(Trace::Find("push", {{"op", "check"}}).size(), 1u);
}

// `faulted` tells whether the app logs "is faulted", which it does for a cancelled check as well.
// In both cases no status came back and dependencyStatus stays UnavailableOther; a check that
// completes with a bad status stores that status and logs an error naming it.
TEST_F(CloudMessagingTest, ACheckWithoutAvailableRegistersNothingAndTheNextLoadTriesAgain) {
    const struct {
        const char* name;
        Service::Answer answer;
        const char* result;
        bool faulted;
    } cases[] = {
        {"fault", Answer(Outcome::Fault), "faulted", true},
        {"cancel", Answer(Outcome::Cancel), "canceled", true},
        {"unavailable", Answer(Outcome::Complete, DependencyStatus::UnavailableMissing), "completed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new start and a new service, so topics, listeners and counts of one
        // case don't carry over into the next.
        Restart();
        UseFreshService();
        service->SetAnswer(Operation::Check, c.answer);
        StartApp();
        ASSERT_TRUE(UntilPush("check"));
        ASSERT_TRUE(UntilPush("subscribed")) << "the subscription goes on whatever the check says";
        EXPECT_EQ(Trace::Find("push", {{"op", "check"}, {"result", c.result}}).size(), 1u);
        EXPECT_FALSE(Messaging().hasBeenInitialized);
        EXPECT_FALSE(service->HasMessageListeners());
        EXPECT_EQ(Count(LogLines("info"), "is faulted"), c.faulted ? 1u : 0u);
        EXPECT_EQ(Count(LogLines("info"), "Start Checkpost 5"), 0u);
        const auto errors = LogLines("error");
        EXPECT_EQ(Count(errors, "Could not resolve all Firebase dependencies: UnavailableMissing"),
                  c.faulted ? 0u : 1u);
        EXPECT_EQ(Messaging().dependencyStatus,
                  c.faulted ? DependencyStatus::UnavailableOther : DependencyStatus::UnavailableMissing);

        // A message meanwhile waits with the service; nobody handles it yet.
        Push({{"colour", "red"}});
        EXPECT_EQ(Count(LogLines("info"), "Received a new message"), 0u);

        // As hasBeenInitialized is still false, the next load checks again, and this time the
        // handlers are registered. The "colour" message pushed above then arrives without a second
        // push, which is what the wait for "received" shows.
        service->SetAnswer(Operation::Check, Answer(Outcome::Complete));
        ReloadCatalogue();
        ASSERT_TRUE(UntilPush("check", 2));
        ASSERT_TRUE(UntilPush("received"));
        EXPECT_TRUE(Messaging().hasBeenInitialized);
        // The service lists every subscription, so the same topic stands there twice.
        EXPECT_EQ(service->Topics().size(), 2u) << "subscribed again at the second load";
    }
}

TEST_F(CloudMessagingTest, TheSubscriptionDoesNotWaitForTheCheck) {
    // A held check stays pending until ReleaseHeld, so the "subscribed" trace can only appear if
    // the subscription runs independently of it.
    service->SetAnswer(Operation::Check, Answer(Outcome::Hold));
    StartApp();
    ASSERT_TRUE(UntilPush("subscribed"));
    EXPECT_TRUE(Trace::Find("push", {{"op", "check"}}).empty());
    EXPECT_FALSE(Messaging().hasBeenInitialized);
    service->ReleaseHeld(Operation::Check, Answer(Outcome::Complete));
    ASSERT_TRUE(UntilPush("token"));
    EXPECT_TRUE(Messaging().hasBeenInitialized);
}

TEST_F(CloudMessagingTest, TwoChecksInFlightThatBothAnswerAvailableRegisterTheHandlersOnce) {
    service->SetAnswer(Operation::Check, Answer(Outcome::Hold));
    StartApp();
    // The first check is still pending and nothing is initialised yet, so this load starts a
    // second one. ReleaseHeld below then answers both.
    ReloadCatalogue();
    ASSERT_TRUE(UntilPush("subscribed", 2)) << "the second load subscribes and checks again";
    service->ReleaseHeld(Operation::Check, Answer(Outcome::Complete));
    ASSERT_TRUE(UntilPush("check", 2));
    ASSERT_TRUE(UntilPush("token"));
    // One message is enough to tell: handlers registered twice would log it twice and ask for the
    // dialog twice.
    Push({{"update", "9.9"}});
    EXPECT_EQ(Count(LogLines("info"), "Received a new message"), 1u);
    EXPECT_EQ(Trace::Find("dialog", {{"op", "show"}, {"name", "GenericDialog"}}).size(), 1u);
}

TEST_F(CloudMessagingTest, LogTaskCompletionWritesHowTheTaskEnded) {
    ASSERT_TRUE(StartListening());
    using Task = MessagingTask<std::monostate>;
    // A fault may carry several errors, each on a line of its own after the general one: with a
    // code it reads "Error.InvalidTopic: refused", without one just the message. A task still
    // pending writes nothing and gives false, so false alone does not mean failure.
    const struct {
        const char* name;
        std::function<void(const Task&)> end;
        std::vector<std::string> lines;
        bool result;
    } cases[] = {
        {"cancelled", [](const Task& t) { t.Cancel(); }, {"Op canceled."}, false},
        {"faulted",
         [](const Task& t) {
             t.Fault({{"refused", MessagingErrorCode::InvalidTopic}, {"connection lost", std::nullopt}});
         },
         {"Op encounted an error.", "Error.InvalidTopic: refused", "connection lost"},
         false},
        {"completed", [](const Task& t) { t.Complete({}); }, {"Op completed"}, true},
        {"pending", [](const Task&) {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace::ClearRecorded();
        // The task is created unfinished and `end` settles it, or leaves it pending, before
        // LogTaskCompletion looks at it. No frame runs in between, so the log holds only that
        // call's lines.
        const Task task = Task::Create({});
        c.end(task);
        EXPECT_EQ(Messaging().LogTaskCompletion(task, "Op"), c.result);
        EXPECT_EQ(LogLines("info"), c.lines);
    }
}

TEST_F(CloudMessagingTest, TheDataPairsActInTheirOrder) {
    ASSERT_TRUE(StartListening());
    // The effects follow the order of the pairs, and unknown keys between them are passed over.
    // Keys are matched by exact case, so "Promo" opens nothing, while the scheme of a link may be
    // in capitals and the link is opened as it was written. An update equal to VERSION raises no
    // notice; 1.4.1 and 9.9 both do.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> data;
        std::vector<std::string> effects;
    } cases[] = {
        {"update equal to the version", {{"update", VERSION}}, {}},
        {"promo, then update",
         {{"promo", "https://kesto.example/a"}, {"update", "9.9"}},
         {"url https://kesto.example/a", "dialog GenericDialog"}},
        {"update, then promo",
         {{"update", "1.4.1"}, {"colour", "red"}, {"promo", "HTTP://Kesto.example/b"}},
         {"dialog GenericDialog", "url HTTP://Kesto.example/b"}},
        {"other keys only", {{"colour", "red"}, {"Promo", "https://kesto.example/c"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace::ClearRecorded();
        Push(c.data);
        EXPECT_EQ(Effects(), c.effects);
        ASSERT_EQ(LogLines("info").at(0), "Received a new message");
        EXPECT_EQ(LogLines("info").at(1), "data:");
        // Each case has at least one pair, so data[0] exists. The line is indented by two spaces,
        // as in "  colour: red".
        EXPECT_EQ(LogLines("info").at(2), "  " + c.data[0].first + ": " + c.data[0].second);
    }
}

TEST_F(CloudMessagingTest, APromoThatIsNotAWebLinkIsLoggedAndNotOpened) {
    ASSERT_TRUE(StartListening());
    // The links fail in different ways: another scheme, a web scheme with no host, a space inside,
    // no scheme at all, and a line break within the scheme.
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "ms-settings:", "https://",
                             "https://kesto.example/a b", "--help", "https\n://kesto.example"}) {
        SCOPED_TRACE(link);
        Trace::ClearRecorded();
        Push({{"promo", link}});
        EXPECT_TRUE(Trace::Find("url").empty());
        // The whole error log is compared, so there is exactly one line for each link, and its
        // fixed text does not repeat the link.
        EXPECT_EQ(LogLines("error"),
                  (std::vector<std::string>{"[push] the promo link is not an http or https URL: not opened"}));
    }
}

// The log is read before a frame runs: the handler logs on the service's thread before the
// delivery returns, while a frame may carry the app's own timed work (the ads fill a second after
// the start, and a slow start reaches that second), which logs too.
TEST_F(CloudMessagingTest, AMessageWithoutDataOnlyWritesTheLog) {
    ASSERT_TRUE(StartListening());
    // The whole log is compared below, so the lines written during the start have to go first.
    Trace::ClearRecorded();
    Message message;
    message.notification = Notification{"Hello", "A new rhyme"};
    message.from = "/topics/kesto_all";
    message.link = "https://kesto.example/new";
    service->Deliver(message).wait();
    EXPECT_EQ(LogLines("info"),
              (std::vector<std::string>{"Received a new message", "title: Hello", "body: A new rhyme",
                                        "from: /topics/kesto_all", "link: https://kesto.example/new"}));
    Frames(1);
    EXPECT_TRUE(Effects().empty()) << "the message's own link is only logged";

    Trace::ClearRecorded();
    // With nothing set only the first line is left: title and body come with a notification, and
    // from, link and data are written only when present.
    service->Deliver(Message{}).wait();
    EXPECT_EQ(LogLines("info"), (std::vector<std::string>{"Received a new message"}));
}

TEST_F(CloudMessagingTest, TheUpdateNoticeAsksWithoutTheGateAndYesOpensTheStorePage) {
    ASSERT_TRUE(StartListening());
    // "No" comes first and closes the dialog, so the second round also shows that declining is not
    // remembered: the same version asks again.
    for (const char* button : {"No", "Yes"}) {
        SCOPED_TRACE(button);
        Trace::ClearRecorded();
        Push({{"update", "2.0"}});
        auto* generic = TheDialogs().genericDialog();
        ASSERT_NE(generic, nullptr);
        EXPECT_TRUE(generic->gameObject()->activeSelf());
        // The notice must appear directly; an entry under "gate" would mean that the user was
        // stopped by the gate first.
        EXPECT_TRUE(Trace::Find("gate").empty());
        EXPECT_TRUE(TheDialogs().isAnyDialogOpened);
        EXPECT_EQ(generic->head->text, "Info");
        EXPECT_EQ(generic->content->text, "New Update is available.\n Update Now?.");
        EXPECT_FALSE(generic->close->activeSelf());
        EXPECT_FALSE(generic->b0->activeSelf());
        EXPECT_EQ(generic->bt1->text, "Yes");
        EXPECT_EQ(generic->bt2->text, "No");

        // The button's handler is called directly. "No" has to hide the dialog and also reset
        // isAnyDialogOpened, without opening a page.
        if (std::string(button) == "No") {
            generic->ba2();
            EXPECT_FALSE(generic->gameObject()->activeSelf());
            EXPECT_FALSE(TheDialogs().isAnyDialogOpened);
            EXPECT_TRUE(Trace::Find("url").empty());
        } else {
            // The app's own store page, in the operator's form.
            generic->ba1();
            const auto urls = Trace::Find("url");
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0]["url"], OperatorConfig::Current().StoreLink());
        }
    }
}
