#pragma once

#include <functional>
#include <string>

namespace kesto::engine {

class GameObject;

// Templates: named builder functions that create an object tree under a parent. Copying a
// template calls its builder; its components wake once the whole tree exists.
class Prefabs {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;

    static void Register(const std::string& path, Builder builder);
    static bool Exists(const std::string& path);
    // The root of the new copy, or nullptr (with a log line) when no template has that path.
    static GameObject* Instantiate(const std::string& path, GameObject* parent);
};

}  // namespace kesto::engine
