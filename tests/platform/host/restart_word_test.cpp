/*
 * Puts words into an environment variable and checks what RestartWord makes of them. It takes the
 * variable out of the environment when it is constructed, and Read then gives either all the
 * numbers or nothing.
 */
#include "platform/host/restart_word.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

namespace {

using console::RestartWord;

constexpr const char* variable = "KESTROVA_TEST_RESTART_WORD";

// Only the numbers as std::to_string writes them are read, one space apart, each within its type.
TEST(RestartWord, ReadsOnlyNumbersAsARestartWritesThem)
{
    using Numbers = std::tuple<uint16_t, int64_t>;
    const struct {
        const char* word;
        std::optional<Numbers> numbers;
    } cases[] = {
        {"0 0", Numbers{0, 0}},    {"65535 -9223372036854775808", Numbers{UINT16_MAX, INT64_MIN}},
        {"65536 0", std::nullopt}, {"-1 0", std::nullopt},
        {"1 -0", std::nullopt},    {"01 0", std::nullopt},
        {"1 00", std::nullopt},    {"+1 0", std::nullopt},
        {"1 0x1", std::nullopt},   {" 1 0", std::nullopt},
        {"1  0", std::nullopt},    {"1 0 ", std::nullopt},
        {"1\t0", std::nullopt},    {"1", std::nullopt},
        {"1 0 0", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& [word, numbers] : cases) {
        // The variable has to be set for each case, because the RestartWord of the case before has
        // removed it.
        setenv(variable, word, 1);
        // The inner parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((RestartWord(variable).Read<uint16_t, int64_t>()), numbers) << '"' << word << '"';
    }
}

TEST(RestartWord, IsTakenOnceAndSaysWhatItIgnores)
{
    setenv(variable, "2 x", 1);
    const RestartWord word(variable);
    // The word itself must outlive the variable, since SayIgnored still quotes it below.
    EXPECT_EQ(std::getenv(variable), nullptr);
    EXPECT_TRUE(word.IsGiven());
    testing::internal::CaptureStderr();
    word.SayIgnored();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kestrova: ignoring KESTROVA_TEST_RESTART_WORD=2 x, which is not for this run\n");

    // A second RestartWord finds no variable, and reading it gives nullopt like a malformed word.
    const RestartWord again(variable);
    EXPECT_FALSE(again.IsGiven());
    EXPECT_EQ(again.Read<int>(), std::nullopt);
}

} // namespace
