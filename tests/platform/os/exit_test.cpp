/*
 * Checks how a program leaves through OSRestart, OSReturnToMenu, OSFatal and OSPanic, in two ways.
 * The ExitTest cases stay in this process: CatchExit runs a body and returns what stopped it, or
 * nothing when the body came to its end. The ExitDeathTest cases let a child process really end,
 * then match its exit code and its stderr, where the stop screen, the power-off hook and an atexit
 * function each leave a mark.
 */
#include "platform/os/exit.h"

#include "platform/os/interrupt.h"
#include "platform/os/thread.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <vector>

namespace {

using console::CatchExit;
using console::ExitReason;
using testing::ExitedWithCode;
using testing::HasSubstr;

using ExitTest = ConsoleTest;

TEST_F(ExitTest, CatchExitTellsHowTheGameLeft)
{
    EXPECT_FALSE(CatchExit([] { OSSleepTicks(1); }));
    EXPECT_EQ(CatchExit(OSRestart).value().reason, ExitReason::Restart);
    EXPECT_EQ(CatchExit(OSReturnToMenu).value().reason, ExitReason::Menu);

    const auto exit = CatchExit([] {
        const std::vector<int> never_released(100);
        OSDisableInterrupts();
        // The second colour is the background, hence the 5 below. The text has a conversion
        // without an argument, so it must be carried as it is and not used as a format.
        OSFatal({1, 2, 3, 4}, {5, 6, 7, 8}, "100%s");
    });
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->reason, ExitReason::Fatal);
    EXPECT_EQ(exit->text, "100%s");
    EXPECT_EQ(exit->background.r, 5);
    // The call returns whether interrupts were on until now, so true shows that the body's own
    // disabling did not outlast CatchExit.
    EXPECT_TRUE(OSDisableInterrupts());
}

TEST_F(ExitTest, CatchExitSeesAPanicOfAnotherThread)
{
    OSThread thread;
    const auto exit = CatchExit([&] {
        const auto entry = [](void*) -> void* { OSPanic("file", 1, "elsewhere"); };
        OSCreateThread(&thread, entry, nullptr, OS_PRIORITY_LOWEST);
        OSResumeThread(&thread);
        // The new thread has the lowest priority and gets its turn only while the body sleeps. Its
        // panic has to end this wait.
        OSSleepTicks(1000);
        ADD_FAILURE() << "the body went on";
    });
    EXPECT_EQ(exit.value().text, "elsewhere");
    // Sleeps past the 1000 ticks the abandoned body was waiting for, so that a wake-up left over
    // from it would come due here.
    OSSleepTicks(2000);
}

TEST_F(ExitTest, WaitingInAnInterruptOrForNothingPanics)
{
    console::Alarm alarm([] { OSSleepTicks(1); });
    EXPECT_THAT(CatchExit([&] { alarm.Raise(); }).value().text, HasSubstr("interrupt handler"));

    OSThreadQueue queue;
    // No thread or set alarm is left that could wake the queue.
    EXPECT_THAT(CatchExit([&] { OSSleepThread(&queue); }).value().text, HasSubstr("Deadlock"));
}

/// The children of these tests never return, so they do without a fixture and its folders.
class ExitDeathTest : public testing::Test {
protected:
    // This style starts the test program afresh for the child instead of only forking it.
    ExitDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static void Leave(void (*how)(), const console::Config& config = {})
    {
        console::PowerOn(config);
        console::SetStopScreen([](const console::Exit& exit) { std::fprintf(stderr, "screen:%s", exit.text.c_str()); });
        console::AtPowerOff([] { std::fputs("hook", stderr); });
        // The patterns below end in "hook$", so they fail if this mark ever follows the hook's.
        std::atexit([] { std::fputs("static destructors", stderr); });
        how();
    }
};

TEST_F(ExitDeathTest, AStopPrintsShowsRunsTheHooksAndFails)
{
    // The path is cut to its file name, %n is printed literally, and the text's own newline is not
    // doubled in the log line.
    EXPECT_EXIT(Leave([] { OSPanic("src/a.cpp", 7, "%n\n"); }), ExitedWithCode(1), "^a.cpp:7: %n\nscreen:%n\nhook$");
    // The \351 bytes are Latin-1 and not valid UTF-8, so they are converted, while the é that is
    // UTF-8 already stays.
    EXPECT_EXIT(Leave([] { OSFatal({}, {}, "Latin-1 \351t\351, UTF-8 été"); }), ExitedWithCode(1),
                "^Latin-1 été, UTF-8 été\n");
}

TEST_F(ExitDeathTest, LeavingRunsTheHooksAndNothingElse)
{
    EXPECT_EXIT(Leave(OSShutdownSystem), ExitedWithCode(0), "^hook$");
    EXPECT_EXIT(Leave(OSRestart), ExitedWithCode(0), "^hook$");
}

TEST_F(ExitDeathTest, ARestartInAWindowRunsTheProgramAgain)
{
    // The new process is this test program, which gives itself away by complaining of its command line.
    const console::Config config = {.headless = false,
                                    .arguments = {"again", "--gtest_filter=-*", "--gtest_flagfile=/no/such/file"}};
    // EXPECT_DEATH wants a failing exit status, which the new process gives and a plain restart,
    // with its code 0, would not.
    EXPECT_DEATH(Leave(OSRestart, config), "^hook.*/no/such/file");
}

} // namespace
