/*
 * Drives nIODiskFS through scripted drive states and records what it asks of its listener. The
 * fixture is that listener: each callback adds a line to a shared list, and the tests compare its
 * order. An interruption begins once, shows an error or loading screen while it lasts, and ends
 * with a resume and a later frame repair. Other tests cover how reads are split into drive
 * transfers, and the states that stop the console.
 */
#include "foundation/io/disc_fs.h"

#include "foundation/core/scope.h"
#include "foundation/io/stream.h"
#include "platform/dvd/dvd.h"
#include "platform/os/exit.h"
#include "platform/os/interrupt.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using enum DriveStatus;

namespace {

/// Writes down what the shell is asked to do.
class DiscErrors : public ConsoleTest, public nDiscListener {
protected:
    DiscErrors() { WriteDiscFile("file", "content"); }
    // Delivers a repair still pending while this listener is installed, so that it does not reach
    // the next test.
    ~DiscErrors() override { nStream::handleDiscErrors(); }

    void OnDrivePolled() override { ++polls; }
    void BeginInterruption() override { calls.emplace_back("begin"); }
    void ShowErrorScreen(const nString& text) override { calls.emplace_back(text.View()); }
    void ShowLoadingScreen(const nString& text) override { calls.emplace_back(text.View()); }
    bool ResumeLoading() override
    {
        // The answer decides when the frame is repaired: at once if true, otherwise at the next
        // handleDiscErrors().
        calls.emplace_back("resume");
        return load_callback_enabled;
    }
    void RepairFrame() override { calls.emplace_back("repair"); }
    nString GetErrorText(WiiErrorMngr::WiiError error) override { return nString::Format("error %d", error); }
    void StopProgram(const nString& text) override { calls.push_back(std::string("stop: ").append(text.View())); }

    static void ReadThrough(const std::vector<DriveStatus>& statuses)
    {
        console::ScriptDrive(statuses);
        EXPECT_EQ(nStream::FileLoad("disc:file").Text(), "content");
    }

    std::optional<console::Exit> StopAt(DriveStatus status)
    {
        // Opens the file before the script is set, so the failure hits the read and not the
        // opening.
        EXPECT_TRUE(stream.OpenRead("disc:file"));
        console::ScriptDrive({status});
        return console::CatchExit([this] { stream.ReadU1(); });
    }

    // Both values are global and return to their former state when the fixture is destroyed.
    ntScopedValue<nDiscListener*> installed{nIODiskFS::listener, this};
    ntScopedValue<bool> video{Wii::VideoInited, true};
    nStream stream;
    std::vector<std::string> calls;
    int polls = 0;
    bool load_callback_enabled = false;
};

TEST_F(DiscErrors, HealthyReadTakesOnePollAndNoTime)
{
    const OSTime start = console::PeekTime();
    ReadThrough({});
    EXPECT_EQ(console::PeekTime(), start);
    EXPECT_EQ(polls, 1);
    // A drive that is merely busy is no interruption, however often it says so: no screen appears
    // and no repair is due.
    ReadThrough(std::vector(1000, Busy));
    nStream::handleDiscErrors();
    EXPECT_THAT(calls, IsEmpty());
}

// The drive takes whole units into aligned memory: a read that allows it goes there directly, any other passes through
// a buffer a few kilobytes at a time. Either way the caller gets exactly the bytes it asked for.
TEST_F(DiscErrors, ReadsGoStraightToAlignedMemoryAndElseThroughABuffer)
{
    std::string content(9000, '\0');
    // The second term shifts the pattern every 251 bytes. Without it the content would repeat
    // every 256 bytes and a chunk from the wrong place could go unnoticed.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 251);
    WriteDiscFile("big", content);

    // A direct read needs one drive access whatever its length, a buffered one needs more for
    // larger counts. Position 4 still goes directly while position 2 does not, and 5000 bytes are
    // no whole number of units. The last case asks for 64 bytes at 8990 of 9000 and gets 10.
    const struct {
        std::uint32_t position, count, misalignment;
        int drive_reads;
    } cases[] = {
        {0, 8192, 0, 1}, {4, 8192, 0, 1}, {0, 8192, 1, 2}, {2, 8190, 0, 2},
        {6, 10, 0, 1},   {0, 5000, 0, 2}, {0, 4096, 0, 1}, {8990, 64, 0, 1},
    };
    alignas(dvd_transfer_unit) static char buffer[10'000];
    for (const auto& [position, count, misalignment, drive_reads] : cases) {
        SCOPED_TRACE(testing::Message() << position << " " << count << " " << misalignment);
        ASSERT_TRUE(stream.OpenRead("disc:big"));
        ASSERT_TRUE(stream.Seek(position));
        char* const to = buffer + misalignment;
        const int reads_before = console::GetDiscReadCount();
        // substr() stops at the end of the content just as the read must.
        const std::string expected = content.substr(position, count);
        ASSERT_EQ(stream.Read(to, count), expected.size());
        EXPECT_EQ(std::string_view(to, expected.size()), expected);
        EXPECT_EQ(console::GetDiscReadCount() - reads_before, drive_reads);
        EXPECT_EQ(stream.Tell(), position + expected.size());
    }
}

TEST_F(DiscErrors, FrameIsRepairedOnceAtItsEnd)
{
    ReadThrough({NoDisc, WrongDisc, Busy, Ready});
    // The single busy poll between the error and the recovery is too short for a loading screen.
    EXPECT_THAT(calls, ElementsAre("begin", "error 7", "error 8", "resume"));
    EXPECT_EQ(polls, 4);
    calls.clear();
    nStream::handleDiscErrors();
    nStream::handleDiscErrors();
    // Two calls give one repair, since the first uses up the request.
    EXPECT_THAT(calls, ElementsAre("repair"));
}

TEST_F(DiscErrors, RetryRecoversTooAndAtOnceUnderALoadCallback)
{
    load_callback_enabled = true;
    ReadThrough({Retry, Retry, Ready});
    // Each failed poll draws its screen again. The repair follows the resume directly, and the
    // later call finds nothing left to do.
    EXPECT_THAT(calls, ElementsAre("begin", "error 9", "error 9", "resume", "repair"));
    nStream::handleDiscErrors();
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(DiscErrors, LoadingDotsCycleEveryThirdOfASecond)
{
    // On a file system of its own, whose dots start at none.
    nIODiskFS disc;
    // Each poll takes about a millisecond, so 1800 of them last long enough for five steps of 330
    // ms. The dots go from none to three and start over.
    std::vector statuses(1800, Busy);
    statuses.front() = NoDisc;
    console::ScriptDrive(statuses);
    ASSERT_TRUE(stream.OpenOn(disc, "file"));
    const OSTime start = console::PeekTime();
    EXPECT_EQ(stream.ReadU1(), 'c');
    ASSERT_EQ(OSTicksToMilliseconds(console::PeekTime() - start) / 330, 5);
    EXPECT_THAT(calls, ElementsAre("begin", "error 7", "error 11", "error 11.", "error 11..", "error 11...", "error 11",
                                   "resume"));
}

TEST_F(DiscErrors, BeforeVideoAReadWaitsForTheDiscWithoutDrawing)
{
    Wii::VideoInited = false;
    // Puts the disc back after two seconds of console time. That the alarm has fired by the end
    // proves that the read waited for it.
    console::Alarm insertion(console::InsertDisc);
    insertion.Set(console::PeekTime() + OSSecondsToTicks(2));
    console::EjectDisc();
    ReadThrough({});
    EXPECT_FALSE(insertion.IsSet());
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(DiscErrors, FatalStatusesStopTheConsoleEvenIfTheShellCannot)
{
    // StopProgram() of this fixture only takes a note and returns, so the file system has to stop
    // the console itself, with the same text.
    const auto fatal = StopAt(Fatal);
    ASSERT_TRUE(fatal && fatal->IsStop());
    EXPECT_EQ(fatal->text, "error 10");
    EXPECT_THAT(calls, ElementsAre("stop: error 10"));

    const auto motor = StopAt(MotorStopped);
    // This state ends with a fixed text of its own and not with one from GetErrorText().
    ASSERT_TRUE(motor && motor->IsStop());
    EXPECT_EQ(motor->text, "DVD_STATE_MOTOR_STOPPED\n");
}

} // namespace
