/*
 * Gives each GL test a new 1024 x 768 window and device, cleared to opaque black, and starts an
 * Xvfb for the suite if DISPLAY is unset or empty. Tests draw, call readBack to fill `image`, then
 * look at it through pixel.
 */
#include "test_gl_fixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
// Stays 0 when the display was already there, so that the teardown stops only a server started
// here.
pid_t xvfb = 0;
bool contextMade = false;
}

// The GL driver is unloaded before exit with allocations of its own still
// held, which the leak check cannot name; skip it in processes that used GL.
extern "C" int __lsan_is_turned_off() { return contextMade ? 1 : 0; }

void GlTest::SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return;
    // Gives 200 to 899, so that test processes running side by side seldom collide.
    int number = 200 + static_cast<int>(getpid() % 700);
    std::string name = ":" + std::to_string(number);
    xvfb = fork();
    if (xvfb == 0) {
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only if execlp fails; the child must not go on running tests.
        _exit(127);
    }
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    struct stat st;
    // Waits at most 100 x 50 ms, 5 seconds, for the server's socket.
    for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    setenv("DISPLAY", name.c_str(), 1);
}

void GlTest::TearDownTestSuite() {
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        xvfb = 0;
        unsetenv("DISPLAY");
    }
}

void GlTest::SetUp() {
    contextMade = true;
    window = plat::GlWindow::create("gl test", 1024, 768, false);
    if (!window) GTEST_SKIP() << "no GL 3.3 context on this display";
    gfx = plat::createGlGraphics(*window);
    ASSERT_TRUE(gfx->createDevice());
    ASSERT_EQ(gfx->createQuad(), plat::QuadStatus::Ok);
    gfx->beginFrame();
    gfx->clear(0xFF000000u);
}

void GlTest::TearDown() {
    // The device was made from the window, so it goes first.
    gfx.reset();
    window.reset();
}

void GlTest::readBack() {
    image.assign(static_cast<size_t>(plat::kBackBufferWidth) * plat::kBackBufferHeight * 4, 0);
    ASSERT_TRUE(gfx->readBackBuffer(image.data()));
}

uint32_t GlTest::pixel(int x, int y) const {
    const uint8_t* p = &image[(static_cast<size_t>(y) * plat::kBackBufferWidth + x) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
