#pragma once
// Headless system services: a clock the test moves, a guard whose outcome
// the test chooses, and message boxes that are recorded, never shown.

#include <string>
#include <vector>

#include "platform/System.h"

namespace plat {

class NullSystem : public System {
public:
    struct Box { std::string title, text; };

    // The guard: what acquireInstanceGuard reports (with `guardError` on Failed).
    GuardResult guardOutcome = GuardResult::Acquired;
    int guardError = 0;
    bool guardHeld = false;
    std::vector<Box> boxes;

    // The counter runs at `frequency` ticks a second and moves on by
    // `ticksPerRead` after every read, so a frame that reads it at its start
    // and its end lasts exactly ticksPerRead ticks.
    uint64_t counter = 0;
    uint64_t frequency = 1000000;
    uint64_t ticksPerRead = 0;
    void setSecondsPerRead(double seconds) { ticksPerRead = static_cast<uint64_t>(seconds * frequency + 0.5); }

    GuardResult acquireInstanceGuard(const std::string&, int, int& errorCode) override {
        errorCode = guardOutcome == GuardResult::Failed ? guardError : 0;
        guardHeld = guardOutcome == GuardResult::Acquired;
        return guardOutcome;
    }
    void releaseInstanceGuard() override { guardHeld = false; }
    void messageBox(const std::string& title, const std::string& text) override {
        echoMessageBox(title, text);
        boxes.push_back({title, text});
    }
    uint64_t performanceCounter() override {
        uint64_t now = counter;
        counter += ticksPerRead;
        return now;
    }
    uint64_t performanceFrequency() override { return frequency; }
    uint32_t tickCount() override { return static_cast<uint32_t>(counter * 1000 / frequency); }
};

}  // namespace plat
