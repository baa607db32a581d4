/*
 * Three floats that start at zero and compare exactly, without tolerance.
 */
#pragma once

namespace kesto::engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

}  // namespace kesto::engine
