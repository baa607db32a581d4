#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace kesto::engine {

// Whether a search through the children also looks at inactive objects.
enum class Inactive { Skip, Include };

struct Transform {
    Vec3 position;
    Vec3 scale{1, 1, 1};
};

// A named node of a scene: its own active flag, a parent, children and components. It is active
// in the hierarchy when its own flag and every parent's are on. Destruction is marked at once
// (lookups skip the object) and carried out at the end of the frame.
class GameObject {
public:
    // A new object under `parent`, or a root of the scene being built or shown.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // The object (a root, or moved to the root) survives scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return objectName; }
    void SetName(std::string name) { objectName = std::move(name); }
    GameObject* parent() const { return parentObject; }
    std::vector<GameObject*> Children() const;
    // Moves the object under another parent (nullptr: the root), keeping its components.
    void SetParent(GameObject* newParent);
    int SceneId() const { return sceneId; }
    bool IsKeptAcrossLoads() const { return keptAcrossLoads; }

    void SetActive(bool active);
    bool activeSelf() const { return ownActive; }
    bool activeInHierarchy() const { return activeInTree; }
    bool IsMarkedForDestroy() const { return markedForDestroy; }

    // A path of child names below this object, "A/B/Item[2]" where [i] picks the i-th (from 0)
    // child of that name. Skips objects marked for destruction.
    GameObject* Find(std::string_view path) const;
    // The full path from the scene root, "Canvas/Catalogue/Item[2]".
    std::string Path() const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        raw->phasesWithWork = Component::PhasesWithWork<T>();
        Attach(std::move(component));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& component : components) {
            if (component->markedForDestroy) continue;
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const {
        std::vector<T*> found;
        CollectInChildren(found, inactive);
        return found;
    }

    template <typename T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
        auto all = GetComponentsInChildren<T>(inactive);
        return all.empty() ? nullptr : all.front();
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    Transform transform;

private:
    friend class World;
    GameObject(std::string name, int scene);

    void Attach(std::unique_ptr<Component> component);
    // Brings the cached activeInHierarchy of this object and its children up to date, and the
    // world's phase lists with it.
    void RefreshActiveInHierarchy();

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, Inactive inactive) const {
        if (markedForDestroy || (inactive == Inactive::Skip && !activeInHierarchy())) return;
        for (auto& component : components) {
            if (component->markedForDestroy) continue;
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        }
        for (auto& child : children) child->CollectInChildren(found, inactive);
    }

    std::string objectName;
    GameObject* parentObject = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    int sceneId = 0;
    bool ownActive = true;
    // Own flag and every parent's, kept up to date on activation and reparenting: the frame and
    // the lookups ask it often.
    bool activeInTree = true;
    bool keptAcrossLoads = false;
    bool markedForDestroy = false;
};

}  // namespace kesto::engine
