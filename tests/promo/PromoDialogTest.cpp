#include "promo/PromoDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/Texture.h"
#include "engine/ui/ActivityBar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiScreenshot.h"
#include "promo/PromoApps.h"
#include "tests/dialogs/DialogsFixture.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::ui::dialogs::PromoDialog;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* DIALOG = "Rhyme/DialogCanvas/Dialogs/PromoDialog";

class PromoDialogTest : public kesto::testing::DialogsFixture {
protected:
    void SetUp() override {
        DialogsFixture::SetUp();
        // Start-up loaded the default list of four.
        ASSERT_TRUE(FramesUntil([] { return Master::instance()->promoApps().size() == 4; }));
        Trace::ClearRecorded();
    }

    PromoDialog* Dialog() const { return dynamic_cast<PromoDialog*>(dialogs->DialogOf(DialogType::Promo)); }
    promo::PromoApps* Catalogue() const { return Master::instance()->promo(); }

    // The O key, then frames until the row is built or the dialog has closed itself.
    void PressO() {
        Input::QueueKeyDown(Key::O);
        Input::QueueKeyUp(Key::O);
        Frames(2);
        ASSERT_TRUE(
            FramesUntil([&] { return !Dialog()->promoResetRequired() || !Dialog()->gameObject()->activeSelf(); }));
    }

    // The dialog's own trace: "loading on/off", "rebuilt N", "show X", "close X".
    static Strings PromoSteps() {
        Strings steps;
        for (const auto& event : Trace::Recorded()) {
            if (event["ev"] == "promo" && event["op"] == "loading")
                steps.push_back(event["shown"] ? "loading on" : "loading off");
            if (event["ev"] == "promo" && event["op"] == "rebuilt") steps.push_back("rebuilt " + event["count"].dump());
            if (event["ev"] == "dialog")
                steps.push_back(event["op"].get<std::string>() + " " + event["name"].get<std::string>());
        }
        return steps;
    }

    // The links the row's buttons open, in row order. The first is tapped; the others may lie
    // beyond the row's visible part, so they are clicked as a tap after a swipe would.
    std::vector<std::string> ButtonLinks() {
        std::vector<std::string> links;
        for (std::size_t i = 0; i < Dialog()->promoImages().size(); ++i) {
            Trace::ClearRecorded();
            if (i == 0) {
                Tap(std::string(DIALOG) + "/Apps/Content/App");
            } else {
                Dialog()->promoImages()[i]->gameObject()->GetComponent<Button>()->onClick.Invoke();
            }
            const auto urls = Trace::Find("url");
            links.push_back(urls.empty() ? "" : urls.back()["url"].get<std::string>());
        }
        return links;
    }
};

}  // namespace

TEST_F(PromoDialogTest, TheFirstShowingLoadsTheImagesBuildsOneButtonPerAppAndHidesThePanel) {
    PressO();
    EXPECT_EQ(PromoSteps(), (Strings{"loading on", "show PromoDialog", "rebuilt 4", "loading off"}));
    EXPECT_TRUE(dialogs->isAnyDialogOpened);
    EXPECT_FALSE(Dialog()->promoLoading->activeSelf());
    ASSERT_EQ(Dialog()->promoImages().size(), 4u);
    for (Image* image : Dialog()->promoImages()) {
        ASSERT_TRUE(image->sprite);
        EXPECT_EQ(image->sprite->texture->width, 640);
    }
    // In list order, each opening its own store link.
    EXPECT_EQ(ButtonLinks(),
              (Strings{"market://details?id=com.kesto.puzzles", "market://details?id=com.kesto.colouring",
                       "market://details?id=com.kesto.sleepystories", "market://details?id=com.kesto.animalband"}));
}

// A desktop operator's web form applies to the promoted apps' store links as to the app's own.
TEST_F(PromoDialogTest, TheButtonsOpenTheirStoreLinksInTheOperatorsForm) {
    OperatorConfig config = OperatorConfig::Current();
    config.storeLinkForm = "https://store.kesto.example/apps/{id}";
    OperatorConfig::Set(config);
    PressO();
    const Strings links = ButtonLinks();
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0], "https://store.kesto.example/apps/com.kesto.puzzles");
    EXPECT_EQ(links[3], "https://store.kesto.example/apps/com.kesto.animalband");
}

TEST_F(PromoDialogTest, ASecondShowingKeepsTheButtonsAndANewListRebuildsThemAtTheNextShowing) {
    PressO();
    const auto first = Dialog()->promoImages();
    Dialog()->Close();
    Trace::ClearRecorded();

    PressO();
    // The manager closes the dialog shown last first, as before every showing.
    EXPECT_EQ(PromoSteps(), (Strings{"close PromoDialog", "show PromoDialog"}));
    EXPECT_EQ(Dialog()->promoImages(), first);

    // A new list while the dialog is closed: nothing at once, a new row at the next showing.
    Dialog()->Close();
    auto app = std::make_shared<promo::PromoApp>(*Catalogue()->apps()[2]);
    app->googleUrl = "market://details?id=new";
    Catalogue()->_apps = {app};
    Catalogue()->promoLoaded.Invoke(Catalogue()->_apps);
    EXPECT_TRUE(Dialog()->promoResetRequired());
    EXPECT_EQ(Dialog()->promoImages(), first);
    Trace::ClearRecorded();
    PressO();
    EXPECT_EQ(PromoSteps(),
              (Strings{"close PromoDialog", "loading on", "show PromoDialog", "rebuilt 1", "loading off"}));
    Frames(1);
    EXPECT_EQ(ButtonLinks(), (Strings{"market://details?id=new"}));
}

// A missing default image closes the dialog right after it was shown; the next showing tries
// again.
TEST_F(PromoDialogTest, AnImageThatCannotBeLoadedClosesTheDialogAndTheNextShowingTriesAgain) {
    auto lost = std::make_shared<promo::PromoApp>("No Such App", "", "", "g", "", "", Catalogue());
    Catalogue()->_apps = {lost};
    PressO();
    EXPECT_EQ(PromoSteps(), (Strings{"loading on", "show PromoDialog", "close PromoDialog"}));
    EXPECT_TRUE(Trace::Find("log", {{"text", "[promo] Failed load promo images."}}).size() == 1);
    EXPECT_FALSE(dialogs->isAnyDialogOpened);
    EXPECT_TRUE(Dialog()->promoResetRequired());

    Trace::ClearRecorded();
    PressO();
    EXPECT_EQ(PromoSteps(), (Strings{"close PromoDialog", "loading on", "show PromoDialog", "close PromoDialog"}));
}

// The images load on the master; an error that arrives after the child has moved on to another
// dialog leaves that dialog and its overlay alone.
TEST_F(PromoDialogTest, AnErrorAfterAnotherDialogWasOpenedLeavesThatDialogOnScreen) {
    auto lost = std::make_shared<promo::PromoApp>("No Such App", "", "", "g", "", "", Catalogue());
    Catalogue()->_apps = {lost};
    dialogs->ShowDialogDirect(DialogType::Promo);
    dialogs->ShowGenericDialogDirect("Hello", "Another dialog", {misc::LabelledAction("OK", {})}, false);
    Trace::ClearRecorded();
    ASSERT_TRUE(FramesUntil([] {
        return !Trace::Find("log", {{"text", "[promo] Failed load promo images."}}).empty();
    }));
    EXPECT_TRUE(PromoSteps().empty());
    EXPECT_TRUE(dialogs->isAnyDialogOpened);
    EXPECT_TRUE(dialogs->OverlayStatus());
    EXPECT_TRUE(Generic()->gameObject()->activeSelf());
}

// The catalogue has no figure for the whole wait, so the panel names none: its words say what
// is happening and its bar moves on its own.
TEST_F(PromoDialogTest, TheLoadingPanelTellsNoPercentageAndItsBarMoves) {
    dialogs->ShowDialogDirect(DialogType::Promo);
    ASSERT_TRUE(Dialog()->promoLoading->activeSelf());
    std::vector<std::string> words;
    for (GameObject* child : Dialog()->promoLoading->Children()) {
        if (auto* label = child->GetComponent<Label>()) words.push_back(label->text);
    }
    EXPECT_EQ(words, Strings{"Loading the pictures..."});
    EXPECT_NE(Dialog()->promoLoading->Find("Bar")->GetComponent<ActivityBar>(), nullptr);
}

// The row scrolls sideways inside the card: the picture cut off at the row's right edge leaves
// the card's face beside it as it is.
TEST_F(PromoDialogTest, OnScreenTheRowShowsTheImagesInsideTheCard) {
    PressO();
    const auto frame = UiScreenshot::Capture();
    ASSERT_TRUE(frame);
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = frame->Pixel(x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> cream{0xFF, 0xF8, 0xE7};
    EXPECT_EQ(at(80, 400), cream);    // the face left of the row
    EXPECT_EQ(at(1200, 400), cream);  // the face right of the row, beside the third image
    EXPECT_NE(at(300, 300), cream);   // the first image
    EXPECT_NE(at(1150, 300), cream);  // the third image, cut off
}
