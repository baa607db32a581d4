#include "engine/ui/UiDamage.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRenderer.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

constexpr PixelSize SCREEN{320, 240};
constexpr Color BACKGROUND{0.1f, 0.1f, 0.2f, 1};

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
