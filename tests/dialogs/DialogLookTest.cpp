// The dialogs as they are drawn: known widgets have their colours in a software screenshot of
// the 1280x720 screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "dialogs/PopUp.h"
#include "dialogs/Toast.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiScreenshot.h"
#include "tests/dialogs/DialogsFixture.h"

using namespace kesto;
using namespace kesto::engine;
using kesto::misc::LabelledAction;

namespace {

// Channels are plain ints, so Near can subtract them and get a negative difference without
// wrapping round.
struct Rgb {
    int r, g, b;
};

// Lets a failed spot print its colours as numbers in the test message.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Allows a difference of 2 in each channel for rounding in blending: for 255,209,102 a pixel of
// 253,211,100 passes, and one of 252,209,102 does not.
bool Near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

struct Spot {
    int x, y;
    Rgb expected;
    const char* what;
};

class DialogLookTest : public kesto::testing::DialogsFixture {
protected:
    // Does no bounds check of its own, so callers must keep x and y inside the picture.
    static Rgb At(const Texture& picture, int x, int y) {
        const std::uint8_t* p = picture.Pixel(x, y);
        return {p[0], p[1], p[2]};
    }

    // Uses EXPECT and not ASSERT, so one wrong spot does not hide the others: a run reports all
    // that are off.
    static void ExpectSpots(const Texture& picture, std::initializer_list<Spot> spots) {
        for (const auto& spot : spots) {
            const Rgb seen = At(picture, spot.x, spot.y);
            EXPECT_TRUE(Near(seen, spot.expected))
                << spot.what << " at " << spot.x << "," << spot.y << ": " << seen << " instead of " << spot.expected;
        }
    }

    // Pixels of `color` inside a rectangle: the text drawn in it.
    static int Count(const Texture& picture, int x0, int y0, int x1, int y1, Rgb color) {
        // The right and bottom limits are exclusive. Smoothed edges of letters are blends that
        // miss the colour, so callers ask for a minimum count well below the full text, not an
        // exact one.
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += Near(At(picture, x, y), color) ? 1 : 0;
        }
        return count;
    }

    // With KESTO_DIALOG_PICTURES set to a folder, the pictures are kept there to be looked at.
    static void Keep(const Texture& picture, const std::string& name) {
        if (const char* folder = std::getenv("KESTO_DIALOG_PICTURES")) {
            const auto saved = Screenshot::SavePng(picture, std::string(folder) + "/" + name + ".png");
            EXPECT_TRUE(saved) << saved.Error();
        }
    }

    // Gives nullopt when no screenshot could be taken, so callers must assert on the result before
    // reading pixels. The spots are absolute positions, which is why the size is checked here.
    static std::optional<Texture> Capture() {
        auto picture = UiScreenshot::Capture();
        if (!picture) return std::nullopt;
        EXPECT_EQ(picture->width, 1280);
        EXPECT_EQ(picture->height, 720);
        return std::move(*picture);
    }

    static constexpr Rgb CREAM{255, 248, 231}, SUNNY{255, 209, 102}, LEAF{123, 201, 111}, SKY{79, 179, 217},
        CORAL{242, 107, 107}, TANGERINE{255, 159, 67}, PURPLE{90, 62, 155}, WORDS{210, 69, 43};
    // The overlay's dark purple at 62 % over the empty (black) screen.
    static constexpr Rgb OVERLAY{27, 16, 46};
};

}  // namespace

TEST_F(DialogLookTest, TheGateShowsItsWordsAndABigKeypadOverTheOverlay) {
    dialogs->ShowDialog(DialogType::Settings);
    // The gate keeps the function after this block and may copy it. Through the shared pointer the
    // copies draw from one queue, which lives as long as any of them.
    auto queue = std::make_shared<std::deque<int>>(std::deque<int>{4, 7, 2});
    Gate()->SetRandomSource([queue](int minInclusive, int maxExclusive) {
        // Once the three fixed digits are used up, further draws are really random, so an extra
        // draw does not read from an empty queue.
        if (queue->empty()) return Application::RandomRange(minInclusive, maxExclusive);
        const int value = queue->front();
        queue->pop_front();
        return value;
    });
    // The gate was already shown before the source was replaced, so a reset is needed to draw a
    // puzzle from the queue.
    Gate()->Reset();
    // One key is tapped so that the picture holds both looks: key 1 in its tapped colour and the
    // others at rest.
    Tap(KeyPath(1));
    auto picture = Capture();
    ASSERT_TRUE(picture.has_value());

    // The card is 1060x620 in the middle (110..1170, 50..670); the keypad starts at (690, 176)
    // with keys of 132 and gaps of 20.
    ExpectSpots(*picture, {
                              {20, 20, OVERLAY, "the overlay"},
                              {113, 300, TANGERINE, "the gate's frame"},
                              {130, 640, CREAM, "the gate's face"},
                              {696, 182, LEAF, "key 1, tapped"},
                              {848, 182, SUNNY, "key 2, at rest"},
                              {1124, 586, SUNNY, "key 9, at rest"},
                              {1076, 72, CORAL, "the close button"},
                          });
    EXPECT_GT(Count(*picture, 150, 320, 660, 520, WORDS), 800) << "the words are drawn";
    // Keys repeat every 132 + 20 = 152 pixels. Key 1 covers 690..822 by 176..308, so this box
    // stays 14 pixels inside it and counts just its digit; key 9 starts at 690 + 2 * 152 = 994 and
    // 176 + 2 * 152 = 480.
    EXPECT_GT(Count(*picture, 704, 190, 808, 294, PURPLE), 300) << "key 1 shows its digit";
    EXPECT_GT(Count(*picture, 150, 100, 660, 190, PURPLE), 800) << "the title is drawn";
    Keep(*picture, "gate");
}

TEST_F(DialogLookTest, AGenericDialogShowsItsTitleTextAndTheButtonPair) {
    // The direct call needs no gate, so the card is up at once. The final true asks for the close
    // button, which one of the spots looks for.
    dialogs->ShowGenericDialogDirect("Delete?", "Are you sure you want to delete all videos?",
                                     {LabelledAction("Delete"), LabelledAction("Cancel")}, true);
    Frames(1);
    auto picture = Capture();
    ASSERT_TRUE(picture.has_value());

    // The card is 840x500 in the middle (220..1060, 110..610); the pair sits at y 460..564.
    ExpectSpots(*picture, {
                              {20, 20, OVERLAY, "the overlay"},
                              {223, 300, SKY, "the dialog's frame"},
                              {296, 466, LEAF, "the first of the pair"},
                              {676, 466, SKY, "the second of the pair"},
                              {640, 470, CREAM, "no single button between them"},
                              {966, 132, CORAL, "the close button, shown"},
                          });
    EXPECT_GT(Count(*picture, 330, 144, 950, 224, PURPLE), 800) << "the title is drawn";
    EXPECT_GT(Count(*picture, 296, 470, 604, 558, Rgb{255, 255, 255}), 300) << "the first button's caption";
    Keep(*picture, "generic");
}

TEST_F(DialogLookTest, TheToastAndThePopInAreSeenWhileTheyShowAndGoneAfterwards) {
    World::FindByPath("Rhyme/DialogCanvas/Toast")
        ->GetComponent<ui::dialogs::Toast>()
        ->ShowToast("Downloading Video !!");
    ui::dialogs::PopUp::PopIn("Twinkle Twinkle");
    // Half a second is enough for both banners to be in place at full colour. A change to their
    // timing must keep them so at this moment.
    Seconds(0.5);
    auto shown = Capture();
    ASSERT_TRUE(shown.has_value());
    Keep(*shown, "banners");
    // The toast is 900x34 just above the bottom edge, under every dialog (190..1090, 683..717),
    // the pop-in 660x88 below the top edge (310..970, 24..112).
    const Rgb toast{46, 37, 62}, popIn{155, 123, 217}, black{0, 0, 0};
    ExpectSpots(*shown, {{196, 690, toast, "the toast"}, {316, 30, popIn, "the pop-in"}});
    EXPECT_GT(Count(*shown, 200, 685, 1080, 715, Rgb{255, 255, 255}), 150) << "the toast's text";
    EXPECT_GT(Count(*shown, 320, 32, 960, 104, Rgb{255, 255, 255}), 300) << "the pop-in's text";

    // By now 3.5 seconds have passed since both were started, which is longer than either stays.
    Seconds(3);
    auto gone = Capture();
    ASSERT_TRUE(gone.has_value());
    // The same two spots are read again and must be plain black: no dialog was opened, so there is
    // no overlay to tint the screen.
    ExpectSpots(*gone, {{196, 690, black, "no toast"}, {316, 30, black, "no pop-in"}});
}
