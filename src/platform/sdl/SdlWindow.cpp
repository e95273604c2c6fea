/*
 * Owns an SDL window with an OpenGL context and turns SDL's event queue into the platform's own
 * events. create() must come first: until it has started the video system, polling and key queries
 * answer false. After that pollEvent() passes raw events through translate(), which keeps the
 * held-button mask in buttons_ and maps mouse points with toBackBuffer(). The size asked for at
 * creation stays in clientWidth_ and clientHeight_, as the windowed size to return to and the
 * fallback while no window exists.
 */
#include "platform/sdl/SdlWindow.h"

#include <cstdio>

#include "platform/IconFile.h"
#include "platform/Letterbox.h"
#include "platform/keys.h"
#include "platform/sdl/SdlKeys.h"

namespace plat {

// Teardown runs in reverse of create(), since the context needs its window and both need the video
// subsystem. Each step is guarded because create() can stop part-way.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::create(const WindowDesc& desc) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("Could not start the video system: %s\n", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    clientWidth_ = desc.clientWidth;
    clientHeight_ = desc.clientHeight;

    // SDL reads these attributes while creating the window and the context, so they must be set
    // before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               desc.clientWidth, desc.clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) {
        std::printf("Could not create the window: %s\n", SDL_GetError());
        return false;
    }
    if (auto icon = loadIconFile(desc.iconPath, 32); icon && !icon->rgba.empty()) {
        // The surface borrows the icon's pixels, so icon has to outlive it; the window takes its
        // own copy, which is why the surface can be freed at once. The pitch is in bytes: a
        // 32-pixel RGBA row takes 128.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon->rgba.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
    }
    // The device is made later; without a context it reports the failure.
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);  // no wait for the vertical retrace
    } else {
        std::printf("Could not create an OpenGL 3.3 core context: %s\n", SDL_GetError());
    }
    SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void SdlWindow::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::setFullscreen(bool on) {
    fullscreen_ = on;
    if (!window_) return;
    if (on) {
        // Cover the display ourselves as well: without a window manager the
        // fullscreen request alone moves nothing.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // SDL does not change the border of a fullscreen window, so fullscreen has to end first.
        // The size comes from the one given to create(), because entering fullscreen stretched the
        // window to the display's.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, clientWidth_, clientHeight_);
        SDL_SetWindowPosition(window_, 0, 0);
    }
}

void SdlWindow::showCursor(bool shown) {
    cursorShown_ = shown;
    if (videoStarted_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// Mouse points arrive in window units, so the letterbox is fitted to the window's current size,
// not to the drawable's pixels.
void SdlWindow::toBackBuffer(int wx, int wy, Event& event) const {
    int w = clientWidth_, h = clientHeight_;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    windowToBackBuffer(fitLetterbox(w, h), static_cast<float>(wx), static_cast<float>(wy), event.x, event.y);
}

namespace {
unsigned buttonBit(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return MouseLeft;
    case SDL_BUTTON_RIGHT: return MouseRight;
    case SDL_BUTTON_MIDDLE: return MouseMiddle;
    default: return 0;
    }
}
unsigned buttonsFromState(uint32_t state) {
    unsigned bits = 0;
    if (state & SDL_BUTTON_LMASK) bits |= MouseLeft;
    if (state & SDL_BUTTON_RMASK) bits |= MouseRight;
    if (state & SDL_BUTTON_MMASK) bits |= MouseMiddle;
    return bits;
}
}  // namespace

bool SdlWindow::translate(const SDL_Event& in, Event& out) {
    out = Event{};
    switch (in.type) {
    case SDL_QUIT:
        out.type = EventType::Quit;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.key = virtualKeyFromScancode(in.key.keysym.scancode);
        out.type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        return out.key != 0;
    case SDL_TEXTINPUT:
        out.type = EventType::Text;
        out.text = in.text.text;
        return true;
    case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        // Motion events carry the full button state, so the mask is replaced here, which repairs
        // it when a press or release went unseen.
        buttons_ = buttonsFromState(in.motion.state);
        out.buttons = buttons_;
        toBackBuffer(in.motion.x, in.motion.y, out);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        unsigned bit = buttonBit(in.button.button);
        if (!bit) return false;
        if (in.type == SDL_MOUSEBUTTONDOWN) buttons_ |= bit;
        else buttons_ &= ~bit;
        out.type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
        out.buttons = buttons_;
        toBackBuffer(in.button.x, in.button.y, out);
        return true;
    }
    // wheel.y counts notches and a flipped device reports them negated, so -2 on such a device
    // becomes 2 and then 240. A purely sideways scroll has y = 0 and is dropped.
    case SDL_MOUSEWHEEL: {
        int notches = in.wheel.y;
        if (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return false;
        out.type = EventType::MouseWheel;
        out.wheel = notches * 120;
        return true;
    }
    case SDL_WINDOWEVENT:
        if (in.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            out.type = EventType::FocusGained;
            return true;
        }
        if (in.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            out.type = EventType::FocusLost;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Events that translate() refuses are skipped, so once video is up false means the queue is empty,
// not that the last event was unknown.
bool SdlWindow::pollEvent(Event& event) {
    if (!videoStarted_) return false;
    SDL_Event raw;
    while (SDL_PollEvent(&raw))
        if (translate(raw, event)) return true;
    return false;
}

// Answers for modifier keys only; other codes give false. Left and right codes read one key, the
// plain ones either of the two. The state is as of SDL's last event pump, which pollEvent()
// performs.
bool SdlWindow::isKeyDown(int vk) const {
    if (!videoStarted_) return false;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    switch (vk) {
    case vk::LeftShift: return keys[SDL_SCANCODE_LSHIFT];
    case vk::RightShift: return keys[SDL_SCANCODE_RSHIFT];
    case vk::LeftControl: return keys[SDL_SCANCODE_LCTRL];
    case vk::RightControl: return keys[SDL_SCANCODE_RCTRL];
    case vk::LeftAlt: return keys[SDL_SCANCODE_LALT];
    case vk::RightAlt: return keys[SDL_SCANCODE_RALT];
    case vk::Shift: return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    case vk::Control: return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
    case vk::Alt: return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
    default: return false;
    }
}

bool SdlWindow::capsLockOn() const { return videoStarted_ && (SDL_GetModState() & KMOD_CAPS) != 0; }

void SdlWindow::drawableSize(int& width, int& height) const {
    width = clientWidth_;
    height = clientHeight_;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

// The context is tested too, since create() can succeed without one.
void SdlWindow::swapBuffers() {
    if (window_ && context_) SDL_GL_SwapWindow(window_);
}

}  // namespace plat
