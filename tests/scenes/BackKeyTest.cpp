#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Master.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "dialogs/MainSceneUserInput.h"
#include "engine/platform/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Label.h"
#include "player/PlayerSceneUserInput.h"
#include "tests/support/PlayerScreenFixture.h"

namespace kesto {
namespace {

using engine::Input;
using engine::Key;
using engine::Trace;

// The back key on the catalogue scene as it is built for the app: the catalogue's handler with
// the dialog manager and the parental gate, and the player's handler with the player screen.
class BackKeyTest : public testing::PlayerScreenFixture {
protected:
    // Presses the back key in the next frame; releases it in the frame after.
    static void PressBack() {
        Input::QueueKeyDown(Key::Back);
        Frames(1);
        Input::QueueKeyUp(Key::Back);
    }

    static std::size_t Count(const char* ev, const Trace::Json& fields) { return Trace::Find(ev, fields).size(); }
    static std::size_t Backgrounds() { return Count("app", {{"op", "background"}}); }
    static std::size_t GateShows() { return Count("gate", {{"op", "show"}}); }

    static ui::dialogs::Dialogs* DialogManager() { return Master::instance()->dialogs(); }

    // Passes the gate and waits for the dialog it was guarding.
    static ui::dialogs::GenericDialog* SolveGate() {
        Script("gate solve\nuntil dialog op=show name=GenericDialog timeout 5");
        return DialogManager()->genericDialog();
    }
};

constexpr double FRAME = 1.0 / 60;

struct BackCase {
    const char* name;
    std::vector<double> pressesAt;  // seconds after the first press
    std::size_t backgrounds;
    bool gateOpenAfterwards;
};

TEST_F(BackKeyTest, OnTheCatalogueBackAsksToQuitAndAQuickSecondPressGoesToTheBackground) {
    const std::vector<BackCase> cases = {
        {"one press opens the gate", {0}, 0, true},
        {"two presses 0.2 s apart go to the background", {0, 0.2}, 1, true},
        {"two presses 0.6 s apart open the gate and close it", {0, 0.6}, 0, false},
        // The third press repeats the second, but the request to quit was its first press's.
        {"three presses 0.3 s apart go to the background twice", {0, 0.3, 0.6}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        double last = 0;
        for (double at : c.pressesAt) {
            Seconds(at - last - (at > 0 ? FRAME : 0));
            PressBack();
            last = at;
        }
        Seconds(1);
        EXPECT_EQ(GateShows(), 1u);
        EXPECT_EQ(Backgrounds(), c.backgrounds);
        EXPECT_EQ(DialogManager()->isAnyDialogOpened, c.gateOpenAfterwards);
    }
}

TEST_F(BackKeyTest, BehindTheGateTheQuitQuestionQuitsOrOnlyCloses) {
    PressBack();
    auto* dialog = SolveGate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->head->text, "Quit?");
    EXPECT_EQ(dialog->content->text, "Are you sure you want to quit?");
    EXPECT_EQ(dialog->bt1->text, "Yes");
    EXPECT_EQ(dialog->bt2->text, "Cancel");
    EXPECT_FALSE(dialog->close->activeSelf());

    // "Cancel" only closes the question; "Yes" quits, as the quit button's question does.
    Script("tap " + dialog->b2->Path());
    EXPECT_EQ(Backgrounds(), 0u);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_FALSE(DialogManager()->isAnyDialogOpened);

    Seconds(1);
    PressBack();
    dialog = SolveGate();
    ASSERT_NE(dialog, nullptr);
    Script("tap " + dialog->b1->Path());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(Backgrounds(), 0u);
}

TEST_F(BackKeyTest, ABackPressAfterTheQuitQuestionIsOpenClosesIt) {
    PressBack();
    auto* dialog = SolveGate();
    ASSERT_NE(dialog, nullptr);
    PressBack();
    Frames(1);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(Backgrounds(), 0u);
}

TEST_F(BackKeyTest, AfterTheRateUsRequestNoDialogRemainsSoBackAsksToQuit) {
    DialogManager()->ShowDialog(ui::dialogs::Dialogs::DialogType::RateUs);
    Script("gate solve\nuntil analytics name=rate_us timeout 5");
    EXPECT_FALSE(DialogManager()->isAnyDialogOpened);
    PressBack();
    Frames(1);
    EXPECT_EQ(GateShows(), 2u) << "the quit question's gate";
    EXPECT_EQ(Backgrounds(), 0u);
}

TEST_F(BackKeyTest, WhileAVideoPlaysBackClosesThePlayerAndTheNextPressAsksToQuit) {
    PlayAndWaitUntilPrepared(0);
    PressBack();
    Frames(1);
    EXPECT_EQ(Count("player", {{"op", "close"}}), 1u);
    EXPECT_FALSE(screen->IsVideoPlayerOpened());
    EXPECT_EQ(GateShows(), 0u);
    // The press switched its own handler off: its repeat window simply ends with it.
    for (const auto& line : LogLines("error")) EXPECT_EQ(line.find("Routine not started"), std::string::npos) << line;
    EXPECT_TRUE(screen->mainSceneUserInput->gameObject()->activeInHierarchy());
    EXPECT_FALSE(screen->userInput->gameObject()->activeInHierarchy());

    // Well inside the player handler's window: the catalogue's handler keeps its own, so this
    // is a first press there.
    Seconds(0.1);
    PressBack();
    Frames(1);
    EXPECT_EQ(GateShows(), 1u);
    EXPECT_EQ(Backgrounds(), 0u);
}

TEST_F(BackKeyTest, ExactlyOneHandlerListensAsThePlayerOpensAndCloses) {
    auto active = [&] {
        return std::pair{screen->mainSceneUserInput->gameObject()->activeInHierarchy(),
                         screen->userInput->gameObject()->activeInHierarchy()};
    };
    EXPECT_EQ(active(), std::pair(true, false));
    playlist->OnMediaClicked(playlist->Media(0));
    EXPECT_EQ(active(), std::pair(false, true));
    // Next and previous change the video, not the handler.
    playlist->OnMediaClicked(playlist->Media(1));
    EXPECT_EQ(active(), std::pair(false, true));
    screen->HideVideoPlayer();
    EXPECT_EQ(active(), std::pair(true, false));
}

}  // namespace
}  // namespace kesto
