/*
 * Tests the flash file system, which moves data in whole units of 32 bytes and reports trouble
 * through a global hook. The fixture sends that hook into a list and prepares a save file of two
 * units. The tests then check transfer sizes, what opening for writing does to existing content,
 * and how failures are reported. Failures are injected by number: the n-th flash call from then on
 * returns an error, so each step of a sequence can be made to fail.
 */
#include "foundation/io/nand_fs.h"

#include "foundation/core/scope.h"
#include "foundation/io/stream.h"
#include "platform/nand/fault_injection.h"
#include "platform/nand/nand.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <functional>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class FlashFiles : public ConsoleTest {
protected:
    FlashFiles()
    {
        // The list is static because the hook is a plain function without an object, so it would
        // otherwise keep the errors of the previous test.
        errors.clear();
        EXPECT_TRUE(nIONandFS::Init());
        WriteFlashFile("home/save", content);
    }
    // A failed step can leave its handle open, and the file system outlives the test.
    ~FlashFiles() override { flash.CloseAllHandles(); }

    static void Note(WiiErrorMngr::WiiError error, int /*parameter*/) { errors.push_back(error); }

    static inline std::vector<int> errors;
    ntScopedValue<decltype(nIONandFS::notify_error)> hook{nIONandFS::notify_error, Note};
    nIOBaseFS& flash = *nStream::GetSaveFilesystem();
    const std::string content = std::string(64, 'a');
    nStream stream;
};

TEST_F(FlashFiles, MoveWholeUnitsFromTheStart)
{
    std::string bytes(96, 'b');
    ASSERT_TRUE(stream.OpenWrite("nand:save"));
    // A count that is no multiple of 32 moves nothing at all, while 32 passes. Reading follows the
    // same rule.
    EXPECT_EQ(stream.Write(bytes.data(), 33), 0u);
    EXPECT_EQ(stream.Write(bytes.data(), 32), 32u);
    EXPECT_FALSE(stream.Seek(0));

    // A relative name is looked up in the home folder, so this is the file just written.
    ASSERT_TRUE(stream.OpenRead("nand:/home/save"));
    EXPECT_EQ(stream.Read(bytes.data(), 33), 0u);
    EXPECT_EQ(stream.Read(bytes.data(), 96), 32u);
    // If the second unit of the old file had survived, its a's would appear from byte 32 on.
    EXPECT_EQ(bytes.substr(0, 64), std::string(64, 'b'));

    // Three bytes are no whole unit, so the file cannot be loaded although it exists.
    WriteFlashFile("home/odd", "odd");
    EXPECT_EQ(nStream::FileLoad("nand:odd").data(), nullptr);
    EXPECT_FALSE(nStream::TestFileExists("nand:missing"));
    EXPECT_FALSE(stream.OpenWrite("nand:missing"));
    // What is there but is no file, such as a folder or a pipe, or a file whose length the console cannot address, is
    // as though missing. Finding so says nothing; each open says once on stderr what is there.
    std::filesystem::create_directory(FlashPath("home/folder"));
    ASSERT_EQ(mkfifo(FlashPath("home/pipe").c_str(), 0666), 0);
    WriteFlashFile("home/huge", "");
    // One byte more than a 32-bit length can express. The file is sparse and takes up hardly any
    // space on the host.
    std::filesystem::resize_file(FlashPath("home/huge"), std::uintmax_t{UINT32_MAX} + 1);
    const std::pair<std::string, std::string> others[] = {
        {"folder", "Is a directory"}, {"pipe", "not a regular file"}, {"huge", "4 GiB or larger"}};
    for (const auto& [other, what] : others) {
        const std::string uri = "nand:" + other;
        const std::string line = "kestrova: cannot open " + FlashPath("home/" + other).string() + ": " + what + "\n";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(nStream::TestFileExists(uri.c_str())) << other;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << other;
        const std::function<bool()> opens[] = {
            [&] { return stream.OpenRead(uri.c_str()); },
            [&] { return stream.OpenWrite(uri.c_str()); },
            [&] { return nStream::FileLoad(uri.c_str()).data() != nullptr; },
        };
        // Captured separately for each open, which proves that the line appears once per attempt
        // and not just the first time.
        for (const auto& open : opens) {
            testing::internal::CaptureStderr();
            EXPECT_FALSE(open()) << other;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), line) << other;
        }
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(FlashFiles, WritingReplacesTheWholeFileAndUpdatingKeepsTheRest)
{
    struct Case {
        bool read;
        std::string after;
    };
    const std::string written(32, 'b');
    // Opened for writing alone, the file shrinks to the 32 new bytes. Opened for reading as well,
    // it keeps its second unit.
    for (const auto& [read, after] : {Case{false, written}, Case{true, written + std::string(32, 'a')}}) {
        WriteFlashFile("home/save", content);
        nIOHandle* file = flash.OpenDirect("save", read, true, false);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(flash.Write(file, written.data(), 32), 32u);
        EXPECT_TRUE(flash.Close(file));
        EXPECT_EQ(ReadFlashFile("home/save"), after) << read;
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(FlashFiles, ResultsBecomeTheConsolesErrors)
{
    for (const int result : {-5, -15, -4, -2, -3, -9, -11, -64, -12, -100}) {
        console::FailFlashCall(1, static_cast<NandResult>(result));
        EXPECT_EQ(flash.OpenDirect("save", true, false, false), nullptr);
    }
    // Ten results lead to eight reports: the other two only make the open return null. The order
    // matters, as the list follows the calls.
    EXPECT_THAT(errors, ElementsAre(2, 2, 3, 4, 4, 4, 4, 5));
}

TEST_F(FlashFiles, EveryFailureIsBothReturnedAndReported)
{
    const auto use = [this] {
        std::string bytes = content;
        // FileExists() comes first because it makes flash calls too, and its failure has to be
        // reported like the others.
        nIOHandle* file = flash.FileExists("save") ? flash.OpenDirect("save", true, true, false) : nullptr;
        return file && flash.Size(file) == 64 && flash.Read(file, bytes.data(), 32) == 32 &&
               flash.Write(file, bytes.data(), 32) == 32 && flash.Close(file);
    };
    constexpr int calls = 7;
    // The sequence makes seven flash calls. Rounds 1 to 7 each fail at another one and must report
    // error 5 exactly once; round 8 has no call left to fail and must succeed.
    for (int n = 1; n <= calls + 1; ++n) {
        errors.clear();
        console::FailFlashCall(n);
        EXPECT_EQ(use(), n > calls) << n;
        EXPECT_EQ(errors, std::vector<int>(n > calls ? 0 : 1, 5)) << n;
    }
    // The eighth call armed in the last round never came. Disarming it keeps it from hitting a
    // later flash call.
    console::FailFlashCall(0);
}

TEST_F(FlashFiles, HandleStaysOpenUntilItClosesProperly)
{
    nIOHandle* file = flash.Open("save");
    console::FailFlashCall(1);
    EXPECT_FALSE(flash.Close(file));
    // The handle remains valid after the failed attempt, so closing can be repeated. Once it has
    // worked, the same handle is refused.
    EXPECT_TRUE(flash.Close(file));
    EXPECT_FALSE(flash.Close(file));
}

} // namespace
