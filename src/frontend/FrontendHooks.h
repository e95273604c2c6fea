#pragma once
// The one call from the front end into a layer that comes later: the
// tutorial's set-up before the in-game screen is built. Unset, it does nothing.

#include <functional>

namespace frontend {

struct FrontendHooks {
    std::function<void()> startTutorial;
    void reset() { *this = FrontendHooks{}; }
};

FrontendHooks& frontendHooks();

}  // namespace frontend
