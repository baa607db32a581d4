// The scenes are laid out for 1280x720 and scaled to the window keeping their shape: at every
// window size the catalogue's cards and the player's controls are whole on the screen, apart
// from each other, and their text keeps its size in the layout. With KESTO_LAYOUT_PICTURES set
// to a folder, the screenshots of every size are kept there to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/Playlist.h"
#include "dialogs/DialogBase.h"
#include "dialogs/Dialogs.h"
#include "dialogs/Toast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreenshot.h"
#include "engine/ui/UiTree.h"
#include "grownups/FeedbackDialog.h"
#include "player/VideoSceneUIManager.h"
#include "scenes/DialogTemplates.h"
#include "sdk/adserver/AdScreen.h"
#include "tests/support/StartedAppFixture.h"

namespace kesto {
namespace {

using engine::Application;
using engine::Rect;
using engine::World;

struct Size {
    int width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

const Size SIZES[] = {{640, 360}, {1280, 720}, {1920, 1080}, {800, 600}};

const char* const PLAYER = "PlayerCanvas/Player/Controls/";
const char* const CONTROLS[] = {"Home",
                                "UpNext",
                                "Previous",
                                "SeekBack",
                                "PlayPause",
                                "SeekForward",
                                "Next",
                                "BottomBar/SeekBar",
                                "BottomBar/CurrentTime",
                                "BottomBar/TotalTime"};

class LayoutScalingTest : public testing::StartedAppFixture {
protected:
    void SetUp() override {
        StartedAppFixture::SetUp();
        // The cards pop in over the first second.
        Frames(90);
    }

    static Rect RectOf(const std::string& path) {
        auto* object = World::FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->WorldRect() : Rect{};
    }

    static bool Inside(const Rect& inner, const Size& screen) {
        constexpr float SLACK = 0.01f;
        return inner.x >= -SLACK && inner.y >= -SLACK && inner.Right() <= static_cast<float>(screen.width) + SLACK &&
               inner.Bottom() <= static_cast<float>(screen.height) + SLACK;
    }

    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
    }

    static void Keep(const Size& size, const std::string& what) {
        const char* folder = std::getenv("KESTO_LAYOUT_PICTURES");
        if (!folder) return;
        const auto picture = engine::UiScreenshot::Capture();
        ASSERT_TRUE(picture) << picture.Error();
        EXPECT_EQ(picture->width, size.width);
        const auto saved =
            engine::Screenshot::SavePng(*picture, std::string(folder) + "/" + what + "-" + size.Name() + ".png");
        EXPECT_TRUE(saved) << saved.Error();
    }

    void UseScreen(const Size& size) {
        Application::SetScreen(size.width, size.height, 96);
        Frames(1);
    }
};

TEST_F(LayoutScalingTest, TheCatalogueCardsAreWholeAndApartAtEverySize) {
    for (const Size& size : SIZES) {
        UseScreen(size);
        Keep(size, "catalogue");
        const Rect row = RectOf("Canvas/Catalogue");
        EXPECT_TRUE(Inside(row, size)) << size.Name();
        std::vector<Rect> cards;
        for (int i = 0; i < 3; ++i) {
            const std::string item = "Canvas/Catalogue/Content/Item[" + std::to_string(i) + "]";
            const Rect card = RectOf(item + "/Card");
            const Rect name = RectOf(item + "/Name");
            // Cut neither by the screen nor by the row that clips them.
            EXPECT_TRUE(Inside(card, size)) << size.Name() << " card " << i;
            EXPECT_GE(card.y, row.y) << size.Name() << " card " << i;
            EXPECT_LE(card.Bottom(), row.Bottom()) << size.Name() << " card " << i;
            EXPECT_LE(name.Bottom(), row.Bottom()) << size.Name() << " name " << i;
            for (const Rect& other : cards) EXPECT_FALSE(Overlap(card, other)) << size.Name() << " card " << i;
            cards.push_back(card);
        }
        // Text is laid out at the same scale as the cards.
        auto* label = World::FindByPath("Canvas/Catalogue/Content/Item[0]/Name")->GetComponent<engine::Label>();
        const float scale = RectOf("Canvas/Catalogue/Content/Item[0]/Card").width / 320.0f;
        const auto items = engine::UiTree::Collect();
        const auto drawn =
            std::find_if(items.begin(), items.end(), [&](const engine::UiItem& item) { return item.graphic == label; });
        ASSERT_NE(drawn, items.end()) << size.Name();
        EXPECT_NEAR(label->Style(1, drawn->scale).pixelSize, label->fontSize * scale, 1) << size.Name();
    }
}

// The promotion area is a card of the main screen: whole on the screen, clear of the rhymes'
// cards and the buttons, and the app's rounded icon sits on the card's own face (its corners
// show the card, not a white square or a light rim around it).
TEST_F(LayoutScalingTest, ThePromotionCardIsWholeAndClearOfTheCatalogueAtEverySize) {
    const std::string promo = "Canvas/MainControls/Promo";
    ASSERT_NE(World::FindByPath(promo), nullptr) << "the built-in list has apps";
    for (const Size& size : SIZES) {
        UseScreen(size);
        const Rect card = RectOf(promo);
        EXPECT_TRUE(Inside(card, size)) << size.Name();
        // The row scrolls sideways, so the card stays below its cards wherever they are.
        for (int i = 0; i < 3; ++i) {
            const Rect item = RectOf("Canvas/Catalogue/Content/Item[" + std::to_string(i) + "]/Card");
            EXPECT_GE(card.y, item.Bottom()) << size.Name() << ": the promotion card reaches into card " << i;
        }
        for (const char* button : {"Quit", "Settings", "RateUs"}) {
            EXPECT_FALSE(Overlap(card, RectOf(std::string("Canvas/MainControls/") + button)))
                << size.Name() << ": the promotion card covers " << button;
        }

        const auto picture = engine::UiScreenshot::Capture();
        ASSERT_TRUE(picture) << picture.Error();
        const Rect icon = RectOf(promo + "/Thumbnail");
        auto colourAt = [&](float x, float y) {
            const std::uint8_t* p = picture->Pixel(static_cast<int>(x), static_cast<int>(y));
            return std::vector<int>{p[0], p[1], p[2]};
        };
        const auto face = colourAt(icon.x - 4, icon.y + 2);
        EXPECT_EQ(colourAt(icon.x + 1, icon.y + 1), face) << size.Name() << ": the icon's top left corner";
        EXPECT_EQ(colourAt(icon.Right() - 2, icon.y + 1), face) << size.Name() << ": the icon's top right corner";
        EXPECT_NE(colourAt(icon.x + icon.width / 2, icon.y + icon.height / 2), face) << size.Name() << ": the icon";
    }
}

// The dialogs have a canvas of their own; it scales with the catalogue under it, so a dialog
// laid out for 1280x720 is whole and its controls apart on a small or oddly shaped window.
TEST_F(LayoutScalingTest, TheSettingsDialogIsWholeAndApartAtEverySize) {
    auto* dialogs = World::FindByPath("DialogCanvas/Dialogs")->GetComponent<ui::dialogs::Dialogs>();
    dialogs->ShowDialogDirect(ui::dialogs::Dialogs::DialogType::Settings);
    Frames(60);
    const std::string dialog = "DialogCanvas/Dialogs/SettingsDialog";
    const char* const parts[] = {
        "/SettingsTab", "/OthersTab", "/SettingsPanel/Music", "/SettingsPanel/DeleteAll", "/Promo",
        "/Version",     "/Close"};
    for (const Size& size : SIZES) {
        UseScreen(size);
        Keep(size, "settings");
        const Rect card = RectOf(dialog);
        EXPECT_TRUE(Inside(card, size)) << size.Name();
        std::vector<std::pair<std::string, Rect>> seen;
        for (const char* part : parts) {
            const Rect rect = RectOf(dialog + part);
            EXPECT_GT(rect.width, 0) << size.Name() << " " << part;
            EXPECT_TRUE(Inside(rect, size)) << size.Name() << " " << part;
            for (const auto& [name, other] : seen) {
                EXPECT_FALSE(Overlap(rect, other)) << size.Name() << ": " << part << " over " << name;
            }
            seen.emplace_back(part, rect);
        }
    }
}

TEST_F(LayoutScalingTest, ThePlayersControlsAreWholeAndApartAtEverySize) {
    auto* screen = World::FindByPath("PlayerCanvas/Player")->GetComponent<VideoSceneUIManager>();
    screen->ShowVideoPlayer();
    Frames(60);
    ASSERT_TRUE(screen->IsVideoPlayerOpened());
    for (const Size& size : SIZES) {
        UseScreen(size);
        Keep(size, "player");
        std::vector<std::pair<std::string, Rect>> seen;
        for (const char* control : CONTROLS) {
            const Rect rect = RectOf(std::string(PLAYER) + control);
            EXPECT_GT(rect.width, 0) << size.Name() << " " << control;
            EXPECT_TRUE(Inside(rect, size)) << size.Name() << " " << control;
            for (const auto& [name, other] : seen) {
                EXPECT_FALSE(Overlap(rect, other)) << size.Name() << ": " << control << " over " << name;
            }
            seen.emplace_back(control, rect);
        }
    }
}

// A banner at the bottom edge: the seek bar, the times and the buttons stand above it, whole,
// and a press on each of the controls reaches that control, not the banner.
TEST_F(LayoutScalingTest, ThePlayersControlsStandAboveABannerAndTakeTheirPresses) {
    using sdk::adserver::AdScreen;
    auto* screen = World::FindByPath("PlayerCanvas/Player")->GetComponent<VideoSceneUIManager>();
    screen->ShowVideoPlayer();
    AdScreen::ShowBanner("admob", "ca-app-pub-0000000000000000/banner", AdScreen::Edge::Bottom);
    Frames(60);
    for (const Size& size : {Size{1280, 720}, Size{640, 360}}) {
        UseScreen(size);
        Keep(size, "player-banner");
        const Rect banner = RectOf("AdBanners/Banner");
        EXPECT_TRUE(Inside(banner, size)) << size.Name();
        for (const char* control : CONTROLS) {
            const std::string path = std::string(PLAYER) + control;
            const Rect rect = RectOf(path);
            EXPECT_TRUE(Inside(rect, size)) << size.Name() << " " << control;
            EXPECT_FALSE(Overlap(rect, banner)) << size.Name() << ": the banner covers " << control;
            const auto hit = engine::EventSystem::Raycast(rect.x + rect.width / 2, rect.y + rect.height / 2);
            const bool label = std::string(control).ends_with("Time");
            if (label) continue;  // the times take no presses
            ASSERT_TRUE(hit) << size.Name() << " " << control;
            EXPECT_EQ(hit->graphic->gameObject()->Path().rfind(path, 0), 0u)
                << size.Name() << ": a press on " << control << " finds " << hit->graphic->gameObject()->Path();
        }
    }
}

// A toast that comes up while a dialog is open rests clear of it: the tallest dialogs leave a
// band at the bottom, and the toast fits in it.
TEST_F(LayoutScalingTest, TheToastCoversNoDialog) {
    auto* dialogs = World::FindByPath("DialogCanvas/Dialogs")->GetComponent<ui::dialogs::Dialogs>();
    for (const auto type : {ui::dialogs::Dialogs::DialogType::Settings, ui::dialogs::Dialogs::DialogType::Feedback}) {
        dialogs->ShowDialogDirect(type);
        Frames(60);
        auto* toast = World::FindByPath("DialogCanvas/Toast")->GetComponent<ui::dialogs::Toast>();
        toast->ShowToast("Downloading Video !!");
        Frames(30);
        for (const Size& size : SIZES) {
            UseScreen(size);
            const Rect card = RectOf(dialogs->lastDialogOpened->gameObject()->Path());
            const Rect shown = RectOf("DialogCanvas/Toast");
            EXPECT_TRUE(Inside(shown, size)) << size.Name();
            EXPECT_FALSE(Overlap(shown, card))
                << size.Name() << ": the toast covers " << dialogs->lastDialogOpened->gameObject()->Path();
        }
        dialogs->lastDialogOpened->Close();
        Frames(200);
    }
}

// The titles of the feedback and the promo dialogs stand in the middle of their cards, as the
// other dialogs' do.
TEST_F(LayoutScalingTest, DialogTitlesAreCentredOnTheirCards) {
    engine::GameObject* layer = World::FindByPath("DialogCanvas/Dialogs");
    for (const char* path : {scenes::DialogTemplates::FEEDBACK_DIALOG, scenes::DialogTemplates::PROMO_DIALOG}) {
        engine::GameObject* card = engine::Prefabs::Instantiate(path, layer);
        ASSERT_NE(card, nullptr) << path;
        const Rect whole = card->GetComponent<engine::RectTransform>()->WorldRect();
        const Rect title = card->Find("Title")->GetComponent<engine::RectTransform>()->WorldRect();
        EXPECT_NEAR(title.x + title.width / 2, whole.x + whole.width / 2, 0.5f) << path;
        engine::GameObject::Destroy(card);
    }
}

// The feedback box holds a message at its limit inside its white frame: the text wraps, keeps
// its newest line in view and covers nothing else of the dialog (the title, the hint and Send
// look the same with 500 characters typed as with none), and the count under the box says
// nothing is left.
TEST_F(LayoutScalingTest, AFullFeedbackMessageStaysInsideItsBox) {
    auto* dialogs = World::FindByPath("DialogCanvas/Dialogs")->GetComponent<ui::dialogs::Dialogs>();
    dialogs->ShowDialogDirect(ui::dialogs::Dialogs::DialogType::Feedback);
    Frames(60);
    const std::string dialog = "DialogCanvas/Dialogs/FeedbackDialog";
    auto* feedback = World::FindByPath(dialog)->GetComponent<ui::dialogs::FeedbackDialog>();
    std::string message;
    while (message.size() < 700) message += "Twinkle twinkle little star, how I wonder what you are!\nUp above ";
    message += "Supercalifragilisticexpialidocious-and-more-than-a-line-long-word";

    for (const Size& size : {Size{1280, 720}, Size{640, 360}}) {
        UseScreen(size);
        feedback->content->SetText("");
        Frames(1);
        const auto empty = engine::UiScreenshot::Capture();
        ASSERT_TRUE(empty) << empty.Error();

        feedback->content->Focus();
        ASSERT_TRUE(feedback->content->IsFocused()) << size.Name();
        engine::Input::QueueText(message);
        Frames(2);
        ASSERT_EQ(feedback->content->Text().size(), 500u) << size.Name() << ": plain letters, one byte each";
        EXPECT_EQ(feedback->charactersLeft->text, "0 characters left");
        Keep(size, "feedback-full");
        const auto full = engine::UiScreenshot::Capture();
        ASSERT_TRUE(full) << full.Error();

        const Rect card = RectOf(dialog), box = RectOf(dialog + "/Content"), count = RectOf(dialog + "/CharactersLeft");
        auto* text = World::FindByPath(dialog + "/Content/Text")->GetComponent<engine::Label>();
        const auto& lines = text->LastScrolledLines();
        EXPECT_GT(lines.first, 0u) << size.Name() << ": the first lines scrolled out";
        EXPECT_EQ(lines.first + lines.shown, lines.lines.size()) << size.Name();
        ASSERT_TRUE(lines.caret) << size.Name();
        EXPECT_GE(lines.caret->y, box.y) << size.Name();
        EXPECT_LE(lines.caret->Bottom(), box.Bottom()) << size.Name() << ": the caret's line is in the box";
        EXPECT_LE(lines.caret->Right(), box.Right()) << size.Name();
        for (const char* part : {"/Title", "/Hint", "/Send"}) {
            EXPECT_FALSE(Overlap(RectOf(dialog + part), box)) << size.Name() << " " << part;
        }

        // A pixel touching the rectangle, edge included.
        auto within = [](const Rect& r, int x, int y) {
            const auto left = static_cast<float>(x), top = static_cast<float>(y);
            return left + 1 >= r.x && left <= r.Right() && top + 1 >= r.y && top <= r.Bottom();
        };
        std::size_t changed = 0;
        for (int y = static_cast<int>(card.y); y < static_cast<int>(card.Bottom()); ++y) {
            for (int x = static_cast<int>(card.x); x < static_cast<int>(card.Right()); ++x) {
                if (within(box, x, y) || within(count, x, y)) continue;
                changed += !std::equal(empty->Pixel(x, y), empty->Pixel(x, y) + 4, full->Pixel(x, y));
            }
        }
        EXPECT_EQ(changed, 0u) << size.Name() << ": pixels of the dialog outside the box changed";
        engine::EventSystem::SetFocus(nullptr);
    }
}

}  // namespace
}  // namespace kesto
