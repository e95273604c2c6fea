#pragma once
// The one program-wide random generator, 15 bits like the C library's rand():
// every "rand()" of the game's rules draws from it, so a seeded run repeats.

#include <cstdint>

constexpr int RAND15_MAX = 32767;

void srand15(uint32_t seed);
int rand15();  // 0..32767
