#pragma once

#include <optional>
#include <random>
#include <vector>

#include "engine/media/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Vec2.h"

namespace kesto::engine {

// A short burst of sprites (or squares of the effect's colour) that fly out from a point, fall a
// little and fade out. Stepped in Update on scaled time. Never a raycast target. The spread is
// random but the same for every run: each effect has its own seeded generator.
class ParticleEffect : public Graphic {
public:
    ParticleEffect();

    std::optional<Sprite> sprite;
    int count = 16;
    float lifetimeSeconds = 0.8f;
    float minSpeed = 120, maxSpeed = 320;  // pixels per second
    float gravity = 400;                   // pixels per second squared, downwards
    float size = 16;                       // pixels

    // Starts a burst at a point in window pixels, replacing one still flying.
    void Play(Vec2 position);
    void Stop();
    bool IsPlaying() const { return !particles.empty(); }
    std::size_t LiveParticles() const { return particles.size(); }

    void Update() override;
    void Draw(Renderer& renderer, const Rect& rect, float alpha, Vec2 scale) override;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
    };

    std::vector<Particle> particles;
    std::mt19937 random{20240601};
};

}  // namespace kesto::engine
