/*
 * Draws the current widgets into an off-screen software renderer and writes the picture as a PNG.
 * Save needs a folder, calls Capture for the pixels and then writes the file; Capture can also be
 * used alone, without a folder. The folder, fonts and renderer live in one shared state. Release
 * drops the renderer and fonts but keeps the folder, and a later capture makes them again.
 */
#include "engine/ui/UiScreenshot.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiRenderer.h"

namespace kesto::engine {

namespace {
struct ScreenshotState {
    std::filesystem::path directory;
    // Kept between pictures: opening the fonts costs more than drawing a frame.
    std::shared_ptr<Fonts> fonts;
    std::unique_ptr<Renderer> renderer;
};

ScreenshotState& ScreenshotSettings() {
    static ScreenshotState state;
    return state;
}

Renderer* RendererOfScreenSize() {
    auto& s = ScreenshotSettings();
    const PixelSize size{Application::ScreenWidth(), Application::ScreenHeight()};
    // Reused only while the screen size stays the same; after a resize a new renderer is made with
    // the fonts already open.
    if (s.renderer && s.renderer->OutputSize() == size) return s.renderer.get();
    if (!s.fonts) s.fonts = std::make_shared<Fonts>();
    s.renderer = Renderer::CreateSoftware(size, s.fonts);
    // Null when no software renderer could be made, which Capture turns into a Failure.
    return s.renderer.get();
}
}  // namespace

Result<Texture> UiScreenshot::Capture() {
    Renderer* renderer = RendererOfScreenSize();
    if (!renderer) return Failure{"Screenshot: no software renderer"};
    renderer->BeginFrame(Color::Black());
    UiRenderer::Draw(*renderer);
    renderer->EndFrame();
    return renderer->ReadPixels();
}

void UiScreenshot::SetDirectory(std::filesystem::path directory) {
    ScreenshotSettings().directory = std::move(directory);
}
const std::filesystem::path& UiScreenshot::Directory() { return ScreenshotSettings().directory; }

Result<> UiScreenshot::Save(const std::string& name) {
    if (ScreenshotSettings().directory.empty()) {
        return Failure{"Screenshot '" + name + "' not written: no screenshot folder was given"};
    }
    auto picture = Capture();
    if (!picture) return Failure{picture.Error()};
    std::error_code error;
    // The overload with an error code reports a failure without throwing; whether the picture was
    // written is decided by the result of SavePng.
    std::filesystem::create_directories(ScreenshotSettings().directory, error);
    const auto file = ScreenshotSettings().directory / (name + ".png");
    if (auto saved = Screenshot::SavePng(*picture, file); !saved) return saved;
    Log::Info("Screenshot written: " + file.string());
    return {};
}

void UiScreenshot::Release() {
    ScreenshotSettings().renderer.reset();
    ScreenshotSettings().fonts.reset();
}

}  // namespace kesto::engine
