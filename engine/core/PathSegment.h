#pragma once

#include <string>
#include <string_view>

namespace kesto::engine {

// One step of an object path: "Item[2]" is the third child named "Item", "Canvas" the first
// child named "Canvas". A malformed index ("Item[x]") matches nothing.
struct PathSegment {
    std::string name;
    int index = 0;

    static PathSegment Parse(std::string_view segment);
};

}  // namespace kesto::engine
