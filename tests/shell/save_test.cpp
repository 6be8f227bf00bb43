/*
 * Saves a game to a simulated flash and checks what a later run finds there, above all when a save
 * is cut short. SaveLevel sets a Level tag in slot 0 and saves; LoadLevel reads it back, with 0
 * for none, so tests use levels from 1 up. Calling Init again plays the next run of the game.
 * LastErrorId reads 13 when no error is pending; a pending one makes later saves refuse to write
 * until it is cancelled or the save is deleted.
 */
#include "foundation/nml/parser.h"
#include "platform/nand/fault_injection.h"
#include "platform/nand/nand.h"
#include "shell/error/error_manager.h"
#include "shell/home/home_menu.h"
#include "shell/save/save_manager.h"
#include "support/shell/shell_test.h"
#include "texture/tpl.h"

#include <csignal>

namespace {

using namespace std::string_literals;
using WiiErrorMngr::LastErrorId;

constexpr const char* data_path = "home/savefile.dat";
constexpr const char* banner_path = "home/banner.bin";

class SaveTest : public ShellTest {
protected:
    SaveTest()
    {
        // Blocking errors then stay pending instead of stopping the test.
        Wii::VideoInited = false;
        files.Put("res/saveBanner/saveBanner.tpl", Pictures(192, 64, "B"));
        files.Put("res/saveBanner/saveIcon.tpl", Pictures(48, 48, "123"));
        WiiSaveMngr::Init(1, 128, 2);
    }

    /// A picture for each character, whose bytes are all that character.
    static std::string Pictures(unsigned width, unsigned height, std::string_view fills)
    {
        // RGB5A3 takes two bytes a pixel, so the 192 x 64 banner has 24576 bytes and a 48 x 48
        // icon 4608.
        std::vector<TplImage> images;
        for (const char fill : fills)
            images.push_back({width, height, GX_TF_RGB5A3, std::vector<std::uint8_t>(2 * width * height, fill)});
        return TplFile(images);
    }

    static void Set(std::string_view tags, int slot = 0)
    {
        nMetaFile file;
        // A text that does not parse ends only this function, and the test goes on. file is gone
        // once Set returns, so a later Save works from what SetMetafile kept.
        ASSERT_TRUE(nMetaParser::LoadText("<NML=1.0>" + std::string(tags), file));
        WiiSaveMngr::SetMetafile(&file, slot);
    }

    static void SaveLevel(int level)
    {
        Set("<Level=" + std::to_string(level) + ">");
        WiiSaveMngr::Save();
    }

    /// 0 when the save has none.
    static int LoadLevel(int slot = 0)
    {
        const auto file = WiiSaveMngr::GetMetafile(slot);
        return file ? file->GetTag("Level;")->GetInt() : 0;
    }

    /// What the flash holds before a save. Each leads through other calls.
    enum Start { NoSave, WholeSave, SaveWithoutBanner };
    static constexpr Start all_starts[] = {NoSave, WholeSave, SaveWithoutBanner};

    void Prepare(Start start) const
    {
        // This also drops a pending error, which would make the save below refuse.
        WiiSaveMngr::DeleteSaveFile();
        if (start != NoSave)
            SaveLevel(1);
        if (start == SaveWithoutBanner)
            std::filesystem::remove(FlashPath(banner_path));
    }

    /// What the next run finds after a save of level 2 was cut short, and that it can save again.
    static void ExpectWholeSave(Start start)
    {
        WiiErrorMngr::CancelLastError();
        WiiSaveMngr::Init(1, 128, 2);
        const bool exists = WiiSaveMngr::SaveFileExists();
        // Half a save would exist and yet read as 0.
        EXPECT_EQ(LoadLevel() != 0, exists);
        EXPECT_THAT(LoadLevel(), testing::AnyOf(start == NoSave ? 0 : 1, 2));

        SaveLevel(3);
        EXPECT_EQ(LoadLevel(), 3);
        EXPECT_EQ(LastErrorId, 13);
    }
};

TEST_F(SaveTest, BothFilesHaveTheirExactBytes)
{
    WiiErrorMngr::SetGameTitle("\311t\351");
    WiiErrorMngr::SetGameComment(std::string(40, 'c').c_str());
    // The 100 bytes asked for become 128 in the file, filled up with spaces.
    WiiSaveMngr::Init(2, 100, 2);
    Set("<Level=1>", 0);
    Set("<Level=7>", 1);
    // Setting slot 0 again replaces its content and moves it behind slot 1.
    Set("<Name=\"Ann\"> <Level=3>", 0);
    WiiSaveMngr::Save();

    std::string data = "<NML=1.0>\n<Metafile001=\n\t<Level=7>\n>\n<Metafile000=\n\t<Name=\"Ann\">\n\t<Level=3>\n>\n";
    data.resize(128, ' ');
    EXPECT_EQ(ReadFlashFile(data_path), data);

    // The title starts at byte 32 and the comment at 96, with 64 bytes each for big-endian 16-bit
    // characters, so 31 of the 40 c's fit before the closing zero. The header has 160 bytes, 24736
    // with the banner picture. The s suffix keeps the zero bytes, at which a plain C string would
    // end.
    std::string banner = "WIBN\0\0\0\x10\0\x0F"s + std::string(22, '\0') + "\0\311\0t\0\351"s + std::string(58, '\0');
    for (int i = 0; i < 31; ++i)
        banner += "\0c"s;
    banner += "\0\0"s + std::string(24576, 'B') + std::string(4608, '1') + std::string(4608, '2');
    EXPECT_TRUE(ReadFlashFile(banner_path) == banner);

    // The size is still 128, so a manager with three slots reads the same file. Slot 2 was not
    // saved, and 3 and -1 are out of range.
    WiiSaveMngr::Init(3, 128, 2);
    EXPECT_TRUE(WiiSaveMngr::SaveFileExists());
    EXPECT_EQ((std::array{LoadLevel(0), LoadLevel(1), LoadLevel(2), LoadLevel(3), LoadLevel(-1)}),
              (std::array{3, 7, 0, 0, 0}));
}

TEST_F(SaveTest, AFailureAtAnyCallLeavesTheOldSaveOrTheNew)
{
    for (const Start start : all_starts) {
        // Fails call 1, then call 2, and so on. Once call is past the last one a save makes,
        // nothing fails; that round ends the loop, and the checks after it see a plain save.
        for (int call = 1;; ++call) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", call " << call);
            Prepare(start);
            // Taken after Prepare, whose own flash calls must not count.
            const int calls_before = console::GetFlashCallCount();
            console::FailFlashCall(call);
            SaveLevel(2);
            console::FailFlashCall(0);
            // Even a failed save must leave no button locked.
            EXPECT_EQ(WIIHome::enableFlags, 0u);
            if (console::GetFlashCallCount() - calls_before < call)
                break;

            EXPECT_EQ(LastErrorId, 5);
            ExpectWholeSave(start);
        }
        EXPECT_EQ(LastErrorId, 13);
        EXPECT_EQ(LoadLevel(), 2);
    }
}

TEST_F(SaveTest, APowerCutAtAnyCallLeavesTheOldSaveOrTheNew)
{
    // The child must share this flash, so it is forked and not run afresh.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const Start start : all_starts) {
        Prepare(start);
        const int calls_before = console::GetFlashCallCount();
        SaveLevel(2);
        const int calls = console::GetFlashCallCount() - calls_before;

        for (int call = 1; call <= calls; ++call) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", call " << call);
            Prepare(start);
            // The child dies inside the save. The parent keeps its memory from before and sees
            // only the changed flash, which ExpectWholeSave then reads as the next run would.
            EXPECT_EXIT((console::KillAtFlashCall(call), SaveLevel(2)), testing::KilledBySignal(SIGKILL), "");
            ExpectWholeSave(start);
        }
    }
}

TEST_F(SaveTest, NoSaveDeletesTheLiveOneBeforeTheNewOneIsWhole)
{
    namespace fs = std::filesystem;
    // Moves the live save to home/keep and leaves a link in its place, whose target is relative to
    // home.
    const auto keep_aside = [this] {
        fs::create_directories(FlashPath("home/keep"));
        fs::rename(FlashPath(data_path), FlashPath("home/keep/savefile.dat"));
        fs::create_symlink("keep/savefile.dat", FlashPath(data_path));
    };
    const auto link_tmp = [this](const char* target) {
        fs::remove(FlashPath("tmp"));
        fs::create_directory_symlink(target, FlashPath("tmp"));
    };
    struct Layout {
        const char* name;
        std::function<void()> make;
        int saved_level;  ///< What a save of level 2 leaves when no call fails.
        const char* kept; ///< The live save's own file, which deleting the save keeps; null when that is deleted.
    };
    // In the first and third layout the temporary file and the live save are the same file, so
    // writing the new save would destroy the old. Such a save must be refused with error 4, and
    // level 1 stays.
    const Layout layouts[] = {
        {"the temporary folder is the home", [&] { link_tmp("home"); }, 1, nullptr},
        {"the save is a link", keep_aside, 2, "home/keep/savefile.dat"},
        {"the save is a link into the temporary folder", [&] { keep_aside(), link_tmp("home/keep"); }, 1,
         "home/keep/savefile.dat"},
    };
    for (const auto& [name, make, saved_level, kept] : layouts) {
        for (int call = 1;; ++call) {
            SCOPED_TRACE(testing::Message() << name << ", call " << call);
            // remove_all deletes a link and not what it leads to, so each round starts from two
            // real, empty folders.
            for (const char* folder : {"home", "tmp"})
                fs::remove_all(FlashPath(folder));
            fs::create_directories(FlashPath("home")), fs::create_directories(FlashPath("tmp"));
            WiiErrorMngr::CancelLastError();
            SaveLevel(1);
            make();
            const int calls_before = console::GetFlashCallCount();
            console::FailFlashCall(call);
            testing::internal::CaptureStderr();
            SaveLevel(2);
            const std::string said = testing::internal::GetCapturedStderr();
            console::FailFlashCall(0);
            const bool whole = console::GetFlashCallCount() - calls_before < call;
            const int error = LastErrorId;
            WiiErrorMngr::CancelLastError();
            if (!whole) {
                EXPECT_THAT(LoadLevel(), testing::AnyOf(1, saved_level));
                continue;
            }
            EXPECT_EQ(LoadLevel(), saved_level);
            EXPECT_EQ(error, saved_level == 2 ? 13 : 4);
            EXPECT_EQ(said.find("it is the old one") != std::string::npos, saved_level == 1) << said;
            break;
        }

        WiiSaveMngr::DeleteSaveFile();
        // symlink_status looks at the link itself; exists on the bare path would follow it and
        // miss a dangling one.
        EXPECT_FALSE(fs::exists(fs::symlink_status(FlashPath(data_path)))) << name;
        if (kept) {
            // Even where level 2 was saved this file still holds level 1, as the save replaces the
            // link and does not write through it.
            EXPECT_THAT(ReadFlashFile(kept), testing::StartsWith("<NML=1.0>\n<Metafile000=\n\t<Level=1>")) << name;
        }
    }
}

TEST_F(SaveTest, ARefusedSaveSaysSoAndKeepsTheOldOne)
{
    SaveLevel(1);
    nMetaFile unwritable;
    unwritable.AddRoot(MakeTag("a=b>"));
    // In turn: a text over 128 bytes, a tag that cannot be written, too many slots, and a pending
    // error. The last sets the manager up again after the failed Init, and it has to stand last
    // because its error would refuse the other saves for a reason not their own.
    const std::function<void()> faults[] = {
        [] { Set("<Text=\"" + std::string(128, 'x') + "\">"); },
        [&] { WiiSaveMngr::SetMetafile(&unwritable, 0); },
        [] { WiiSaveMngr::Init(INT_MAX, 128, 2), Set("<Level=2>"); },
        [] {
            WiiSaveMngr::Init(1, 128, 2);
            Set("<Level=2>");
            WiiErrorMngr::NotifyError(WiiErrorMngr::WII_NB_ERROR_NAND_07, -1);
        },
    };
    for (const auto& fault : faults) {
        fault();
        testing::internal::CaptureStderr();
        WiiSaveMngr::Save();
        // The pattern has to match the whole output, so a refusal prints exactly one line.
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::MatchesRegex("The game was not saved: [^\n]*\n"));
        EXPECT_EQ(LoadLevel(), 1);
    }
}

TEST_F(SaveTest, AWrongSizeSaveRaisesItsErrorAndIsReplacedWhole)
{
    const std::string damaged_saves[] = {"short", "", std::string(4096, ' ')};
    for (const bool with_banner : {true, false}) {
        for (const std::string& damaged : damaged_saves) {
            SCOPED_TRACE(testing::Message() << damaged.size() << " bytes, banner " << with_banner);
            WiiSaveMngr::DeleteSaveFile();
            SaveLevel(1);
            WriteFlashFile(data_path, damaged);
            if (!with_banner)
                std::filesystem::remove(FlashPath(banner_path));
            // The wrong size raises error 2, but this save still goes through, and a missing
            // banner is written along with it.
            SaveLevel(2);
            EXPECT_EQ(LastErrorId, 2);
            EXPECT_EQ(ReadFlashFile(data_path).size(), 128u);
            EXPECT_EQ(ReadFlashFile(banner_path).size(), 24736u + 2 * 4608);

            // The error waits for the game to show it, and until then nothing more is written.
            SaveLevel(3);
            EXPECT_EQ(LastErrorId, 2);
            WiiErrorMngr::CancelLastError();
            WiiSaveMngr::Init(1, 128, 2);
            EXPECT_TRUE(WiiSaveMngr::SaveFileExists());
            EXPECT_EQ(LoadLevel(), 2);
            EXPECT_EQ(LastErrorId, 13);
        }
    }
}

TEST_F(SaveTest, AWrongSizeSaveExistsUntilItIsDeleted)
{
    SaveLevel(1);
    WriteFlashFile(data_path, "short");
    // The error is raised here, before the next save, so unlike in the test above that save is
    // refused and the file stays as it is.
    EXPECT_TRUE(WiiSaveMngr::SaveFileExists());
    EXPECT_EQ(LastErrorId, 2);
    SaveLevel(2);
    EXPECT_EQ(ReadFlashFile(data_path), "short");

    WiiSaveMngr::DeleteSaveFile();
    EXPECT_TRUE(std::filesystem::is_empty(FlashPath("home")));
    // Null leaves the slot alone, so this writes the level 2 set for the refused save. Deleting
    // has dropped the error, so no CancelLastError is needed.
    WiiSaveMngr::SetMetafile(nullptr, 0);
    WiiSaveMngr::Save();
    EXPECT_EQ(LoadLevel(), 2);
}

TEST_F(SaveTest, AMissingBannerIsWrittenWithTheDataAndAWrongOneOnlyRaisesAnError)
{
    SaveLevel(1);
    std::filesystem::remove(FlashPath(banner_path));
    SaveLevel(2);
    EXPECT_EQ(ReadFlashFile(banner_path).size(), 24736u + 2 * 4608);
    EXPECT_EQ(LoadLevel(), 2);
    EXPECT_EQ(LastErrorId, 13);

    WriteFlashFile(banner_path, "short");
    // The data of level 3 is written and the error raised; with that pending, level 4 is refused.
    SaveLevel(3);
    SaveLevel(4);
    EXPECT_EQ(LastErrorId, 2);
    EXPECT_EQ(LoadLevel(), 3);
}

TEST_F(SaveTest, WithoutUsablePicturesEverySaveStillCounts)
{
    // An empty file, one that is no TPL, one picture where Init asked for two, and pictures 44
    // high instead of 48. The game is saved without a banner.
    for (const std::string& icons : {""s, "junk"s, Pictures(48, 48, "1"), Pictures(48, 44, "12")}) {
        files.Put("res/saveBanner/saveIcon.tpl", icons);
        for (const int level : {1, 2}) {
            SaveLevel(level);
            EXPECT_EQ(LoadLevel(), level);
        }
        EXPECT_FALSE(std::filesystem::exists(FlashPath(banner_path)));
    }
}

TEST_F(SaveTest, AFullFlashRaisesItsError)
{
    // Three blocks of banner and six of data are more than one of the menu's blocks.
    WiiSaveMngr::Init(1, 5 * 16384 + 1, 2);
    // Free blocks, free files, then the expected error and its parameter. Data and banner need
    // nine blocks and two files: eight blocks are too few, one file is too few, and nine with two
    // just suffice.
    const std::array<int, 4> cases[] = {{8, 2, 0, 2}, {9, 1, 1, -1}, {9, 2, 13, -1}};
    for (const auto& [free_blocks, free_files, error, parameter] : cases) {
        WiiSaveMngr::DeleteSaveFile();
        console::LimitFlash(free_blocks, free_files);
        SaveLevel(1);
        EXPECT_EQ(LastErrorId, error);
        EXPECT_EQ(WiiErrorMngr::LastErrorParam, parameter);
        EXPECT_EQ(WiiSaveMngr::SaveFileExists(), error == 13);
    }
}

TEST_F(SaveTest, AFailedInitLeavesTheManagerUnconfigured)
{
    SaveLevel(1);
    const std::string saved = ReadFlashFile(data_path);
    const std::array<int, 3> faults[] = {{-1, 128, 2}, {5, 0, 2}, {5, 128, 0}, {5, 128, 9}};
    for (const auto& [slots, size, frames] : faults) {
        // A good Init comes first, so that settings left over from it would show after the bad
        // one.
        WiiSaveMngr::Init(1, 128, 2);
        WiiSaveMngr::Init(slots, size, frames);
        SaveLevel(2);
        EXPECT_FALSE(WiiSaveMngr::SaveFileExists());
        EXPECT_EQ(LoadLevel(), 0);
    }

    // Init fails with this title too, and naming the game afterwards does not make up for it: the
    // file keeps its bytes.
    WiiErrorMngr::SetGameTitle("UNKNOWN");
    WiiSaveMngr::Init(1, 128, 2);
    WiiErrorMngr::SetGameTitle("Too late");
    SaveLevel(2);
    EXPECT_EQ(ReadFlashFile(data_path), saved);
}

TEST_F(SaveTest, ASaveThatDoesNotParseReadsAsEmptyWithoutAnError)
{
    // The slot is complete and the size right, but the open quote at the end spoils the whole
    // text, so level 1 is not read.
    std::string data = "<NML=1.0> <Metafile000= <Level=1> > <Broken=\"";
    data.resize(128, ' ');
    WriteFlashFile(data_path, data);
    EXPECT_EQ(LoadLevel(), 0);
    EXPECT_EQ(LastErrorId, 13);
}

TEST_F(SaveTest, ALongerSaveIsReadNoFurtherThanItsOwnSize)
{
    // Past the save's size the text does not parse, and the file would not even fit in memory.
    std::string data = "<NML=1.0> <Metafile000= <Level=5> >";
    data.resize(128, ' ');
    WriteFlashFile(data_path, data + "<Broken=\"");
    // The size is now past the range of a signed 32-bit number. Reading a slot takes the first 128
    // bytes and, unlike SaveFileExists, raises no error for a wrong size.
    std::filesystem::resize_file(FlashPath(data_path), 3999999969);
    EXPECT_EQ(LoadLevel(), 5);
    EXPECT_EQ(LastErrorId, 13);
}

} // namespace
