#include "engine/render/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Display.h"

namespace kesto::engine {

namespace {
// The best renderer the machine has, from accelerated with vsync down to software.
SDL_Renderer* CreateBestRenderer(SDL_Window* window) {
    constexpr Uint32 ATTEMPTS[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED,
                                   SDL_RENDERER_SOFTWARE};
    for (const Uint32 flags : ATTEMPTS) {
        if (SDL_Renderer* target = SDL_CreateRenderer(window, -1, flags)) {
            SDL_RendererInfo info;
            if (SDL_GetRendererInfo(target, &info) == 0) {
                Log::Info(std::string("Window renderer: ") + info.name +
                          ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " without vsync"));
            }
            return target;
        }
        Log::Info(std::string("Window renderer not available: ") + SDL_GetError());
    }
    return nullptr;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, PixelSize size, std::shared_ptr<Fonts> fonts) {
    if (!Display::CanOpen()) {
        Log::Error("Window: no display to open a window on");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: video could not start: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("Window could not be made: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* target = CreateBestRenderer(window);
    if (!target) {
        Log::Error(std::string("Window: no renderer at all: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window, target, std::move(fonts)));
}

Window::Window(SDL_Window* window, SDL_Renderer* target, std::shared_ptr<Fonts> fonts)
    : window_(window), target_(target), renderer_(std::make_unique<Renderer>(target, std::move(fonts))) {}

Window::~Window() {
    // The renderer's uploads belong to the SDL renderer and go first.
    renderer_.reset();
    SDL_DestroyRenderer(target_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<InputEvent> Window::PollEvents() {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (auto translated = translator_.Translate(event)) events.push_back(std::move(*translated));
    }
    return events;
}

void Window::Minimize() { SDL_MinimizeWindow(window_); }

void Window::AllowScreenSaver(bool allowed) {
    if (allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

PixelSize Window::Size() const {
    PixelSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

}  // namespace kesto::engine
