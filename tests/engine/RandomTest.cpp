#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Host.h"
#include "engine/Random.h"
#include "engine/TEngine.h"

// The golden values below were computed independently of this code, by a
// small Python script written from the generator's description alone: seed
// word 0 = v and word k = word k-1 * 69069 mod 2^32 (k = 1..26); regenerate in
// place for k = 0..26 ascending with y = (word k & 0x80000000) |
// (word (k+1)%27 & 0x7fffffff), word k = word (k+7)%27 ^ (y >> 1) ^
// (0x9908b0df if y is odd); temper with shifts 11, 7 (mask 0x9d2c5680),
// 15 (mask 0xefc60000) and 18; regenerate again after 27 values. All
// arithmetic masked to 32 bits. The first 30 values per seed are listed, so
// the second regeneration (value 28) is covered.
namespace {

struct Golden {
    uint32_t seed;
    std::vector<uint32_t> values;
};

const Golden kGolden[] = {
    {5489u,
     {0xfba93f94u, 0x394f684cu, 0xdeb2ca9du, 0x70bac84eu, 0x66bec9b3u, 0x6592947bu, 0xfcfe1e2au, 0x06be6748u,
      0x060311bcu, 0xb5ea4744u, 0x3ef0828eu, 0x75f72d54u, 0x5ce540bbu, 0x86282425u, 0x5d326004u, 0x4ffab293u,
      0xe56d2995u, 0x79d03eceu, 0xc7e48c7eu, 0xb169b49fu, 0xf916c35du, 0x691cd4acu, 0x8ad70cc8u, 0x7b7d5820u,
      0x7838cc55u, 0x916c6247u, 0xea67c6b3u, 0xd6dcc59fu, 0xd2fc365bu, 0x970f3dcdu}},
    {0x7fffffffu,
     {0x8c3a4dc7u, 0x363eda73u, 0x1b21767cu, 0x94bbf586u, 0xc2eaf9d5u, 0x143e1b25u, 0xf39378c5u, 0x50bbeec3u,
      0xf3861c19u, 0x56c8765fu, 0x3948480au, 0x032dbfb7u, 0xed7c3ec0u, 0x0d86e4efu, 0x9dbf26e7u, 0x70e0adcfu,
      0xfd98c5a3u, 0xd7709023u, 0x03e5f191u, 0xb4ea2dd1u, 0x73825421u, 0x257b616bu, 0x1c950a90u, 0x05e91d31u,
      0x79a49d50u, 0x1f6ca526u, 0x49a3a424u, 0xd9b60f37u, 0x0eac6340u, 0x25827f90u}},
    {0xfffffffbu,  // the seed -5 seen as 32 unsigned bits
     {0xd7ca72cau, 0xc5a76e67u, 0xaf1b8d50u, 0xdbd597c7u, 0x68da5b30u, 0x8ae38dc3u, 0x00872967u, 0x4bef21e1u,
      0x15705813u, 0xc385829au, 0x48b438d6u, 0xe572741fu, 0xcc7da027u, 0x07062d54u, 0x3dac096eu, 0xa22780c5u,
      0x08c787eau, 0xd3295adeu, 0x0378ec72u, 0x4f14d87cu, 0x49d72bc7u, 0xb74d9d0au, 0xb99104a1u, 0xf4d02dbbu,
      0x60bf3bbdu, 0xc7d9a651u, 0x36699e09u, 0x6478114au, 0xa4b757e0u, 0xe99cc14cu}},
    {12345u,
     {0xc1c796b7u, 0x4410615cu, 0xc8a241c9u, 0x59a63dafu, 0x66136197u, 0xdb445d08u, 0x696c757bu, 0xe11954bau,
      0xc8bba048u, 0x8c5a10beu, 0x4e8ff986u, 0x599e6981u, 0x0d8c62b6u, 0xf200639fu, 0xa30bee39u, 0x55586415u,
      0x76cfbcc4u, 0xe3a070d3u, 0x90cddd31u, 0xce08f2bcu, 0x7eeedf38u, 0x29a1ff77u, 0x8a97d8bdu, 0x98a2b8cbu,
      0xd1dda9a5u, 0xccf89d5fu, 0xcc5ebed4u, 0xd20d7453u, 0x4c5ae0c0u, 0xd47a62d5u}},
};

int32_t g_clockValue = 0;
int32_t FixedClock() { return g_clockValue; }

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { TEngine::clock = HostClock; }
};

}  // namespace

TEST_F(RandomTest, SeededSequencesMatchTheIndependentModel)
{
    for (const Golden& g : kGolden) {
        SeedRandom(g.seed);
        EXPECT_EQ(g_randomIndex, 27);
        for (size_t k = 0; k < g.values.size(); ++k)
            EXPECT_EQ(NextRandom(), g.values[k]) << "seed " << g.seed << ", value " << k;
    }
}

TEST_F(RandomTest, SameSeedGivesTheSameSequence)
{
    std::vector<uint32_t> first, second;
    SeedRandom(424242u);
    for (int k = 0; k < 100; ++k) first.push_back(NextRandom());
    SeedRandom(424242u);
    for (int k = 0; k < 100; ++k) second.push_back(NextRandom());
    EXPECT_EQ(first, second);
    SeedRandom(424243u);
    EXPECT_NE(NextRandom(), first[0]);
}

TEST_F(RandomTest, SeedingRestartsASequenceInProgress)
{
    SeedRandom(5489u);
    for (int k = 0; k < 40; ++k) NextRandom();
    SeedRandom(5489u);
    EXPECT_EQ(NextRandom(), kGolden[0].values[0]);
}

TEST_F(RandomTest, UnseededFirstCallSeedsFromTheClockOnce)
{
    const Golden& g = kGolden[3];
    g_clockValue = static_cast<int32_t>(g.seed);
    TEngine::clock = FixedClock;
    g_randomIndex = 28;  // as at process start: never seeded

    EXPECT_EQ(NextRandom(), g.values[0]);
    EXPECT_EQ(g_randomIndex, 1);

    // The next 26 values come from the same regenerated words.
    uint32_t words[kRandomWords];
    std::memcpy(words, g_randomState, sizeof words);
    for (int k = 1; k < kRandomWords; ++k) {
        EXPECT_EQ(NextRandom(), g.values[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(g_randomIndex, k + 1);
        EXPECT_EQ(std::memcmp(words, g_randomState, sizeof words), 0) << "regenerated at value " << k;
    }

    // Then one regeneration, and no second seeding from the clock.
    g_clockValue = 1;
    EXPECT_EQ(NextRandom(), g.values[27]);
    EXPECT_EQ(g_randomIndex, 1);
    EXPECT_NE(std::memcmp(words, g_randomState, sizeof words), 0);
    EXPECT_EQ(NextRandom(), g.values[28]);
}
