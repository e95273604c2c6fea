#include "engine/Random.h"

namespace {
struct RandomState {
    uint32_t seed = 1;
};
RandomState state;
}  // namespace

void srand15(uint32_t seed) { state.seed = seed; }

int rand15() {
    // The classic linear congruential step; the high bits are the better ones.
    state.seed = state.seed * 214013u + 2531011u;
    return static_cast<int>((state.seed >> 16) & 0x7FFFu);
}
