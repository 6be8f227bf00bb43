/*
 * Shows that global new and delete, and the script machine, draw their memory from whichever bank
 * System::system_allocator points to. Each test compares addresses with the bank's range and its
 * free size before and after, so both a wrong bank and a leak show up. The last two tests cover
 * exhaustion: a failed allocation stops the program with a message, while an oversized include is
 * turned down before any memory is asked for.
 */
#include "foundation/core/scope.h"
#include "foundation/memory/memory.h"
#include "foundation/nml/parser.h"
#include "platform/os/exit.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"
#include "support/platform/test_console.h"

#include <gtest/gtest.h>
#include <squirrel.h>

#include <filesystem>
#include <new>
#include <string>

namespace {

// A hundred characters do not fit into the string object itself, so its constructor must allocate
// before main runs.
const std::string built_before_main(100, 'x');

struct Plain {
    // A non-trivial destructor makes new[] store the element count in front of the array, so
    // delete[] has to find the real start of the block.
    std::string with_destructor;
    char bytes[2000];
};

// Alignment above the default selects the separate align_val_t overloads of new and delete.
struct alignas(256) OverAligned : Plain {};

template <typename T>
void ExpectEveryFormToUse(nWiiAllocator& bank)
{
    const size_t free_size = bank.GetFreeSize();
    T* const objects[] = {new T, new (std::nothrow) T, new T[2], new (std::nothrow) T[2]};
    for (T* object : objects) {
        EXPECT_TRUE(bank.Contains(object));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % alignof(T), 0u);
    }
    delete objects[0];
    delete objects[1];
    delete[] objects[2];
    delete[] objects[3];
    EXPECT_EQ(bank.GetFreeSize(), free_size);
}

TEST(GlobalHeapTest, StaticConstructorsAlreadyUseMEM1)
{
    EXPECT_TRUE(MEM1_base_allocator.Contains(built_before_main.data()));
}

TEST(GlobalHeapTest, EveryFormOfNewFollowsTheSystemAllocator)
{
    ExpectEveryFormToUse<Plain>(MEM1_base_allocator);
    ExpectEveryFormToUse<OverAligned>(MEM1_base_allocator);

    // Puts the former allocator back at the end of the test. Whatever was allocated under it must
    // be freed before then.
    const ntScopedValue in_mem2(System::system_allocator, &Wii::MEM2_allocator);
    ExpectEveryFormToUse<Plain>(Wii::MEM2_allocator);
    ExpectEveryFormToUse<OverAligned>(Wii::MEM2_allocator);
}

TEST(GlobalHeapTest, TheScriptMachineAllocatesGrowsAndFreesThroughTheSystemAllocator)
{
    nWiiAllocator& bank = Wii::MEM2_allocator;
    const ntScopedValue in_mem2(System::system_allocator, &bank);
    const size_t free_size = bank.GetFreeSize();

    SQVM* vm = sq_open(16);
    EXPECT_TRUE(bank.Contains(vm));
    EXPECT_TRUE(bank.Contains(sq_newuserdata(vm, 100)));

    // Growing from 8 bytes to a megabyte has to carry the old content along.
    std::strcpy(sq_getscratchpad(vm, 8), "kept");
    const char* grown = sq_getscratchpad(vm, 1 << 20);
    EXPECT_TRUE(bank.Contains(grown));
    EXPECT_STREQ(grown, "kept");

    sq_close(vm);
    EXPECT_EQ(bank.GetFreeSize(), free_size);
}

TEST(GlobalHeapTest, RunningOutOfEveryByteStillStopsWithTheMessage)
{
    // Runs in the child process of EXPECT_EXIT, so the exhausted heap does not affect later tests.
    const auto exhaust = [] {
        // A single free byte would let the stop itself allocate.
        for (size_t size = 1 << 30; size > 0; size /= 2) {
            while (WiiMEM2_malloc(size)) {
            }
        }
        System::system_allocator = &Wii::MEM2_allocator;
        // The volatile pointer keeps the compiler from removing an allocation whose result is not
        // used.
        [[maybe_unused]] void* volatile block = ::operator new(24);
    };
    // The dots match the parentheses of the message, which would be special characters in the
    // pattern.
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "Failed to allocate 24 byte.s. of memory .MEM2.");
}

// Far more than the heaps hold: read before it is measured, the file would stop the console.
TEST(GlobalHeapTest, AnIncludeLargerThanTheHeapsFailsWithoutBeingRead)
{
    const TestConsole powered_on;
    powered_on.WriteDiscFile("huge.nml", "<NML=1><P>//");
    std::filesystem::resize_file(powered_on.DiscPath("huge.nml"), 4'000'000'000); // Sparse, a comment to its end.

    const LogCapture log;
    nMetaFile file;
    bool loaded = false;
    const auto exit = console::CatchExit(
        [&] { loaded = nMetaParser::LoadText(R"(<NML=1><A=<X>#include("disc:huge.nml")<Y>>)", file, "main.nml"); });
    ASSERT_FALSE(exit) << exit->text;
    EXPECT_TRUE(loaded);
    // Only the include is lost: had it been read, <P> would stand between <X> and <Y>.
    EXPECT_EQ(Describe(file), "<A=<X><Y>>");
    EXPECT_TRUE(log.Contains("Included file 'disc:huge.nml' holds 4000000000 byte(s), more than the "))
        << log.GetText();
}

} // namespace
