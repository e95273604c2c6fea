#pragma once
// Process services: the single-instance guard, message boxes and the clocks.

#include <cstdint>
#include <string>

namespace plat {

enum class GuardResult {
    Acquired,  // this process now holds the guard
    Held,      // another process holds it
    Failed,    // the guard could not be created; `errorCode` says why
};

class System {
public:
    virtual ~System() = default;

    // Takes the named guard, waiting at most `waitMs` for it to come free.
    // The guard is given back by releaseInstanceGuard or at process exit.
    virtual GuardResult acquireInstanceGuard(const std::string& name, int waitMs, int& errorCode) = 0;
    virtual void releaseInstanceGuard() = 0;

    // A box with an OK button. Title and text are also written to stderr, and
    // it never blocks where no display exists.
    virtual void messageBox(const std::string& title, const std::string& text) = 0;

    virtual uint64_t performanceCounter() = 0;
    virtual uint64_t performanceFrequency() = 0;
    virtual uint32_t tickCount() = 0;  // milliseconds since some start
};

// The stderr echo every backend's box writes.
void echoMessageBox(const std::string& title, const std::string& text);

}  // namespace plat
