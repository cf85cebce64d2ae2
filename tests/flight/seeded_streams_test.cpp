#include <gtest/gtest.h>

#include <set>

#include "flight/seeded_streams.h"

namespace tolvane {
namespace {

TEST(SeededStreams, WorkedExampleOfTheCritStream) {
    // Seed 1, chapter index 1, wave number 1 and the crit salt.
    std::int64_t state = seed_for(1, 1, 1, CRIT_SALT);
    EXPECT_EQ(state, 11040);
    const std::int64_t draws[] = {1839, 4873, 2653};
    const std::int64_t states[] = {532911840, 1628304874, 2003092654};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draw_below(state, 10000), draws[i]) << "draw " << i;
        EXPECT_EQ(state, states[i]) << "draw " << i;
    }
}

TEST(SeededStreams, SeedFormulaWrapsIntoTheStateRange) {
    struct Case {
        std::int64_t seed, stage, wave, salt, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1},                      // the smallest state
        {RNG_RANGE - 1, 0, 0, 0, RNG_RANGE},  // the largest state
        {RNG_RANGE, 0, 0, 0, 1},              // a full turn wraps
        {-1, 0, 0, 0, RNG_RANGE},             // a negative sum wraps to a positive state
        {-10185, 1, 0, 0, RNG_RANGE - 9175},  // -9176 after the stage weight
        {5, 2, 3, 7, 5 + 2018 + 27528 + 7 + 1},
    };
    for (const Case& c : cases) {
        const std::int64_t state = seed_for(c.seed, c.stage, c.wave, c.salt);
        EXPECT_EQ(state, c.expected) << c.seed << " " << c.stage << " " << c.wave << " " << c.salt;
        EXPECT_GE(state, 1);
        EXPECT_LE(state, RNG_RANGE);
    }
}

TEST(SeededStreams, CountsAtTheEdges) {
    std::int64_t state = 11040;
    // No count: 0 and the stream does not move.
    EXPECT_EQ(draw_below(state, 0), 0);
    EXPECT_EQ(draw_below(state, -5), 0);
    EXPECT_EQ(state, 11040);
    // A count of 1 still steps once.
    EXPECT_EQ(draw_below(state, 1), 0);
    EXPECT_EQ(state, 532911840);

    // Candidates beyond the last even split are drawn again: with 2^30 + 1 values the next two
    // states of the stream fall above the limit, the third is taken.
    EXPECT_EQ(draw_below(state, (1 << 30) + 1), 834295058);
    EXPECT_EQ(state, 834295059);

    // A count beyond the range is taken as the whole range, so the draw ends.
    std::int64_t wide = 11040;
    EXPECT_EQ(draw_below(wide, RNG_MOD), 532911839);
    std::int64_t huge = 11040;
    EXPECT_EQ(draw_below(huge, INT64_MAX), 532911839);
}

TEST(SeededStreams, RebuildMakesTheTenStreamsInOrder) {
    SeededStreams rng;
    rng.set(Stream::type95, 77);
    rng.rebuild(1, 1, 1, StreamSalts{11, 22, 33});
    ASSERT_EQ(rng.streams().size(), 10u);
    const std::int64_t salts[] = {11, 22, 33, 853, 1297, 1741, 1957, 2269, 2539, 3019};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(rng.streams()[i].id, SeededStreams::PERMANENT[i]);
        EXPECT_EQ(rng.streams()[i].state, seed_for(1, 1, 1, salts[i]));
    }
    // A lazily added stream vanishes at the rebuild.
    EXPECT_FALSE(rng.has(Stream::type95));

    // The named draw is the crit example again.
    EXPECT_EQ(rng.draw(Stream::crit, 10000), 1839);
    EXPECT_EQ(rng.state(Stream::crit), 532911840);
    // A lazy stream is appended after the ten.
    rng.set(Stream::type95, seed_for(1, 1, 1, TYPE95_SALT));
    EXPECT_EQ(rng.streams().back().id, Stream::type95);
    EXPECT_EQ(rng.streams().size(), 11u);
}

TEST(SeededStreams, ChapterAndWaveEnterTheStreams) {
    std::set<std::int64_t> states;
    for (int stage = 1; stage <= 3; ++stage) {
        for (int wave = 1; wave <= 3; ++wave) states.insert(seed_for(42, stage, wave, 0));
    }
    EXPECT_EQ(states.size(), 9u);

    // Same inputs, same sequence.
    SeededStreams a, b;
    a.rebuild(99, 4, 2, {});
    b.rebuild(99, 4, 2, {});
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.draw(Stream::spawn, 1000), b.draw(Stream::spawn, 1000));
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tolvane
