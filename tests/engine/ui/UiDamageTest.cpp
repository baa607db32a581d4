#include "engine/ui/UiDamage.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiRenderer.h"
#include "tests/support/TestVideoFrames.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

constexpr PixelSize SCREEN{320, 240};
constexpr Color BACKGROUND{0.1f, 0.1f, 0.2f, 1};

// A picture whose every pixel differs from its neighbours, with see-through parts, so that a
// piece drawn a pixel off or blended twice shows.
TexturePtr Pattern(int width, int height) {
    auto texture = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = texture->Pixel(x, y);
            pixel[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
            pixel[1] = static_cast<std::uint8_t>(y * 53 + x * 5);
            pixel[2] = static_cast<std::uint8_t>(x * y * 7);
            pixel[3] = static_cast<std::uint8_t>((x + y) % 5 == 0 ? 90 : 255);
        }
    }
    return texture;
}

// A paused video's picture, its brightness changing along both axes.
TexturePtr VideoPicture(int width, int height) {
    AVFrame* frame = kesto::testing::TestVideoFrames::Make(width, height, {128, 128, 128});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(16 + x * 9 + y * 4);
    }
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    texture->video = VideoFrame::Share(frame);
    av_frame_free(&frame);
    return texture;
}

Image* Picture(GameObject* parent, const std::string& name, Rect place, Sprite sprite, Color tint = Color::White()) {
    auto* image = UiBox::Panel(parent, name, place.x, place.y, place.width, place.height, tint)->GetComponent<Image>();
    image->sprite = std::move(sprite);
    return image;
}

float TotalArea(const std::vector<Rect>& regions) {
    return std::accumulate(regions.begin(), regions.end(), 0.0f,
                           [](float sum, const Rect& region) { return sum + region.Area(); });
}

// Draws frames as the window does: measured, then only the damaged regions over the frame
// the software target kept. Every frame is checked against the same tree drawn whole.
class UiDamageTest : public kesto::testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Application::SetScreen(SCREEN.width, SCREEN.height, 96);
        kept = Renderer::CreateSoftware(SCREEN, fonts);
        ASSERT_TRUE(kept);
    }

    std::vector<Rect> DrawFrame(UiDamage::Scope scope) {
        const auto items = UiTree::Collect();
        kept->BeginMeasure();
        const auto areas = UiRenderer::Measure(*kept, items);
        kept->EndMeasure();
        auto regions = damage.Regions(items, areas, kept->OutputSize(), scope);
        kept->BeginFrame();
        for (const Rect& region : regions) UiRenderer::DrawRegion(*kept, items, areas, region, BACKGROUND);
        kept->EndFrame();
        return regions;
    }

    void ExpectSameAsDrawnWhole() {
        auto whole = Renderer::CreateSoftware(SCREEN, fonts);
        whole->BeginFrame(BACKGROUND);
        UiRenderer::Draw(*whole);
        whole->EndFrame();
        const auto expected = whole->ReadPixels();
        const auto drawn = kept->ReadPixels();
        ASSERT_TRUE(expected && drawn);
        for (int y = 0; y < SCREEN.height; ++y) {
            for (int x = 0; x < SCREEN.width; ++x) {
                const std::uint8_t* want = expected->Pixel(x, y);
                const std::uint8_t* got = drawn->Pixel(x, y);
                ASSERT_TRUE(want[0] == got[0] && want[1] == got[1] && want[2] == got[2])
                    << "first difference at " << x << "," << y << ": " << int(got[0]) << "," << int(got[1]) << ","
                    << int(got[2]) << " instead of " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
            }
        }
    }

    std::shared_ptr<Fonts> fonts = std::make_shared<Fonts>();
    std::unique_ptr<Renderer> kept;
    UiDamage damage;
};

}  // namespace

TEST_F(UiDamageTest, DrawingOnlyWhatChangedGivesTheFrameDrawnWhole) {
    // A see-through backdrop, so the window's background shows through it.
    Panel(canvasObject, "Backdrop", 0, 0, 320, 240, Color{1, 1, 1, 0.5f});
    auto* under = Panel(canvasObject, "Under", 50, 30, 40, 40, Color{0, 1, 0, 1})->GetComponent<Image>();
    Panel(canvasObject, "Cover", 60, 40, 200, 150, Color{1, 0, 0, 1});
    GameObject* mover = Panel(canvasObject, "Mover", 10, 10, 20, 20, Color{0, 0, 1, 1});
    auto* time = Box(canvasObject, "Time", 200, 195, 100, 40)->AddComponent<Label>("00:01", 24);

    // The first frame is all of the screen, cut along the opaque cover into pieces that tile it.
    const auto first = DrawFrame(UiDamage::Scope::Everything);
    EXPECT_FLOAT_EQ(TotalArea(first), 320.0f * 240.0f);
    EXPECT_NE(std::find(first.begin(), first.end(), Rect{60, 40, 200, 150}), first.end());
    ExpectSameAsDrawnWhole();

    // A move, new text and a new colour half under the cover: only their places are drawn.
    mover->GetComponent<RectTransform>()->anchoredPosition = {40, 200};
    time->text = "00:02";
    under->color = Color{1, 1, 0, 1};
    const auto changed = DrawFrame(UiDamage::Scope::Changes);
    EXPECT_FALSE(changed.empty());
    EXPECT_LT(TotalArea(changed), 320.0f * 240.0f / 4);
    ExpectSameAsDrawnWhole();

    EXPECT_TRUE(DrawFrame(UiDamage::Scope::Changes).empty()) << "nothing changed";

    // A graphic that goes takes the whole screen with it.
    mover->SetActive(false);
    EXPECT_FLOAT_EQ(TotalArea(DrawFrame(UiDamage::Scope::Changes)), 320.0f * 240.0f);
    ExpectSameAsDrawnWhole();
}

TEST_F(UiDamageTest, ManySeparateChangesAreDrawnAsOneRectangleAroundThem) {
    std::vector<GameObject*> dots;
    dots.reserve(UiDamage::MAX_REGIONS + 2);
    for (int i = 0; i < static_cast<int>(UiDamage::MAX_REGIONS) + 2; ++i) {
        dots.push_back(Panel(canvasObject, "Dot" + std::to_string(i), 10.0f + 25.0f * static_cast<float>(i), 10, 8, 8,
                             Color{1, 1, 1, 0.5f}));
    }
    DrawFrame(UiDamage::Scope::Everything);
    for (GameObject* dot : dots) dot->GetComponent<Image>()->color = Color{1, 0, 1, 0.5f};
    const auto regions = DrawFrame(UiDamage::Scope::Changes);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_TRUE(regions[0].Covers({10, 10, 25.0f * static_cast<float>(dots.size() - 1) + 8, 8}));
    ExpectSameAsDrawnWhole();
}

TEST_F(UiDamageTest, RegionsThatCutScaledPicturesDrawThemAsTheWholeDrawDoes) {
    const TexturePtr small = Pattern(40, 30);
    const TexturePtr large = Pattern(300, 220);
    const TexturePtr sheet = Pattern(160, 40);
    const TexturePtr turned = Pattern(30, 50);
    turned->orientation.quarterTurns = 1;
    // Scaled up at a fractional place and size, scaled down, blended and tinted, a piece of a
    // sprite sheet, a turned picture, filled bars and rings.
    Picture(canvasObject, "Hills", {3.3f, 5.6f, 301.45f, 171.7f}, Sprite::Whole(small));
    Picture(canvasObject, "Down", {180.5f, 150.25f, 97.3f, 71.9f}, Sprite::Whole(large));
    Picture(canvasObject, "Tinted", {20.7f, 120.2f, 130.6f, 90.35f}, Sprite::Whole(small), Color{0.8f, 0.5f, 1, 0.6f});
    Sprite piece = Sprite::Whole(sheet);
    piece.x = 40;
    piece.width = 40;
    Picture(canvasObject, "Piece", {200.25f, 20.75f, 75.5f, 75.5f}, piece);
    Picture(canvasObject, "Turned", {100.4f, 30.6f, 80.3f, 50.2f}, Sprite::Whole(turned));
    Image* bar = Picture(canvasObject, "Bar", {30.5f, 60.5f, 120.3f, 20.2f}, Sprite::Whole(small));
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.7f;
    Image* ring = Picture(canvasObject, "Ring", {250.6f, 160.3f, 60.1f, 60.1f}, Sprite::Whole(small));
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->fillAmount = 0.6f;
    // Hanging off the screen's edge, and an opaque cover at a fractional place.
    Picture(canvasObject, "Edge", {290.7f, 200.6f, 50.3f, 60.8f}, Sprite::Whole(small));
    // A paused video, and a picture in a row whose mask cuts it in every frame.
    Picture(canvasObject, "Video", {60.3f, 180.7f, 90.4f, 50.6f}, Sprite::Whole(VideoPicture(24, 16)));
    GameObject* row = Box(canvasObject, "Row", 230.5f, 100.5f, 60.2f, 40.4f);
    row->AddComponent<RectMask>();
    Picture(row, "Thumbnail", {-10.3f, 5.2f, 70.6f, 30.7f}, Sprite::Whole(small));
    Panel(canvasObject, "Cover", 150.9f, 100.9f, 60.2f, 50.2f, Color{0.2f, 0.7f, 0.3f, 1});
    GameObject* mover = Panel(canvasObject, "Mover", 0, 0, 7, 9, Color{1, 1, 1, 0.5f});

    DrawFrame(UiDamage::Scope::Everything);
    ExpectSameAsDrawnWhole();
    // A small change moving across the screen: its old and new places cut every picture
    // somewhere, at every kind of edge.
    for (int step = 1; step <= 24; ++step) {
        mover->GetComponent<RectTransform>()->anchoredPosition = {13.0f * static_cast<float>(step) - 9.5f,
                                                                  9.7f * static_cast<float>(step) - 4.0f};
        DrawFrame(UiDamage::Scope::Changes);
        SCOPED_TRACE("step " + std::to_string(step));
        ExpectSameAsDrawnWhole();
        if (HasFailure()) break;
    }
}

TEST_F(UiDamageTest, AnOpaqueCoverAtAFractionalPlaceLeavesNoChangeBehindAtItsEdges) {
    // SDL puts a fill and a copy at their truncated place and size, so a cover's right and
    // bottom edges may stop a pixel short of its rectangle's whole pixels.
    Panel(canvasObject, "Backdrop", 0, 0, 320, 240, Color{0.9f, 0.8f, 0.7f, 0.9f});
    Panel(canvasObject, "Cover", 40.9f, 30.9f, 150.2f, 100.2f, Color{0.2f, 0.7f, 0.3f, 1});
    GameObject* veil = Panel(canvasObject, "Veil", 30, 20, 270, 190, Color{0, 0, 0.5f, 0.5f});
    DrawFrame(UiDamage::Scope::Everything);
    ExpectSameAsDrawnWhole();
    // The veil over them changes: its region is cut along the covers, drawn from them up.
    veil->GetComponent<Image>()->color = Color{0.6f, 0, 0, 0.3f};
    EXPECT_EQ(DrawFrame(UiDamage::Scope::Changes).size(), 5u) << "the bands around the larger cover, and the cover";
    ExpectSameAsDrawnWhole();
}

TEST_F(UiDamageTest, APlayingVideoAtAFractionalPlaceIsDrawnWholeInItsRegion) {
    Panel(canvasObject, "Frame", 0, 0, 320, 240, Color{0.9f, 0.8f, 0.7f, 0.9f});
    const TexturePtr video = VideoPicture(24, 16);
    Picture(canvasObject, "Video", {20.6f, 30.4f, 250.7f, 150.3f}, Sprite::Whole(video));
    DrawFrame(UiDamage::Scope::Everything);
    for (int frame = 0; frame < 3; ++frame) {
        video->Touch();
        DrawFrame(UiDamage::Scope::Changes);
        ExpectSameAsDrawnWhole();
        // Its region is cut along the pixels it fills, so no piece of it needs a scaled copy.
        EXPECT_EQ(kept->ScaledCopyCount(), 0u);
    }
}
