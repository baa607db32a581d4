#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTree.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

class UiNestedCanvasTest : public kesto::testing::UiFixture {};

// A screen can switch off one part of itself (the catalogue while the player lies over it) by a
// canvas of its own inside the screen's canvas.
TEST_F(UiNestedCanvasTest, ASwitchedOffInnerCanvasHidesOnlyItsPartOfTheTree) {
    GameObject* part = Box(canvasObject, "Part", 0, 0, 640, 720);
    auto* inner = part->AddComponent<Canvas>();
    GameObject* inside = Panel(part, "Inside", 0, 0, 200, 200);
    GameObject* beside = Panel(canvasObject, "Beside", 700, 0, 200, 200);

    auto drawn = [](const GameObject* object) {
        for (const auto& item : UiTree::Collect()) {
            if (item.graphic->gameObject() == object) return true;
        }
        return false;
    };
    EXPECT_TRUE(drawn(inside));
    inner->SetEnabled(false);
    EXPECT_FALSE(drawn(inside));
    EXPECT_TRUE(drawn(beside));
    EXPECT_FALSE(EventSystem::Raycast(100, 100).has_value());
    inner->SetEnabled(true);
    EXPECT_TRUE(drawn(inside));
}

}  // namespace
