#include "platform/sdl/SdlSystem.h"

#include <SDL2/SDL.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

namespace plat {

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
    if (guardSocket_ >= 0) ::close(guardSocket_);
    guardSocket_ = -1;
}

void SdlSystem::messageBox(const std::string& title, const std::string& text) {
    echoMessageBox(title, text);
    // Without a display SDL reports an error at once instead of showing the box.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

uint64_t SdlSystem::performanceCounter() { return SDL_GetPerformanceCounter(); }
uint64_t SdlSystem::performanceFrequency() { return SDL_GetPerformanceFrequency(); }
uint32_t SdlSystem::tickCount() { return SDL_GetTicks(); }

}  // namespace plat
