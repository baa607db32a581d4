#pragma once

namespace kesto::engine {

class Renderer;

// Draws every enabled root canvas, bottom first, each widget clipped by the masks above it.
// The caller begins and ends the frame on the renderer.
class UiRenderer {
public:
    static void Draw(Renderer& renderer);
};

}  // namespace kesto::engine
