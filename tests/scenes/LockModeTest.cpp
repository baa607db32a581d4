// Lock mode on the catalogue scene as it is built for the app: the window's close request and a
// minimise ask the quit question behind the parental gate; without lock mode they act at once.
#include <gtest/gtest.h>

#include <string>

#include "app/Master.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "promo/PromoDialog.h"
#include "tests/support/PlayerScreenFixture.h"

namespace kesto {
namespace {

using engine::Application;
using engine::LockMode;
using engine::Trace;

class LockModeTest : public testing::PlayerScreenFixture {
protected:
    static std::size_t Count(const char* ev, const Trace::Json& fields) { return Trace::Find(ev, fields).size(); }
    static std::size_t GateShows() { return Count("gate", {{"op", "show"}}); }
    static ui::dialogs::GenericDialog* QuitQuestion() { return Master::instance()->dialogs()->genericDialog(); }
};

TEST_F(LockModeTest, WithoutLockModeClosingQuitsAndMinimisingPausesAtOnce) {
    Script("minimize");
    EXPECT_TRUE(engine::Engine::IsPaused());
    Script("close");
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(GateShows(), 0u);
}

TEST_F(LockModeTest, InLockModeTheCloseRequestQuitsOnlyPastTheGateAndYes) {
    Application::SetLockMode(LockMode::On);
    Script("close");
    EXPECT_FALSE(Application::IsQuitRequested());
    ASSERT_EQ(GateShows(), 1u);

    // A child's wrong answer leaves the app where it is.
    Script("gate wrong\nwait 1");
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Count("dialog", {{"op", "show"}, {"name", "GenericDialog"}}), 0u);

    // Asked again, a grown-up passes the gate, and "Cancel" keeps the app running.
    Script("close\ngate solve\nuntil dialog op=show name=GenericDialog timeout 5");
    auto* dialog = QuitQuestion();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->head->text, "Quit?");
    Script("tap " + dialog->b2->Path());
    EXPECT_FALSE(Application::IsQuitRequested());

    Script("close\ngate solve\nuntil dialog op=show name=GenericDialog timeout 5");
    Script("tap " + QuitQuestion()->b1->Path());
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(LockModeTest, InLockModeAMinimiseIsUndoneUntilAGrownUpSaysYes) {
    Application::SetLockMode(LockMode::On);
    Script("minimize");
    EXPECT_FALSE(engine::Engine::IsPaused());
    ASSERT_EQ(GateShows(), 1u);

    Script("gate solve\nuntil dialog op=show name=GenericDialog timeout 5");
    Script("tap " + QuitQuestion()->b1->Path());
    // "Yes" sends the app to the background itself; the minimise that follows is let through.
    EXPECT_EQ(Count("app", {{"op", "background"}}), 1u);
    EXPECT_FALSE(Application::IsQuitRequested());
}

}  // namespace

// A promoted app's store link leaves the app: at once normally, and in lock mode only once a
// grown-up passed the gate.
TEST_F(LockModeTest, InLockModeAPromotedAppsLinkWaitsBehindTheGate) {
    // The app's own promo list is read in the first frames.
    Script("until promo op=loaded timeout 5");
    bool built = false;
    const auto openPromoAndTapFirstApp = [&] {
        // The first showing loads the pictures and builds the buttons; later ones keep them.
        Script(built ? "key o\nuntil dialog op=show name=PromoDialog timeout 5\nwait 0.5"
                     : "key o\nuntil promo op=rebuilt timeout 10\nwait 0.5");
        built = true;
        const auto* promo = dynamic_cast<ui::dialogs::PromoDialog*>(
            Master::instance()->dialogs()->DialogOf(ui::dialogs::Dialogs::DialogType::Promo));
        ASSERT_NE(promo, nullptr);
        ASSERT_FALSE(promo->promoImages().empty());
        Trace::ClearRecorded();
        Script("tap " + promo->promoImages().front()->gameObject()->Path() + "\nwait 0.5");
    };
    openPromoAndTapFirstApp();
    EXPECT_EQ(Count("url", {}), 1u) << "without lock mode the link opens at once";
    EXPECT_EQ(GateShows(), 0u);
    Script("key back\nwait 1");

    Application::SetLockMode(LockMode::On);
    openPromoAndTapFirstApp();
    EXPECT_EQ(Count("url", {}), 0u) << "in lock mode nothing opens before the gate";
    ASSERT_EQ(GateShows(), 1u);
    Script("gate wrong\nwait 1");
    EXPECT_EQ(Count("url", {}), 0u);
    Script("key back\nwait 1");

    openPromoAndTapFirstApp();
    Script("gate solve\nwait 1");
    ASSERT_EQ(Count("url", {}), 1u);
    EXPECT_EQ(Trace::Find("url").back()["url"], "market://details?id=com.kesto.puzzles");
}

}  // namespace kesto
