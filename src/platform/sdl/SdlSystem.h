#pragma once
// System services on Linux. The single-instance guard is an abstract Unix
// socket name: the kernel frees it when the process ends however it ends,
// and it is private to the network namespace, like the game's own ports.

#include "platform/System.h"

namespace plat {

class SdlSystem : public System {
public:
    SdlSystem();
    ~SdlSystem() override;
    GuardResult acquireInstanceGuard(const std::string& name, int waitMs, int& errorCode) override;
    void releaseInstanceGuard() override;
    void messageBox(const std::string& title, const std::string& text) override;
    uint64_t performanceCounter() override;
    uint64_t performanceFrequency() override;
    uint32_t tickCount() override;

private:
    int guardSocket_ = -1;
};

}  // namespace plat
