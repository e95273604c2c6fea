#include "platform/sdl/SdlSystem.h"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace plat {

namespace {

// SDL shows its message box from a forked child, which inherits the guard
// socket (close-on-exec does not act on a fork). Were the game killed while
// its box is up, that child would keep the guard and every later start would
// find the game "already running". So every child lets go of the guard, and
// dies with the game (a box of a second start too).
struct ForkState {
    std::atomic<int> guardFd{-1};
    std::atomic<pid_t> parent{0};
    std::once_flag handlers;
    void reset() {
        guardFd = -1;
        parent = 0;
    }
};
ForkState forkState;

void beforeFork() { forkState.parent = ::getpid(); }

// Only async-signal-safe calls here: the child of a threaded process.
void inForkedChild() {
    int fd = forkState.guardFd.load();
    if (fd >= 0) ::close(fd);
    forkState.guardFd = -1;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The game may have ended before the line above took effect.
    if (::getppid() != forkState.parent.load()) ::_exit(1);
}

}  // namespace

SdlSystem::SdlSystem() {
    std::call_once(forkState.handlers, [] { ::pthread_atfork(beforeFork, nullptr, inForkedChild); });
}

SdlSystem::~SdlSystem() { releaseInstanceGuard(); }

GuardResult SdlSystem::acquireInstanceGuard(const std::string& name, int waitMs, int& errorCode) {
    errorCode = 0;
    releaseInstanceGuard();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A leading NUL puts the name in the abstract namespace: no file to leave behind.
    if (name.size() + 1 > sizeof(addr.sun_path)) {
        errorCode = ENAMETOOLONG;
        return GuardResult::Failed;
    }
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        errorCode = errno;
        return GuardResult::Failed;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0) {
            guardSocket_ = fd;
            forkState.guardFd = fd;
            return GuardResult::Acquired;
        }
        if (errno != EADDRINUSE) {
            errorCode = errno;
            ::close(fd);
            return GuardResult::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    return GuardResult::Held;
}

void SdlSystem::releaseInstanceGuard() {
    if (guardSocket_ >= 0) {
        forkState.guardFd = -1;  // before the close: a later socket may reuse the number
        ::close(guardSocket_);
    }
    guardSocket_ = -1;
}

void SdlSystem::messageBox(const std::string& title, const std::string& text) {
    echoMessageBox(title, text);
    // Without a display SDL reports an error at once instead of showing the
    // box; say why, since a box that never shows is otherwise silent.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "The message box could not be shown: %s\n", SDL_GetError());
        std::fflush(stderr);
    }
}

uint64_t SdlSystem::performanceCounter() { return SDL_GetPerformanceCounter(); }
uint64_t SdlSystem::performanceFrequency() { return SDL_GetPerformanceFrequency(); }
uint32_t SdlSystem::tickCount() { return SDL_GetTicks(); }

}  // namespace plat
