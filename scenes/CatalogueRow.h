#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"

namespace kesto::engine {
class GameObject;
class RectTransform;
}  // namespace kesto::engine

namespace kesto::scenes {

// The row of catalogue items, on the scroll view's content. Every entry's item object (its place
// in the row, its MediaObject with the state the playlist works with) exists from the start; the
// card that shows it (pictures, name, icons, progress ring, button, pop-in animator) is built by
// `buildCard` when the item first comes within a viewport's width of the viewport, and then
// kept: a swipe uncovers at most about a screen, and finds its cards ready. So start-up costs
// what is on screen, not what the catalogue holds. UI thread.
class CatalogueRow : public engine::Component {
public:
    // The row's geometry, in the content's unscaled pixels.
    static constexpr float ITEM_WIDTH = 320;
    static constexpr float ITEM_HEIGHT = 330;
    static constexpr float ITEM_SPACING = 36;
    static constexpr float ROW_PADDING = 48;
    static constexpr float PITCH = ITEM_WIDTH + ITEM_SPACING;

    // The visible window onto the row.
    engine::RectTransform* viewport = nullptr;
    std::function<void(engine::GameObject* item)> buildCard;

    // Places the item after those already in the row, grows the row to hold it and builds its
    // card at once when it is within reach of the viewport.
    void Add(engine::GameObject* item);
    std::size_t Count() const { return items.size(); }
    bool HasCard(std::size_t index) const { return index < carded.size() && carded[index]; }

    // After the scroll view has moved the content (drag, fling, wheel) or the screen changed size:
    // the cards that came within reach. Nothing to do while the row stands still.
    void LateUpdate() override;

private:
    // Where the row stood when cards were last looked at.
    struct Look {
        // The content's left edge and scale, the viewport's edges, all on the screen.
        float contentLeft = 0;
        float scale = 1;
        float viewLeft = 0;
        float viewRight = 0;
        bool operator==(const Look&) const = default;
    };

    // What moves the row on the screen: the content's position in the viewport, the screen.
    struct Trigger {
        float contentPosition = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        bool operator==(const Trigger&) const = default;
    };

    // The row's own rectangle: the scroll view's content.
    engine::RectTransform* Content();
    std::optional<Look> Measure();
    void BuildCardsInReach(const Look& look);

    engine::RectTransform* content = nullptr;
    std::vector<engine::GameObject*> items;
    std::vector<bool> carded;
    std::optional<Look> lastLook;
    std::optional<Trigger> lastTrigger;
};

}  // namespace kesto::scenes
