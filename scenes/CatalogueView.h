#pragma once

namespace kesto {
class Playlist;
}
namespace kesto::engine {
class GameObject;
}

namespace kesto::scenes {

// The prefab path of one catalogue item.
constexpr const char* MEDIA_ITEM_TEMPLATE = "Rhyme/MediaItem";

// Registers the item template. Call once with the scenes.
void RegisterCatalogueTemplates();

// The catalogue part of "Rhyme": the canvas "Canvas" with its backdrop, the horizontal scroll
// view "Canvas/Catalogue" whose "Content" receives the items, the pop-in particle effect and the
// playlist controller. `playerObject` carries the player (may be null until the player screen
// exists). Items are Rhyme/Canvas/Catalogue/Content/Item[i] in catalogue order.
Playlist* BuildCatalogueView(engine::GameObject* playerObject);

}  // namespace kesto::scenes
