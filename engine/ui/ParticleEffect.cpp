/*
 * Keeps one burst of particles in a vector: Play refills it, Update moves and ages the entries and
 * drops the expired ones, and Draw paints what is left. Positions are window pixels, so Draw
 * ignores the rectangle and scale it is given.
 */
#include "engine/ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace kesto::engine {

ParticleEffect::ParticleEffect() { raycastTarget = false; }

void ParticleEffect::Play(Vec2 position) {
    particles.clear();
    std::uniform_real_distribution<float> angle(0, 2 * std::numbers::pi_v<float>);
    // The upper bound is raised to at least minSpeed, because the distribution requires its bounds
    // in order.
    std::uniform_real_distribution<float> speed(minSpeed, std::max(minSpeed, maxSpeed));
    for (int i = 0; i < count; ++i) {
        const float a = angle(random);
        const float s = speed(random);
        particles.push_back({position, {std::cos(a) * s, std::sin(a) * s}, 0});
    }
}

void ParticleEffect::Stop() { particles.clear(); }

void ParticleEffect::Update() {
    const float dt = static_cast<float>(Time::DeltaTime());
    for (auto& particle : particles) {
        particle.age += dt;
        particle.velocity.y += gravity * dt;
        particle.position.x += particle.velocity.x * dt;
        particle.position.y += particle.velocity.y * dt;
    }
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetimeSeconds; });
}

void ParticleEffect::Draw(Renderer& renderer, const Rect&, float alpha, Vec2) {
    for (const auto& particle : particles) {
        // At 0.2 s of a 0.8 s lifetime the fade is 0.75. A lifetime of zero gives 0 instead of a
        // division by zero.
        const float fade = lifetimeSeconds > 0 ? 1 - particle.age / lifetimeSeconds : 0;
        const Color tint = DrawColor(alpha * std::clamp(fade, 0.0f, 1.0f));
        const Rect area{particle.position.x - size / 2, particle.position.y - size / 2, size, size};
        if (sprite && sprite->Valid()) renderer.DrawSprite(*sprite, area, tint);
        else renderer.FillRect(area, tint);
    }
}

}  // namespace kesto::engine
