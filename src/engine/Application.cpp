/*
 * Drives the program from start to end: run() calls startup(), repeats runFrame() if a device
 * exists, then calls shutdown(). Each frame pumps the window events, updates the screens with the
 * time the previous frame took, then draws and presents. The shared shellState() carries the
 * fullscreen mode, the event filter and the quit request between this class and other code.
 * Graphics resources are released before a device reset or mode change and loaded again
 * afterwards.
 */
#include "engine/Application.h"

#include <cstdio>

#include "engine/InputState.h"
#include "engine/Random.h"
#include "engine/ShellState.h"

namespace {
const char* const kInstanceGuardName = "TsMutex";
constexpr int kInstanceWaitMs = 100;
const char* const kTitle = "Tessarandel";
const char* const kIconFile = "logo.ico";
}  // namespace

// The limit itself still passes: 1.0 gives 1.0f, while 1.5 gives 0.
float frameStep(double frameSeconds) { return frameSeconds > 1.0 ? 0.0f : static_cast<float>(frameSeconds); }

Application::Application(plat::System& system, plat::Window& window, plat::Graphics& graphics,
                         const EngineServices& services)
    : system_(system), window_(window), graphics_(graphics), services_(services) {}

Application::~Application() {
    if (started_) shutdown();
}

bool Application::startup() {
    int error = 0;
    plat::GuardResult guard = system_.acquireInstanceGuard(kInstanceGuardName, kInstanceWaitMs, error);
    if (guard != plat::GuardResult::Acquired) {
        if (guard == plat::GuardResult::Failed) {
            std::fprintf(stderr, "Creation of mutex failed, error code: %d\n", error);
            std::fflush(stderr);
        }
        system_.releaseInstanceGuard();
        system_.messageBox("Error", "Tessarandel is already running!");
        // started_ is still false on this path, so neither run() nor the destructor goes through
        // the shutdown steps.
        exitCode = 1;
        return false;
    }
    // Set before the window and device are made, so that shutdown() also runs its steps after a
    // start in which either of them failed.
    started_ = true;

    window_.showCursor(false);  // the screens draw their own cursor
    windowCreated_ = createMainWindow();
    deviceCreated_ = windowCreated_ && createDevice();
    initInput();
    // The lambda holds this, which is why shutdown() clears it again.
    shellState().fullscreenToggle = [this] { toggleFullscreen(); };
    manager_ = std::make_unique<ScreenManager>(services_);
    // A failed window or device still returns true; run() looks at deviceCreated_ to skip the
    // loop.
    return true;
}

bool Application::createMainWindow() {
    srand15(system_.tickCount());
    plat::WindowDesc desc;
    desc.title = kTitle;
    desc.clientWidth = plat::kBackBufferWidth;
    desc.clientHeight = plat::kBackBufferHeight;
    desc.iconPath = kIconFile;
    return window_.create(desc);
}

bool Application::createDevice() {
    if (!graphics_.createDevice()) {
        std::printf("Could not create the graphics device.\n");
        system_.messageBox("Error", "The game needs to reload. Please restart and try again.");
        return false;
    }
    services_.draw->initGraphics(false);  // failures are reported by the loader itself
    toggleFullscreen();                    // the game starts fullscreen
    return true;
}

// createDevice() calls this before deviceCreated_ is set, so that flag cannot be a condition here.
// Resources go before the device is reported lost and come back only after the reset.
void Application::toggleFullscreen() {
    ShellState& shell = shellState();
    services_.draw->releaseGraphics(true);
    graphics_.onDeviceLost();
    window_.setFullscreen(!shell.fullscreenMode);
    shell.fullscreenMode = !shell.fullscreenMode;
    graphics_.onDeviceReset();
    services_.draw->initGraphics(true);
}

void Application::resetLostDevice() {
    // OpenGL keeps its resources over a focus change; the release and
    // re-create stay so that both display paths run the same code.
    if (!deviceCreated_) return;
    services_.draw->releaseGraphics(true);
    graphics_.onDeviceLost();
    graphics_.onDeviceReset();
    services_.draw->initGraphics(true);
}

void Application::pumpMessages() {
    plat::Event e;
    while (window_.pollEvent(e)) {
        // The filter sees each event first, and one it claims goes no further, not even Quit.
        if (shellState().eventFilter && shellState().eventFilter(e)) continue;
        switch (e.type) {
        // Only notes the request; the frame under way still runs to its end.
        case plat::EventType::Quit: quitMessage_ = true; break;
        // Every key-up clears its key, with or without Alt held.
        case plat::EventType::KeyDown: onKeyDown(e.key); break;
        case plat::EventType::KeyUp: onKeyUp(e.key); break;
        case plat::EventType::MouseMove:
        case plat::EventType::MouseButtonDown:
        case plat::EventType::MouseButtonUp: onMouseMessage(e.x, e.y, e.buttons); break;
        case plat::EventType::MouseWheel: onMouseWheel(e.wheel); break;
        case plat::EventType::FocusGained:
            if (shellState().fullscreenMode) resetLostDevice();
            break;
        case plat::EventType::FocusLost:
        case plat::EventType::Text: break;
        }
    }
}

bool Application::runFrame() {
    uint64_t frequency = system_.performanceFrequency();
    uint64_t frameStart = system_.performanceCounter();

    pumpMessages();
    // The effect clocks run on the frame as measured; only the screens get
    // no time for a frame longer than a second.
    services_.draw->setFrameTime(static_cast<float>(frameTime));
    // frameTime still holds the previous frame's length here, and 0 on the first frame.
    manager_->update(frameStep(frameTime));
    updateInput(window_);

    graphics_.beginFrame();
    graphics_.clear(0xFF000000u);
    manager_->draw();
    services_.draw->endFrame();
    graphics_.present();

    frameTime = 0.0;
    uint64_t frameEnd = system_.performanceCounter();
    // Ticks over ticks per second: 166,667 at a frequency of 10,000,000 make about 0.0167 seconds.
    frameTime = static_cast<double>(frameEnd - frameStart) / static_cast<double>(frequency);
    shellState().frameTime = frameTime;
    return !quitMessage_ && !shellState().quitRequested;
}

int Application::shutdown() {
    // A repeated call only returns the stored code.
    if (!started_) return exitCode;
    started_ = false;
    // The screens go first, while the graphics they may still refer to are loaded.
    manager_.reset();
    shellState().fullscreenToggle = nullptr;
    services_.draw->releaseGraphics(false);
    system_.releaseInstanceGuard();
    exitCode = 0;  // a normal end, by the window or the quit screen
    return exitCode;
}

int Application::run() {
    if (!startup()) return exitCode;
    if (deviceCreated_)
        while (runFrame()) {
        }
    return shutdown();
}
