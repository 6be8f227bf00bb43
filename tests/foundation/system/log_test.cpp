#include "foundation/system/log.h"

#include "foundation/core/nstring.h"
#include "support/foundation/log_capture.h"

#include <gtest/gtest.h>

namespace {

void Complain()
{
#line 70 "some/folder/file.cpp"
    LOG_ERROR << "Broken.";
    LOG_WARNING << "Odd.\n";
#line 15 "tests/foundation/system/log_test.cpp"
}

TEST(LogTest, EachSeverityFramesOneLine)
{
    const LogCapture log;
    Complain();
    LOG_INFO << "a";
    LOG_HEADING << "b";
    LOG_SCRIPT << "c";
    EXPECT_EQ(log.GetText(),
              "[!] Complain (file.cpp:70) Broken.\n[*] Complain (file.cpp:71) Odd.\n[|] a\n[H] b\n[S] c\n");
}

TEST(LogTest, FormatsValuesAndToleratesNullText)
{
    const LogCapture log;
    LOG_INFO << -3 << ' ' << uint8_t{200} << ' ' << UINT64_MAX << ' ' << 0.1f << ' ' << -1.234567e-300 << ' ' << true
             << ' ' << nString("text") << nString() << static_cast<const char*>(nullptr);
    EXPECT_EQ(log.GetText(), "[|] -3 200 18446744073709551615 0.1 -1.23457e-300 true text\n");
}

TEST(LogTest, OperandsMayLogAndAreSkippedWhileTheLogIsOff)
{
    int calls = 0;
    const auto operand = [&] {
        LOG_INFO << "inner";
        return ++calls;
    };
    LOG_INFO << operand();

    const LogCapture log;
    LOG_INFO << "outer " << operand();
    EXPECT_EQ(log.GetText(), "[|] inner\n[|] outer 1\n");
}

} // namespace
