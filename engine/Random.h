// The process-wide pseudo-random generator: the MT19937 recurrence and
// tempering on a state of 27 words with a middle distance of 7.
#pragma once

#include <cstdint>

inline constexpr int32_t kRandomWords = 27;

extern uint32_t g_randomState[kRandomWords];
// Position of the next word: 28 = never seeded, 27 = regenerate first.
extern int32_t g_randomIndex;

// Seeds the generator: word 0 = v, word k = word k-1 * 69069 (mod 2^32).
void SeedRandom(uint32_t v);

// The next value. A generator never seeded seeds itself from TEngine::clock
// on its first call.
uint32_t NextRandom();
