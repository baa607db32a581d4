#include "engine/render/EventTranslator.h"

#include <SDL.h>

namespace kesto::engine {

namespace {
std::optional<Key> KeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

bool AltHeld(const SDL_Event& event) { return (event.key.keysym.mod & KMOD_ALT) != 0; }

// The window's own shortcuts, which are not keys of the app: F11 and Alt+Enter switch
// fullscreen, Alt+F4 asks to close the window (the window system does that on most desktops
// too, as a close request; on one without a window manager nobody else would).
std::optional<InputEventKind> WindowShortcut(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return std::nullopt;
    const SDL_Keycode code = event.key.keysym.sym;
    if (code == SDLK_F11 || (AltHeld(event) && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
        return InputEventKind::ToggleFullscreen;
    }
    if (code == SDLK_F4 && AltHeld(event)) return InputEventKind::CloseRequested;
    return std::nullopt;
}

InputEvent Pointer(InputEventKind kind, int x, int y) {
    InputEvent event{.kind = kind};
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    return event;
}
}  // namespace

std::optional<InputEvent> EventTranslator::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (const auto shortcut = WindowShortcut(event)) return InputEvent{.kind = *shortcut};
            const auto key = KeyOf(event.key.keysym.sym);
            if (!key) return std::nullopt;
            InputEvent result{.kind = event.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp,
                              .key = *key};
            result.repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
            return result;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button stands for the finger; the others have no meaning on a phone.
            if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            return Pointer(event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp,
                           event.button.x, event.button.y);
        case SDL_MOUSEMOTION: return Pointer(InputEventKind::PointerMove, event.motion.x, event.motion.y);
        case SDL_MOUSEWHEEL: {
            InputEvent result = Pointer(InputEventKind::Wheel, event.wheel.mouseX, event.wheel.mouseY);
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            result.wheel = flip * (event.wheel.preciseX - event.wheel.preciseY);
            if (result.wheel == 0.0f) return std::nullopt;
            return result;
        }
        case SDL_TEXTINPUT: {
            InputEvent result{.kind = InputEventKind::TextInput};
            result.text = event.text.text;
            return result;
        }
        case SDL_QUIT: return InputEvent{.kind = InputEventKind::Quit};
        case SDL_WINDOWEVENT: break;
        default: return std::nullopt;
    }

    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            InputEvent result{.kind = InputEventKind::Resized};
            result.size = {event.window.data1, event.window.data2};
            return result;
        }
        case SDL_WINDOWEVENT_EXPOSED: return InputEvent{.kind = InputEventKind::Exposed};
        case SDL_WINDOWEVENT_CLOSE: return InputEvent{.kind = InputEventKind::CloseRequested};
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Some window managers hide (unmap) a minimised window, some only mark it.
            if (minimized_) return std::nullopt;
            minimized_ = true;
            return InputEvent{.kind = InputEventKind::Minimized};
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // SDL also reports "restored" when a maximised window goes back to its size; only
            // the way back from the background matters here.
            if (!minimized_) return std::nullopt;
            minimized_ = false;
            return InputEvent{.kind = InputEventKind::Restored};
        default: return std::nullopt;
    }
}

}  // namespace kesto::engine
