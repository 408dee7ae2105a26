#include "engine/Random.h"

#include "engine/TEngine.h"

uint32_t g_randomState[kRandomWords] = {};
int32_t g_randomIndex = 28;

static void FillState(uint32_t v)
{
    g_randomState[0] = v;
    for (int k = 1; k < kRandomWords; ++k) g_randomState[k] = g_randomState[k - 1] * 69069u;
}

void SeedRandom(uint32_t v)
{
    FillState(v);
    g_randomIndex = kRandomWords;
}

uint32_t NextRandom()
{
    if (g_randomIndex >= kRandomWords) {
        // Never seeded: seed from the same process clock the engines measure
        // with, so that replacing that clock governs this too.
        if (g_randomIndex == kRandomWords + 1) FillState(static_cast<uint32_t>(TEngine::clock()));
        // In place and ascending: from k = 20 on the words read are new ones.
        for (int k = 0; k < kRandomWords; ++k) {
            uint32_t y = (g_randomState[k] & 0x80000000u) | (g_randomState[(k + 1) % kRandomWords] & 0x7fffffffu);
            g_randomState[k] = g_randomState[(k + 7) % kRandomWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        }
        g_randomIndex = 0;
    }
    uint32_t y = g_randomState[g_randomIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}
