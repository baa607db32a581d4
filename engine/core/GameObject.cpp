/*
 * Maintains the object tree and the cached active state of its nodes. A parent owns its children
 * through unique_ptr, while roots are handed to and from World. SetActive and SetParent share one
 * sequence: note the old effective state, make the change, refresh the cache down the subtree,
 * then tell World only if the effective state of this object flipped.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/PathSegment.h"
#include "engine/core/World.h"

namespace kesto::engine {

GameObject::GameObject(std::string name, int scene) : objectName(std::move(name)), sceneId(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return World::CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) {
    // Null and an object already marked are ignored, so repeated calls mark it once.
    if (object && !object->markedForDestroy) World::MarkForDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (component && !component->markedForDestroy) World::MarkForDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Detaching comes first because the flag and the kept scene id belong to a root; SetParent
    // with a new parent overwrites both.
    if (object->parent()) object->SetParent(nullptr);
    object->keptAcrossLoads = true;
    object->sceneId = World::KEPT_SCENE_ID;
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> list;
    list.reserve(children.size());
    for (auto& child : children) list.push_back(child.get());
    return list;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parentObject) return;
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    if (parentObject) {
        auto& siblings = parentObject->children;
        auto found = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
        // Ownership moves into self before the erase, which then removes only an empty pointer;
        // erasing first would delete this object in the middle of the call.
        self = std::move(*found);
        siblings.erase(found);
    } else {
        self = World::DetachRoot(this);
    }
    parentObject = newParent;
    if (newParent) {
        sceneId = newParent->sceneId;
        keptAcrossLoads = false;
        newParent->children.push_back(std::move(self));
    } else {
        World::MoveToRoot(std::move(self));
    }
    // The cache must be current before World is told, since activeInHierarchy reads it.
    RefreshActiveInHierarchy();
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) World::OnDeactivated(this);
    if (!wasActive && nowActive) World::OnActivated(this);
}

void GameObject::SetActive(bool active) {
    if (active == ownActive) return;
    const bool wasActive = activeInHierarchy();
    ownActive = active;
    RefreshActiveInHierarchy();
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) World::OnDeactivated(this);
    if (!wasActive && nowActive) World::OnActivated(this);
}

void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached value, not the whole chain, so a parent has to be refreshed before
    // its children; the recursion below runs in that order.
    const bool now = ownActive && (!parentObject || parentObject->activeInTree);
    // Children depend on this object only through activeInTree, so when it is unchanged the
    // subtree needs no visit. Switching off a child of an inactive parent stops here.
    if (now == activeInTree) return;
    activeInTree = now;
    for (auto& component : components) World::RefreshPhaseLists(*component);
    for (auto& child : children) child->RefreshActiveInHierarchy();
}

// An empty path returns this object. Inactive children are found too.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const PathSegment segment = PathSegment::Parse(path.substr(0, slash));
        int index = segment.index;
        const GameObject* next = nullptr;
        for (auto& child : current->children) {
            if (child->markedForDestroy || child->objectName != segment.name) continue;
            // Counts down over matching names: with index 2, the first two matches leave 1 and
            // then 0, and the third is taken. Children marked for destruction do not use up an
            // index.
            if (index-- == 0) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string path = objectName;
    for (const GameObject* p = parentObject; p; p = p->parentObject) path = p->objectName + "/" + path;
    return path;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    raw->life->component = raw;
    components.push_back(std::move(component));
    // Comes last, so the component already has its owner and its place in the list when World
    // learns of it.
    World::OnComponentAdded(raw);
}

}  // namespace kesto::engine
