#include "engine/ui/ActivityBar.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

class ActivityBarTest : public kesto::testing::UiFixture {};

}  // namespace

// The block goes from the left end to the right end and back, once a second and a half here,
// and never leaves the bar.
TEST_F(ActivityBarTest, TheBlockSlidesToAndFroInsideTheBar) {
    GameObject* object = Panel(canvasObject, "Bar", 100, 100, 500, 40);
    GameObject* block = GameObject::Create("Block", object);
    auto* blockRect = block->AddComponent<RectTransform>();
    block->AddComponent<Image>();
    auto* bar = object->AddComponent<ActivityBar>();
    bar->block = blockRect;
    bar->blockWidth = 0.2f;
    bar->secondsAcross = 0.75;

    const struct Case {
        double seconds;
        float start;
    } cases[] = {{0, 0}, {0.375, 0.4f}, {0.75, 0.8f}, {1.125, 0.4f}, {1.5, 0}, {1.875, 0.4f}, {-1, 0}};
    for (const Case& c : cases) EXPECT_NEAR(bar->BlockStart(c.seconds), c.start, 1e-5) << c.seconds;

    float leftmost = 1000, rightmost = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        const Rect rect = blockRect->WorldRect();
        EXPECT_NEAR(rect.width, 100, 0.01f);
        EXPECT_EQ(rect.height, 40);
        leftmost = std::min(leftmost, rect.x);
        rightmost = std::max(rightmost, rect.Right());
    }
    EXPECT_NEAR(leftmost, 100, 8) << "it reached the left end";
    EXPECT_NEAR(rightmost, 600, 8) << "and the right end";
    EXPECT_GE(leftmost, 100);
    EXPECT_LE(rightmost, 600);

    // Shown again, it starts again from the left.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_NEAR(blockRect->WorldRect().x, 100, 0.01f);
}
