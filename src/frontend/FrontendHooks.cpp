/*
 * Keeps one shared set of hooks, handed out by reference.
 */
#include "frontend/FrontendHooks.h"

namespace frontend {

namespace {
FrontendHooks gHooks;
}

FrontendHooks& frontendHooks() { return gHooks; }

}  // namespace frontend
