#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Alive.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace kesto {

// The base of a component class with exactly one live instance, kept across scene loads. A
// second component of the same class removes itself when it is created.
template <typename T>
class MBSingleton : public engine::Component {
public:
    // The live instance; made on a new object named after the class ("Master") when there is
    // none.
    static T* instance() {
        if (T* live = _instance.Get()) return live;
        T* created = engine::GameObject::Create(TypeName())->AddComponent<T>();
        // While a scene is being built the creation hook waits for the scene to be complete; the
        // new component is the instance from now on all the same.
        if (!_instance) _instance.Set(created);
        return created;
    }

    // The creation hook.
    void Awake() override {
        T* live = _instance.Get();
        if (live && live != this) {
            // Only the component goes: the object may carry other things of its scene.
            engine::GameObject::Destroy(this);
            return;
        }
        _instance.Set(static_cast<T*>(this));
        engine::GameObject::DontDestroyOnLoad(gameObject());
    }

private:
    // The class name without its namespaces: "kesto::Master" gives "Master".
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        const auto colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }

    inline static engine::Alive<T> _instance;
};

}  // namespace kesto
