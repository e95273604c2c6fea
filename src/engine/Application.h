#pragma once
// The program's shell on any platform backend: the single-instance guard,
// the window and device, the frame loop and the order of shutdown.

#include <memory>

#include "engine/ScreenManager.h"
#include "engine/Services.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/Window.h"

class Application {
public:
    Application(plat::System& system, plat::Window& window, plat::Graphics& graphics,
                const EngineServices& services);
    ~Application();

    // Everything up to the loop. Returns false when the program must end at
    // once with `exitCode` (another instance runs).
    bool startup();
    // One frame; false once the loop is over (window closed, or quit screen).
    bool runFrame();
    // Shutdown in order; returns the exit code.
    int shutdown();
    // startup, the loop while the device exists, shutdown.
    int run();

    void toggleFullscreen();
    void resetLostDevice();

    ScreenManager* manager() const { return manager_.get(); }
    bool deviceCreated() const { return deviceCreated_; }
    int exitCode = 0;
    double frameTime = 0.0;  // seconds of the last whole frame

private:
    bool createMainWindow();
    bool createDevice();
    void pumpMessages();

    plat::System& system_;
    plat::Window& window_;
    plat::Graphics& graphics_;
    EngineServices services_;
    std::unique_ptr<ScreenManager> manager_;
    bool windowCreated_ = false;
    bool deviceCreated_ = false;
    bool quitMessage_ = false;
    bool started_ = false;
};

// A frame longer than a second reaches the screens as no time at all.
float frameStep(double frameSeconds);
