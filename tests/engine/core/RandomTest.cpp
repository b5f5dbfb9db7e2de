#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using engine::Random;

TEST(RandomTest, ASeedReplaysTheSameDrawsAndEntropySeedsDiffer) {
    Random::InitState(7);
    int first = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    std::set<uint32_t> seeds;
    for (int i = 0; i < 4; ++i) seeds.insert(Random::EntropySeed());
    EXPECT_GT(seeds.size(), 1u);  // four equal 32-bit draws would mean no entropy at all
}
