/*
 * Tests the two banners: the toast, whose new message replaces the current one at once, and the
 * pop-in, which queues its texts and shows them in turn. Toast timers are not cancelled by a later
 * message, so each one that expires hides the toast and runs the latest callback. Pop-in texts are
 * counted in the trace when they are shown, not when they are queued.
 */
#include "dialogs/Toast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/PopUp.h"
#include "engine/ui/Animator.h"
#include "tests/dialogs/DialogsFixture.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::ui::dialogs::PopUp;
using kesto::ui::dialogs::Toast;
using Strings = std::vector<std::string>;

namespace {

class ToastTest : public kesto::testing::DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        toast = World::FindByPath("Rhyme/DialogCanvas/Toast")->GetComponent<Toast>();
        popIn = World::FindByPath("Rhyme/DialogCanvas/PopIn")->GetComponent<PopUp>();
    }

    // Despite its name, this flag is true while a message is up and false once its time is over.
    bool Showing() const { return toast->toasterAnim->GetBool("ShouldNotShow"); }

    static Strings PopIns() {
        Strings texts;
        for (const auto& event : Trace::Find("popin")) texts.push_back(event["text"]);
        return texts;
    }

    Toast* toast = nullptr;
    PopUp* popIn = nullptr;
};

}  // namespace

TEST_F(ToastTest, TwoToastsASecondApartHideWithTheFirstTimerAndEachExpiryRunsTheLatestCallback) {
    Strings completed;
    toast->ShowToast("Downloading Video !!", [&] { completed.push_back("first"); });
    EXPECT_TRUE(Showing());
    EXPECT_EQ(toast->toastText->text, "Downloading Video !!");
    Seconds(0.5);
    EXPECT_EQ(toast->toasterAnim->CurrentClipName(), "Showing");

    Seconds(0.5);
    toast->ShowToast("No Internet Connection !!", [&] { completed.push_back("second"); });
    EXPECT_EQ(toast->toastText->text, "No Internet Connection !!");
    // 0.5, 0.5 and 1.7 make 2.7 s since the first message; the 0.2 s below brings it to 2.9 s,
    // past the first timer's end.
    Seconds(1.7);
    EXPECT_TRUE(Showing()) << "2.7 s after the first message";
    EXPECT_TRUE(completed.empty());
    Seconds(0.2);
    EXPECT_FALSE(Showing()) << "the first message's timer hides the second after 1.8 s";
    EXPECT_EQ(completed, (Strings{"second"}));
    Seconds(0.5);
    EXPECT_EQ(toast->toasterAnim->CurrentClipName(), "Hiding");

    // Now 3.9 s after the first message and 2.9 s after the second, so the second timer has
    // expired too.
    Seconds(0.5);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(completed, (Strings{"second", "second"})) << "the second timer runs the latest callback again";
    EXPECT_EQ(Steps(), (Strings{"toast Downloading Video !!", "toast No Internet Connection !!"}));
}

TEST_F(ToastTest, AToastWithoutACallbackReplacesAnEarlierOne) {
    int runs = 0;
    toast->ShowToast("Downloading Video !!", [&] { ++runs; });
    toast->ShowToast("Video Download In Progress !!");
    // Long enough for both timers, so neither may run the replaced callback.
    Seconds(3);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(Showing());
}

TEST_F(ToastTest, PopInShowsQueuedTextsOneAtATimeAndNeverQueuesAWaitingTextTwice) {
    PopUp::PopIn("Rhyme one");
    PopUp::PopIn("Rhyme two");
    PopUp::PopIn("Rhyme two");
    // The line is logged for each call, even for the duplicate that is not queued.
    EXPECT_EQ(LogLines("error"), (Strings{"popin clicked", "popin clicked", "popin clicked"}));
    Frames(3);
    EXPECT_EQ(PopIns(), (Strings{"Rhyme one"}));
    EXPECT_EQ(popIn->message->text, "Rhyme one");
    EXPECT_EQ(popIn->anim->CurrentClipName(), "PopIn");

    Seconds(2.4);
    EXPECT_EQ(PopIns(), (Strings{"Rhyme one"})) << "the next text waits for the animation to end";
    Seconds(0.3);
    EXPECT_EQ(PopIns(), (Strings{"Rhyme one", "Rhyme two"}));

    // Once shown, the same text can be queued again.
    PopUp::PopIn("Rhyme two");
    Seconds(3);
    EXPECT_EQ(PopIns(), (Strings{"Rhyme one", "Rhyme two", "Rhyme two"}));
    Seconds(3);
    // Three shows from four calls: nothing is left in the queue to appear later.
    EXPECT_EQ(PopIns().size(), 3u);
}
