// Draws a sample frame with the software renderer and writes it as a PNG: a quick way to look
// at text, filled images and tints without a window. Usage: render-sample OUT.png [WIDTH HEIGHT]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

using namespace kesto::engine;

namespace {
// A white disc with a soft edge: the kind of picture the UI tints (buttons, rings, badges).
TexturePtr SoftDisc(int diameter) {
    auto disc = std::make_shared<Texture>(diameter, diameter);
    const float radius = diameter / 2.0f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            // Samples at the pixel's centre, hence the 0.5. In the 128-pixel disc, pixel (0, 64)
            // lies about 63.502 from the middle of radius 64, so coverage is 0.498 and alpha
            // truncates to 126; one pixel further in, it is a full 255.
            const float distance = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
            const float coverage = std::clamp(radius - distance, 0.0f, 1.0f);
            std::uint8_t* pixel = disc->Pixel(x, y);
            // The shape lives in alpha alone; the colour stays white so that the tint given at
            // draw time decides it.
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<std::uint8_t>(coverage * 255.0f);
        }
    }
    return disc;
}

// A ring: a disc with its middle cut out.
TexturePtr Ring(int diameter, float thickness) {
    auto ring = SoftDisc(diameter);
    const float radius = diameter / 2.0f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const float distance = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
            // Coverage of the hole, with the same one-pixel ramp as the outer edge. Ring(256, 28)
            // has a hole of radius 100: at distance 99 or less this is 1, at 100 or more it is 0.
            const float inside = std::clamp(radius - thickness - distance, 0.0f, 1.0f);
            std::uint8_t* pixel = ring->Pixel(x, y);
            // Scales the existing alpha rather than replacing it, which keeps the soft outer edge
            // made by SoftDisc.
            pixel[3] = static_cast<std::uint8_t>(pixel[3] * (1.0f - inside));
        }
    }
    return ring;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    // Width and height come as a pair; a lone width was turned away above.
    const PixelSize size = argc == 4 ? PixelSize{std::atoi(argv[2]), std::atoi(argv[3])} : PixelSize{1280, 720};
    auto renderer = Renderer::CreateSoftware(size);
    if (!renderer) return 1;

    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    // Colours here are dereferenced unchecked, so each literal must be one that Color::Parse
    // accepts.
    renderer->BeginFrame(*Color::Parse("#FFF4D6"));

    // Sizes follow the frame height and truncate: at 720 the title is 80 pixels, the body 30 and
    // the percentage 51.
    TextStyle title{.pixelSize = static_cast<int>(h / 9),
                    .weight = FontWeight::Bold,
                    .color = *Color::Parse("#3A2E8C"),
                    .horizontal = HorizontalAlign::Center,
                    .vertical = VerticalAlign::Top};
    renderer->DrawText("Twinkle, Twinkle, Little Star", {0, h * 0.05f, w, h * 0.2f}, title);

    TextStyle body{
        .pixelSize = static_cast<int>(h / 24), .color = *Color::Parse("#333333"), .horizontal = HorizontalAlign::Left};
    renderer->DrawText("How I wonder what you are! Up above the world so high, like a diamond in the sky.",
                       {w * 0.05f, h * 0.3f, w * 0.4f, h * 0.3f}, body);

    const TexturePtr ring = Ring(256, 28);
    // Both sides derive from the height, so the ring stays round at any aspect ratio; at 1280x720
    // it is 288 by 288.
    const Rect ringArea{w * 0.55f, h * 0.3f, h * 0.4f, h * 0.4f};
    // The faint full ring is the track, so it has to go down before the coloured 70% arc.
    renderer->DrawSprite(Sprite::Whole(ring), ringArea, Color{0, 0, 0, 0.1f});
    renderer->DrawFilledSprite(Sprite::Whole(ring), ringArea, FillMethod::Radial360, 0.7f, *Color::Parse("#FF7A00"));
    TextStyle percent{.pixelSize = static_cast<int>(h / 14),
                      .weight = FontWeight::Bold,
                      .color = *Color::Parse("#FF7A00"),
                      .horizontal = HorizontalAlign::Center,
                      .vertical = VerticalAlign::Middle};
    renderer->DrawText("70%", ringArea, percent);

    const TexturePtr disc = SoftDisc(128);
    const float discSize = h * 0.18f;
    const char* tints[] = {"#E53935", "#43A047", "#1E88E5CC", "#FDD83580"};
    for (int i = 0; i < 4; ++i) {
        // Each disc starts 0.8 of its size after the previous one, so neighbours overlap by a
        // fifth and show how translucent tints blend.
        renderer->DrawSprite(Sprite::Whole(disc), {w * 0.05f + i * discSize * 0.8f, h * 0.68f, discSize, discSize},
                             *Color::Parse(tints[i]));
    }

    const Rect bar{w * 0.55f, h * 0.8f, w * 0.38f, h * 0.05f};
    renderer->FillRect(bar, *Color::Parse("#00000022"));
    const auto white = std::make_shared<Texture>(4, 4);
    // Fills alpha as well as colour, giving an opaque white source for the tint.
    std::fill(white->pixels.begin(), white->pixels.end(), std::uint8_t{255});
    renderer->DrawFilledSprite(Sprite::Whole(white), bar, FillMethod::Horizontal, 0.4f, *Color::Parse("#1E88E5"));
    renderer->EndFrame();

    // Pixels are read once EndFrame has closed the frame.
    const auto frame = renderer->ReadPixels();
    if (!frame) {
        std::cerr << "render-sample: " << frame.Error() << "\n";
        return 1;
    }
    if (auto saved = Screenshot::SavePng(*frame, argv[1]); !saved) {
        std::cerr << "render-sample: " << saved.Error() << "\n";
        return 1;
    }
    return 0;
}
