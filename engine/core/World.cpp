/*
 * Owns the root objects and keeps a flat list of components in creation order, beside one list per
 * frame phase. Components wake as soon as they are added or activated, or when the outermost
 * ActivationBatch ends. Destruction takes two steps: MarkForDestroy stops routines and queues the
 * target, and DestroyMarked later runs the hooks and frees the memory. Changes to a component's
 * state must be followed by RefreshPhaseLists, which keeps the phase lists in step.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/PathSegment.h"
#include "engine/core/PhaseList.h"
#include "engine/core/SceneManager.h"

namespace kesto::engine {

namespace {

struct WorldState {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Component*> components;  // creation order
    PhaseList phaseLists[Component::FRAME_PHASE_COUNT];
    // Starts at 1 because RefreshPhaseLists takes an order of 0 to mean that the component is not
    // counted yet.
    std::uint64_t nextCreationOrder = 1;
    std::vector<GameObject*> objectsToDestroy;
    std::vector<Component*> componentsToDestroy;
    // Raw pointers read when the outermost batch ends, so a queued object must not be freed before
    // then. The same object may be queued several times; the flags checked in Wake keep its hooks
    // from repeating.
    std::vector<GameObject*> pendingActivations;
    int batchDepth = 0;
    int currentScene = 1;
};

WorldState& WorldContents() {
    static WorldState state;
    return state;
}

GameObject* FindAmong(const std::vector<GameObject*>& candidates, std::string_view text) {
    const PathSegment segment = PathSegment::Parse(text);
    int index = segment.index;
    for (auto* candidate : candidates) {
        if (candidate->IsMarkedForDestroy() || candidate->name() != segment.name) continue;
        // Only unmarked objects of the right name use up the index. With index 1, the first match
        // lowers it to 0 and the second is returned.
        if (index-- == 0) return candidate;
    }
    return nullptr;
}

}  // namespace

void World::StopRoutinesOf(Component& component) { component.StopAllRoutines(); }

// Awake runs once in a component's life, even if the component is disabled, while OnEnable may run
// again after each Sleep. Each flag is set before its hook, so that a nested call does not run the
// hook twice.
void World::Wake(Component& component) {
    if (component.markedForDestroy) return;
    if (!component.awoken) {
        component.awoken = true;
        component.Awake();
    }
    // The state is read afresh here because Awake may have disabled or destroyed the component, or
    // deactivated its object.
    if (component.enabled() && !component.onEnableCalled && !component.markedForDestroy &&
        component.gameObject()->activeInHierarchy()) {
        component.onEnableCalled = true;
        component.OnEnable();
    }
}

// OnDisable runs only to balance an earlier OnEnable, but routines are stopped in either case.
void World::Sleep(Component& component) {
    if (component.onEnableCalled) {
        component.onEnableCalled = false;
        component.OnDisable();
    }
    StopRoutinesOf(component);
}

// Wakes the components of an active object and of its active children, depth first.
void World::WakeTree(GameObject* object) {
    if (object->IsMarkedForDestroy() || !object->activeInHierarchy()) return;
    // Walks a copy, because Awake may add components and so change the object's own list. Those
    // additions go through OnComponentAdded and are woken or queued there.
    std::vector<Component*> components;
    for (auto& c : object->Components()) components.push_back(c.get());
    for (auto* component : components) Wake(*component);
    for (auto* child : object->Children()) WakeTree(child);
}

// Does not test the object itself, since OnDeactivated calls this for an object that is already
// off. Children switched off on their own are skipped with their subtrees.
void World::SleepTree(GameObject* object) {
    for (auto& c : object->Components()) Sleep(*c);
    for (auto* child : object->Children()) {
        if (child->activeSelf()) SleepTree(child);
    }
}

// Lists parents before their children and includes inactive objects, which also need tearing down.
void World::CollectComponents(GameObject* object, std::vector<Component*>& out) {
    for (auto& c : object->Components()) out.push_back(c.get());
    for (auto* child : object->Children()) CollectComponents(child, out);
}

// Runs the destruction hooks of a whole tree and forgets its components.
void World::TearDown(GameObject* object) {
    if (object->activeInHierarchy()) SleepTree(object);
    std::vector<Component*> components;
    CollectComponents(object, components);
    // The whole tree is ended and taken off the phase lists before the first OnDestroy runs. End
    // precedes RefreshPhaseLists because that reads Life()->Alive().
    for (auto* component : components) {
        component->Life()->End();
        StopRoutinesOf(*component);
        RefreshPhaseLists(*component);
    }
    for (auto* component : components) {
        // A component that never woke gets no OnDestroy.
        if (component->awoken) component->OnDestroy();
    }
    // The set lets a single pass over the world's list drop the whole tree.
    std::set<Component*> gone(components.begin(), components.end());
    std::erase_if(WorldContents().components, [&](Component* c) { return gone.count(c) != 0; });
}

void World::Free(GameObject* object) {
    auto& s = WorldContents();
    // A child is first made a root, because erasing the entry in `roots` is what deletes the
    // object.
    if (object->parent()) {
        object->SetParent(nullptr);
    }
    auto found = std::find_if(s.roots.begin(), s.roots.end(), [&](auto& r) { return r.get() == object; });
    if (found != s.roots.end()) s.roots.erase(found);
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), WorldContents().currentScene));
    GameObject* raw = object.get();
    // Every object begins as a root, so the world owns it before SetParent moves it.
    MoveToRoot(std::move(object));
    if (parent) raw->SetParent(parent);
    return raw;
}

std::vector<GameObject*> World::Roots() {
    std::vector<GameObject*> roots;
    for (auto& root : WorldContents().roots) roots.push_back(root.get());
    return roots;
}

int World::CurrentSceneId() { return WorldContents().currentScene; }
void World::SetCurrentSceneId(int sceneId) { WorldContents().currentScene = sceneId; }

void World::OnComponentAdded(Component* component) {
    component->creationOrder = WorldContents().nextCreationOrder++;
    WorldContents().components.push_back(component);
    // Needs the creation order assigned above, or the refresh would return without listing the
    // component.
    RefreshPhaseLists(*component);
    // Nothing wakes under an inactive object; OnActivated does it later.
    if (!component->gameObject()->activeInHierarchy()) return;
    if (WorldContents().batchDepth > 0) WorldContents().pendingActivations.push_back(component->gameObject());
    else Wake(*component);
}

void World::OnActivated(GameObject* object) {
    if (WorldContents().batchDepth > 0) WorldContents().pendingActivations.push_back(object);
    else WakeTree(object);
}

void World::OnDeactivated(GameObject* object) { SleepTree(object); }

void World::MarkForDestroy(GameObject* object) {
    // Listed once, and not when an ancestor is listed already: freeing the ancestor's tree frees
    // this object too, and a second entry would then be read after it was freed.
    bool listed = false;
    // Starts at the object itself, so it must run before the mark is set below; otherwise every
    // object would seem listed and none would be queued.
    for (auto* p = object; p && !listed; p = p->parent()) listed = p->markedForDestroy;
    std::vector<Component*> components;
    CollectComponents(object, components);
    for (auto* component : components) StopRoutinesOf(*component);
    object->markedForDestroy = true;
    for (auto& component : object->Components()) RefreshPhaseLists(*component);
    if (!listed) WorldContents().objectsToDestroy.push_back(object);
}

void World::MarkForDestroy(Component* component) {
    component->markedForDestroy = true;
    StopRoutinesOf(*component);
    RefreshPhaseLists(*component);
    WorldContents().componentsToDestroy.push_back(component);
}

void World::DestroyMarked() {
    auto& s = WorldContents();
    // Repeats because OnDisable and OnDestroy may mark more. Each queue is swapped out first, so
    // that such additions go into a fresh list and not the one being walked.
    while (!s.objectsToDestroy.empty() || !s.componentsToDestroy.empty()) {
        std::vector<Component*> components;
        components.swap(s.componentsToDestroy);
        // Components go before objects, while the owners of this batch are still there to be read.
        for (auto* component : components) {
            GameObject* owner = component->gameObject();
            Sleep(*component);
            component->Life()->End();
            RefreshPhaseLists(*component);
            if (component->awoken) component->OnDestroy();
            std::erase(s.components, component);
            // Comes last, because erasing the owner's entry deletes the component.
            std::erase_if(owner->components, [&](auto& c) { return c.get() == component; });
        }
        std::vector<GameObject*> objects;
        objects.swap(s.objectsToDestroy);
        // An object may be listed twice, or under a parent listed too: free each tree once.
        std::set<GameObject*> freed;
        for (auto* object : objects) {
            bool underFreed = false;
            for (auto* p = object; p; p = p->parent()) underFreed = underFreed || freed.count(p);
            if (underFreed) continue;
            // The hooks run while the tree is still whole; only then is it freed.
            TearDown(object);
            freed.insert(object);
            Free(object);
        }
    }
}

void World::DestroyUnkeptRoots() {
    for (auto* root : Roots()) {
        if (!root->IsKeptAcrossLoads()) MarkForDestroy(root);
    }
    // Also carries out whatever was marked earlier, including parts of kept objects.
    DestroyMarked();
}

void World::MoveToRoot(std::unique_ptr<GameObject> object) { WorldContents().roots.push_back(std::move(object)); }

// Hands ownership to the caller and returns nullptr if the object is not a root.
std::unique_ptr<GameObject> World::DetachRoot(GameObject* object) {
    auto& roots = WorldContents().roots;
    auto found = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == object; });
    if (found == roots.end()) return nullptr;
    auto detached = std::move(*found);
    roots.erase(found);
    return detached;
}

void World::VisitPhase(Component::FramePhase phase, void (*visit)(Component&)) {
    auto& s = WorldContents();
    // The second argument is the order the next component will get, so one added during the visit
    // can be told apart: if it is 8, newcomers have 8 or more.
    s.phaseLists[static_cast<int>(phase)].Visit(visit, s.nextCreationOrder);
}

void World::RefreshPhaseLists(Component& component) {
    // Until the world has counted it (an object being attached), a component is on no list.
    if (component.creationOrder == 0) return;
    const bool active = component.Life()->Alive() && component.IsActiveAndEnabled();
    for (int index = 0; index < Component::FRAME_PHASE_COUNT; ++index) {
        const auto phase = static_cast<Component::FramePhase>(index);
        const std::uint8_t bit = Component::PhaseBit(phase);
        // Start is wanted only until the component has started. Once it has, a refresh takes it
        // off that list and leaves its Update entry, for example, alone.
        const bool wanted = active && (component.phasesWithWork & bit) != 0 &&
                            (phase != Component::FramePhase::Start || !component.started);
        const bool listed = (component.listedInPhases & bit) != 0;
        if (wanted == listed) continue;
        auto& list = WorldContents().phaseLists[index];
        if (wanted) list.Insert(&component, component.creationOrder);
        else list.Remove(&component, component.creationOrder);
        // Reached only when the bit and the wanted state differ, so flipping it makes them agree.
        component.listedInPhases ^= bit;
    }
}

void World::ForEachComponent(const std::function<void(Component&)>& visit) {
    // The copy lets `visit` add components, which are not visited in this pass. It must not call
    // DestroyMarked, which could free components still ahead. The test below reads the component's
    // own mark, not its object's.
    auto snapshot = WorldContents().components;
    for (auto* component : snapshot) {
        if (!component->markedForDestroy) visit(*component);
    }
}

// With the scene "Menu" active, "Menu/Canvas/Button[1]" loses its first part, "Canvas" is looked
// up among the roots, and "Button[1]" goes to that root's Find. A lone "Menu" without a slash is
// taken as a root's name.
GameObject* World::FindByPath(std::string_view path) {
    std::vector<GameObject*> candidates = Roots();
    std::string_view rest = path;
    auto slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    // A leading scene name narrows the search to that scene's roots.
    if (SceneManager::ActiveScene().name == first && slash != std::string_view::npos) {
        rest = rest.substr(slash + 1);
        slash = rest.find('/');
        first = rest.substr(0, slash);
    }
    GameObject* root = FindAmong(candidates, first);
    if (!root || slash == std::string_view::npos) return root && root->activeInHierarchy() ? root : nullptr;
    GameObject* found = root->Find(rest.substr(slash + 1));
    return found && found->activeInHierarchy() ? found : nullptr;
}

void World::Reset() {
    auto& s = WorldContents();
    for (auto* root : Roots()) MarkForDestroy(root);
    DestroyMarked();
    // Cleared after the destruction, since entries may point to objects just freed.
    s.pendingActivations.clear();
    s.batchDepth = 0;
    s.currentScene = 1;
}

World::ActivationBatch::ActivationBatch() { ++WorldContents().batchDepth; }

World::ActivationBatch::~ActivationBatch() {
    auto& s = WorldContents();
    // With two nested batches the inner one lowers the depth from 2 to 1 and returns; the outer
    // one reaches 0 and wakes everything.
    if (--s.batchDepth > 0) return;
    std::vector<GameObject*> pending;
    pending.swap(s.pendingActivations);
    // The depth is already 0, so objects created by these hooks wake at once. WakeTree skips those
    // that were deactivated or marked since they were queued.
    for (auto* object : pending) WakeTree(object);
}

}  // namespace kesto::engine
