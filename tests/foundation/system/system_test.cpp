#include "foundation/system/system.h"

#include "foundation/core/nstring.h"
#include "foundation/core/scope.h"
#include "foundation/system/benchmark.h"
#include "foundation/system/endian.h"
#include "foundation/system/error_state.h"
#include "foundation/system/rand.h"
#include "foundation/system/thread.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>

#include <array>
#include <string>

namespace {

using SystemTest = ConsoleTest;
using testing::ElementsAre;

TEST_F(SystemTest, TheClockCountsTenthsOfAMillisecondFromAboveZero)
{
    const uint32_t start = System::GetClock();
    EXPECT_GT(start, 0u);
    System::Sleep(100'000);
    EXPECT_EQ(System::GetClock() - start, 1'000'000u);
}

TEST_F(SystemTest, TheLocaleDependsOnLanguageAndRegion)
{
    std::string europe, america;
    for (uint8_t code = 0; code <= SC_LANG_DUTCH + 1; ++code) {
        PowerCycle({.settings = {.language = static_cast<SCLanguage>(code)}});
        europe += System::GetLocale().c_str();
        const ntScopedValue region(WiiErrorMngr::Version, 2);
        america += System::GetLocale().c_str();
    }
    EXPECT_EQ(europe, "ENENDEFRESITNLEN");
    EXPECT_EQ(america, "ENENENFRESENENEN");
}

TEST_F(SystemTest, ABenchmarkReportsItsLastCompletedWindow)
{
    nBenchmark benchmark;
    const auto run = [&](unsigned ms, bool no_count) {
        benchmark.Start(no_count);
        System::Sleep(ms);
        return benchmark.Stop();
    };
    EXPECT_EQ(run(100, false), -1.0f);
    EXPECT_EQ(run(150, true), -1.0f);
    EXPECT_EQ(benchmark.GetRawMs(), 150.0f);
    EXPECT_EQ(benchmark.GetAverageMs(), 0.0f);

    System::Sleep(1500);
    EXPECT_EQ(run(250, false), 4.0f);
    EXPECT_EQ(benchmark.GetLoad(), 25.0f);
    EXPECT_EQ(benchmark.GetAverageMs(), 250.0f);

    EXPECT_EQ(run(1000, true), 4.0f) << "a window of exactly one second stays open";
    EXPECT_EQ(run(1, true), 0.0f);
    EXPECT_EQ(benchmark.GetAverageMs(), -1.0f);
    EXPECT_EQ(benchmark.GetPreviousAverageMs(), 250.0f);
}

class Ticker : public nThread {
public:
    void Execute() override
    {
        for (; running; ++ticks)
            System::Sleep(5);
    }

    bool running = true;
    int ticks = 0;
};

TEST_F(SystemTest, AThreadStartsSuspendedAndCanBeCreatedAgainAfterJoin)
{
    Ticker ticker;
    EXPECT_FALSE(ticker.SetPriority(8));
    ticker.Resume();
    ticker.Join();

    for (const int expected : {3, 6}) {
        ticker.running = true;
        ASSERT_TRUE(ticker.Create());
        EXPECT_FALSE(ticker.Create());
        System::Sleep(100);
        ticker.Resume();
        System::Sleep(12);
        ticker.running = false;
        ticker.Join();
        EXPECT_EQ(ticker.ticks, expected);
    }
}

TEST_F(SystemTest, DestroyingAThreadCancelsIt)
{
    auto ticker = std::make_unique<Ticker>();
    ticker->Create();
    ticker->Resume();
    System::Sleep(12);
    ticker.reset();
    System::Sleep(12);
    EXPECT_EQ(System::GetClock(), 241u);
}

TEST(RandTest, GivesTheKnownSequences)
{
    const auto draw = [](uint32_t seed) {
        nRand::Seed(seed);
        EXPECT_EQ(nRand::Rand(0), 0u);
        return std::array{nRand::Rand(UINT32_MAX), nRand::Rand(UINT32_MAX), nRand::Rand(UINT32_MAX)};
    };
    EXPECT_THAT(draw(0), ElementsAre(0x56BCAF5A, 0x9DE3D6C3, 0x6330F4AD));
    EXPECT_THAT(draw(77), ElementsAre(0x90723EF0, 0x605A964F, 0x1813FC86));
    EXPECT_EQ(draw(0x2000 + 77), draw(77));

    nRand::Seed(0);
    EXPECT_EQ(nRand::FRand(65536.0f), 0xAF5A);
    EXPECT_EQ(nRand::FRRand(-65536.0f, 0.0f), 0xD6C3 - 65536);
    EXPECT_EQ(nRand::Rand(256), 0xADu);
}

// In float, a lerp would round twice and miss the first of 0.1 to 0.7 and the second of 0.3 to 100.7 by a bit.
TEST(RandTest, FRRandScalesTheDrawInDoubleAndRoundsOnce)
{
    const uint32_t fractions[] = {0x3EF0, 0x964F, 0xFC86}; // The low halves of seed 77's sequence.
    for (const auto& [from, to] : {std::pair(0.1f, 0.7f), {0.3f, 100.7f}, {-2.0f, 5.0f}}) {
        nRand::Seed(77);
        for (const uint32_t fraction : fractions)
            EXPECT_EQ(nRand::FRRand(from, to), static_cast<float>(from + double(to - from) * (fraction / 65536.0)))
                << from << " to " << to << ", " << fraction;
    }
}

TEST(EndianTest, SwapsOnlyTwoAndFourBytes)
{
    const std::pair<int, const char*> cases[] = {{2, "bacdefgh"}, {4, "dcbaefgh"}, {3, "abcdefgh"}, {8, "abcdefgh"}};
    for (const auto& [size, expected] : cases) {
        std::string bytes = "abcdefgh";
        nEndian::SwapEndian(size, bytes.data());
        EXPECT_EQ(bytes, expected);
    }
}

} // namespace
