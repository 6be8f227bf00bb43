/*
 * Checks the script functions that read input devices and that include, load, save, rename and
 * remove files, on a simulated console whose disc and flash are folders of the host. Input goes in
 * through the console, is taken up by the interface and then by the script's device, one frame at
 * a time. File tests put files, links and pipes in place first, run scripts against them, and then
 * read the host folders directly, so that a call which reports a refusal but still changes
 * something is caught. As scripts keep their globals during a test, later cases build on earlier
 * ones.
 */
#include "foundation/nml/parser.h"
#include "platform/input/controllers.h"
#include "platform/nand/fault_injection.h"
#include "platform/nand/nand.h"
#include "platform/nand/save_folder_lock.h"
#include "platform/os/time.h"
#include "shell/input/interface.h"
#include "support/bindings/binding_test.h"
#include "support/foundation/log_capture.h"

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>

namespace {

// Tests that call Frame must first create the script global `d`, because Frame updates that device
// by name.
class IoApi : public BindingTest {
protected:
    IoApi() { nInterface::Initialize(); }

    /// A frame in which a button of the first remote, A unless it is said, is up or down, and the script updates `d`.
    void Frame(bool down, WPADButton button = WPAD_BUTTON_A)
    {
        // Button state, time, interface and script device must advance in this order, or the
        // script would read the state of the frame before.
        console::SetButton(0, console::InputSource::EventsFile, button, down);
        // 17 milliseconds is just over one frame at 60 per second.
        OSSleepTicks(OSMillisecondsToTicks(17));
        nInterface::Update();
        runner.Run("DeviceUpdate(d)");
    }
};

TEST_F(IoApi, IncludeRunsAFileEveryTime)
{
    // The file adds to a global, so the count tells how often it really ran: two includes give 2,
    // with the missing file between them doing nothing but log.
    files.Put("count.nut", "count += 1");
    // FileExists reports an empty file as absent.
    files.Put("empty.nut", "");
    // The capture must exist before the scripts run, or the message about missing.nut would be
    // lost.
    const LogCapture log;
    Expect({
        {R"(count <- 0; Include("count.nut"); Include("missing.nut"); Include("count.nut"); return count)", "2"},
        {R"([FileExists("count.nut"), FileExists("empty.nut"), FileExists("missing.nut")])", "[true, false, false]"},
    });
    EXPECT_TRUE(log.Contains("failed to include 'missing.nut' in VM."));
}

TEST_F(IoApi, AFileThatIncludesItselfIsAnError)
{
    // The include never ends by itself. The depth has to be stopped as a script error before the
    // native stack runs out.
    files.Put("self.nut", R"(Include("self.nut"))");
    runner.Run(R"(Include("self.nut"))");
    EXPECT_TRUE(runner.GetErrors().starts_with("Error: Native stack overflow\n")) << runner.GetErrors();
}

TEST_F(IoApi, DevicesAreFoundByNameOrIndexAndLastUntilDeleted)
{
    // There are eight devices, four of each kind, so index 7 is Pad3 and both 8 and -1 are
    // refused. A device has an empty name until its first update. Deleting one twice does no harm
    // and leaves `last` alone.
    Expect({
        {"GetDeviceList(0).map(@(entry) entry.id + \":\" + entry.caps)",
         "[WPad0:0, WPad1:0, WPad2:0, WPad3:0, Pad0:0, Pad1:0, Pad2:0, Pad3:0]"},
        {R"([DeviceNew("Pad4"), DeviceNewFromIndex(8), DeviceNewFromIndex(-1)].map(ObjectIsValid))",
         "[false, false, false]"},
        {R"(d <- DeviceNew("Pad1"); last <- DeviceNewFromIndex(7);
            return [DeviceGetName(d), DeviceUpdate(d), DeviceGetName(d), DeviceGetName(last)])",
         "[, true, Pad1, Pad3]"},
        {"DeviceDelete(d); DeviceDelete(d); return [DeviceGetName(d), DeviceUpdate(d), ObjectIsValid(last)]",
         "[None, false, true]"},
        {"[KeyLShift, KeySuppr, KeyEscape, KeyF12, KeyNumpad0, KeyASCII, DeviceButton0, DeviceButton15, DeviceAxisRZ]",
         "[0, 17, 26, 38, 44, 54, 5, 20, 28]"},
    });
}

TEST_F(IoApi, ValuesComeNewestFirst)
{
    runner.Run("d <- DeviceAny(); A <- DeviceButton0");
    console::SetAcceleration(0, {-2, 0, 0});
    // One frame up and then one down give the device a history of two states, the press being the
    // newer.
    Frame(false);
    Frame(true);
    // DeviceGetFunction can be asked again and still gives 1, while DevicePoolFunction uses the
    // press up and then gives 0. The function numbers -1, 29 (one past DeviceAxisRZ) and
    // 0x7FFFFFFF must read as nothing, even when a filter is set on them.
    Expect({
        {"[DeviceIsAvailable(d), DeviceSeekFunction(d, A, 0), DeviceSeekFunction(d, A, 2)]", "[true, true, false]"},
        {"[DeviceGetFunction(d, A), DeviceGetFunction(d, A), DevicePoolFunction(d, A), DevicePoolFunction(d, A)]",
         "[1, 1, 1, 0]"},
        {"DeviceGetFunction(d, DeviceAxisRX) < 0", "true"},
        {R"(return [-1, 29, 0x7FFFFFFF].map(function(f) {
                DeviceSetFunctionBounceFilter(d, f, true)
                return [DeviceGetFunction(d, f), DevicePoolFunction(d, f), DeviceSeekFunction(d, f, 0)]
            }))",
         "[[0, 0, false], [0, 0, false], [0, 0, false]]"},
    });

    // With the filter on, only the change from up to down counts.
    runner.Run("DeviceSetFunctionBounceFilter(d, A, true)");
    std::string presses;
    // The held third frame gives 0 and the new press in the fifth gives 1 again, hence 01001.
    for (const bool down : {false, true, true, false, true}) {
        Frame(down);
        presses += runner.Eval("DevicePoolFunction(d, A)");
    }
    EXPECT_EQ(presses, "01001");
}

/// What the script reference says of a constant.
std::string GetMeaning(std::string_view constant)
{
    for (const ScriptReference::Constant& entry : DescribeScriptApi().constants)
        if (entry.name == constant)
            return entry.meaning;
    // The caller compares only the first word, here "(no", which matches no button, so an unknown
    // constant fails the test.
    return "(no such constant)";
}

TEST_F(IoApi, EachButtonOfTheRemoteIsTheConstantThatTheReferenceNamesForIt)
{
    // Each row ties a remote's button to the constant that must react and to the first word that
    // the reference must use for it.
    constexpr struct {
        WPADButton button;
        const char* constant;
        const char* name;
    } buttons[] = {
        {WPAD_BUTTON_A, "DeviceButton0", "A"},         {WPAD_BUTTON_B, "DeviceButton1", "B"},
        {WPAD_BUTTON_MINUS, "DeviceButton2", "minus"}, {WPAD_BUTTON_PLUS, "DeviceButton3", "plus"},
        {WPAD_BUTTON_HOME, "DeviceButton4", "HOME"},   {WPAD_BUTTON_1, "DeviceButton5", "1"},
        {WPAD_BUTTON_2, "DeviceButton6", "2"},         {WPAD_BUTTON_Z, "DeviceButton7", "Z"},
        {WPAD_BUTTON_C, "DeviceButton8", "C"},         {WPAD_BUTTON_LEFT, "DeviceLeft", "left"},
        {WPAD_BUTTON_RIGHT, "DeviceRight", "right"},   {WPAD_BUTTON_UP, "DeviceUp", "up"},
        {WPAD_BUTTON_DOWN, "DeviceDown", "down"},
    };
    // The 30 idle frames that follow make the first press below the 31st update, so HOME is heard
    // whenever its turn comes.
    runner.Run("d <- DeviceAny()");
    // A device hears HOME only from its 31st update on.
    for (int update = 0; update < 30; ++update)
        Frame(false);

    // The buttons of a Classic Controller, which no remote has, stay up throughout.
    std::string all_constants = "DeviceButton9, DeviceButton10, DeviceButton11, DeviceButton12, DeviceButton13, "
                                "DeviceButton14, DeviceButton15";
    // With the seven constants above this makes 20, all of which are read at each press.
    for (const auto& [button, constant, name] : buttons)
        all_constants += std::string(", ") + constant;
    for (const auto& [button, constant, name] : buttons) {
        Frame(true, button);
        // Exactly one of all the constants may read 1. This catches a button that also triggers a
        // second constant, which the next check alone would miss.
        EXPECT_EQ(runner.Eval("[" + all_constants + "].filter(@(i, f) DeviceGetFunction(d, f) == 1).len()"), "1")
            << name;
        EXPECT_EQ(runner.Eval("DeviceGetFunction(d, " + std::string(constant) + ")"), "1") << name;
        // The button is let go before the next one is pressed, or two constants would read 1.
        Frame(false, button);

        const std::string meaning = GetMeaning(constant);
        // The meaning is cut at its first space, semicolon or comma, so words that explain the
        // button may follow its name.
        EXPECT_EQ(meaning.substr(0, meaning.find_first_of(" ;,")), name) << constant << " is said to be " << meaning;
    }
}

TEST_F(IoApi, ScriptPathsStayInsideTheDiscAndTheFlash)
{
    // Files with this text lie at the places where the climbing paths would land, so a write that
    // got out would show.
    const std::string untouched = "untouched";
    for (const char* name : {"x.nml", "home/x.nml", "home/x.tga"})
        WriteFlashFile(name, untouched);
    for (const char* name : {"x.nml", "x.tga"})
        WriteHostFile(ScratchPath(name), untouched);
    // The two count.nut files add different amounts: a result of 1 means that only the one on the
    // disc ran, and only once.
    WriteHostFile(ScratchPath("count.nut"), "count += 100");
    WriteDiscFile("count.nut", "count += 1");
    // The flash takes whole blocks of 32 bytes, which this metafile's text is.
    Expect({
        {R"(p <- PictureNew(); PictureAlloc(p, 2, 2); f <- MetafileNew(); MetafileAddRoot(f, "SaveSlotsForPlayers");
            return ["../x", "../../scratch/x", "/../scratch/x", "sub/../../x"].map(
                @(path) PictureSaveTGA(p, "nand:" + path + ".tga") || MetafileSave(f, "nand:" + path + ".nml")))",
         "[false, false, false, false]"},
        {R"(count <- 0; Include("disc:../scratch/count.nut"); Include("disc:/../scratch/count.nut");
            Include("disc:count.nut"); return count)",
         "1"},
        {R"(MetafileSave(f, "nand:sub/../x.nml"))", "true"},
    });
    // The path through sub/.. stays inside the home folder, so this save must really have changed
    // the file there, while the file of the same name one level up keeps its text.
    EXPECT_NE(ReadFlashFile("home/x.nml"), untouched);
    EXPECT_EQ(ReadFlashFile("x.nml"), untouched);
    for (const char* name : {"x.nml", "x.tga"})
        EXPECT_EQ(ReadHostFile(ScratchPath(name)), untouched) << name;
}

/// Every file below a host folder, by its path there, with its bytes.
std::map<std::string, std::string> FolderContent(const std::filesystem::path& folder)
{
    // Keys are relative and sorted, so two snapshots compare equal only if no file was added,
    // removed or altered between them.
    std::map<std::string, std::string> content;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        content[std::filesystem::relative(entry.path(), folder)] = ReadHostFile(entry.path());
    return content;
}

/// Links in `folder` out to `outside`, to its folder or to its files, absolute or relative, direct or through another
/// link, and one to a file that is not there yet.
void LinkOut(const std::filesystem::path& folder, const std::filesystem::path& outside)
{
    namespace fs = std::filesystem;
    // The folder must exist before a link can be made in it below.
    fs::create_directories(folder / "sub");
    fs::create_directory_symlink(fs::relative(outside, folder), folder / "up");
    fs::create_directory_symlink(outside, folder / "far");
    // A relative link counts from the folder it lies in, so this one is worked out from sub and
    // not from `folder`.
    fs::create_directory_symlink(fs::relative(outside, folder / "sub"), folder / "sub/up");
    // This link leads out only by way of the link `up`, so checking one step is not enough to
    // notice it.
    fs::create_directory_symlink("up", folder / "hop");
    for (const std::string extension : {".nut", ".nml", ".tga", ".txt"}) {
        fs::create_symlink(fs::relative(outside / ("x" + extension), folder), folder / ("near" + extension));
        fs::create_symlink(outside / ("x" + extension), folder / ("abs" + extension));
        // Nothing is at the target yet. A write that followed the link would create a file
        // outside, and the snapshot would show it.
        fs::create_symlink(fs::relative(outside / ("new" + extension), folder), folder / ("new" + extension));
    }
}

TEST_F(IoApi, NoLinkLeadsAPathOutOfTheDiscOrTheFlash)
{
    const std::filesystem::path outside = ScratchPath("outside");
    // The script leaves a global behind, so running it would be noticed even if its result were
    // dropped.
    WriteHostFile(outside / "x.nut", "::leaked <- true; return 7");
    // This text is 32 bytes long, as is x.txt, so that a refusal comes from the link and not from
    // the flash's block size.
    WriteHostFile(outside / "x.nml", "<NML=1.0>\n<SaveSlotsForPlayerX>\n");
    WriteHostFile(outside / "x.txt", std::string(32, 't'));
    // The length is given because the text holds zero bytes and would otherwise end at the first
    // one.
    WriteHostFile(outside / "x.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\x20rgb", 21));
    // The snapshot is taken before any script runs and is compared again after each group of
    // calls.
    const auto before = FolderContent(outside);
    LinkOut(DiscPath(), outside);
    LinkOut(FlashPath("home"), outside);
    // This is the file that the rename cases try to move out through the links.
    WriteFlashFile("home/mine", "mine");
    runner.Run(R"(f <- MetafileNew(); MetafileAddRoot(f, "SaveSlotsForPlayers"))");

    // The tables keep pointers into this string, so it must live as long as they do.
    const std::string cannot_open = "error: cannot open file";
    // Each script reads or writes through the path p, which the loops below set, and is paired
    // with what a refusal looks like for that function.
    const ScriptCase attacks[] = {
        {R"(Include("disc:" + p + ".nut"))", "null"},
        {R"(FileExists("disc:" + p + ".nut"))", "false"},
        {R"(SystemCacheFile("disc:" + p + ".nml"))", "null"},
        {R"(MetafileLoad(MetafileNew(), "disc:" + p + ".nml"))", "false"},
        {R"(PictureLoadContent(PictureNew(), "disc:" + p + ".tga"))", "false"},
        {R"(FileExists("nand:" + p + ".txt"))", "false"},
        {R"(MetafileLoad(MetafileNew(), "nand:" + p + ".nml"))", "false"},
        {R"(MetafileSave(f, "nand:" + p + ".nml"))", "false"},
        {R"(file(p + ".txt", "rb").len())", cannot_open.c_str()},
        {R"(file(p + ".txt", "wb"))", cannot_open.c_str()},
        {R"(dofile(p + ".nut"))", cannot_open.c_str()},
        {R"(loadfile(p + ".nut"))", cannot_open.c_str()},
        {R"(writeclosuretofile(p + ".nut", @() 0))", cannot_open.c_str()},
    };
    // These act on a last name that is a link itself, and follow only the links before it.
    const ScriptCase moves[] = {
        {R"(FileRename(p + ".txt", "moved"))", "false"},
        {R"(FileRename("mine", p + ".txt"))", "false"},
        // The system library's own.
        {R"(remove(p + ".txt"))", cannot_open.c_str()},
        {R"(rename(p + ".txt", "moved"))", cannot_open.c_str()},
        {R"(rename("mine", p + ".txt"))", cannot_open.c_str()},
    };
    // The first four paths go through a folder link, the last three are file links themselves.
    for (const std::string link : {"up/x", "far/x", "sub/up/x", "hop/x", "near", "abs", "new"}) {
        for (const auto& [attack, refused] : attacks)
            EXPECT_EQ(runner.Run("local p = \"" + link + "\"; return " + attack), refused) << link << ": " << attack;
        // The moves run only for paths that pass through a folder link. For near, abs and new the
        // link itself would be moved, which is allowed and tested further down.
        for (const auto& [move, refused] : link.ends_with("/x") ? std::span(moves) : std::span<const ScriptCase>())
            EXPECT_EQ(runner.Run("local p = \"" + link + "\"; return " + move), refused) << link << ": " << move;
    }

    EXPECT_EQ(runner.Eval(R"("leaked" in getroottable())"), "false");
    EXPECT_EQ(FolderContent(outside), before);
    EXPECT_EQ(ReadFlashFile("home/mine"), "mine");

    // A link that is the last name is removed or renamed itself, as on the host, and what it leads to stays as it was.
    namespace fs = std::filesystem;
    // These files lie inside the flash, so the links to them show that removing or renaming a link
    // spares its target even where following it is permitted.
    WriteFlashFile("home/keep/one.txt", "one");
    WriteFlashFile("home/keep/two.txt", "two");
    fs::create_symlink("keep/one.txt", FlashPath("home/one"));
    fs::create_symlink("keep/two.txt", FlashPath("home/two"));
    // The order matters: mine is renamed onto the link abs.nut, replacing the link and not the
    // file it leads to, and is then renamed onto near.nml. That is why near.nml holds "mine" at
    // the end.
    Expect({
        {R"(remove("one"))", "null"},
        {R"(FileRename("two", "moved"))", "true"},
        {R"(remove("near.txt"))", "null"},
        {R"(rename("abs.txt", "moved.txt"))", "null"},
        {R"(rename("mine", "abs.nut"))", "null"},
        {R"(FileRename("new.txt", "renamed.txt"))", "true"},
        {R"(FileRename("far", "gone"))", "true"},
        {R"([FileRename("abs.nut", "near.nml"), FileExists("nand:near.nml")])", "[true, true]"},
    });
    EXPECT_EQ(FolderContent(outside), before);
    EXPECT_EQ(FolderContent(FlashPath("home/keep")),
              (std::map<std::string, std::string>{{"one.txt", "one"}, {"two.txt", "two"}}));
    EXPECT_EQ(fs::read_symlink(FlashPath("home/moved")), "keep/two.txt");
    // The status of the link itself is asked, because a plain existence check follows it and would
    // report a dangling link as gone though it was still there.
    for (const char* name : {"one", "two", "near.txt", "abs.txt", "new.txt", "far", "abs.nut"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(FlashPath("home") / name))) << name;
    // The renamed links must keep their target text unchanged, whether it is absolute, relative or
    // leads to nothing.
    EXPECT_EQ(fs::read_symlink(FlashPath("home/moved.txt")), outside / "x.txt");
    EXPECT_EQ(fs::read_symlink(FlashPath("home/renamed.txt")), fs::relative(outside / "new.txt", FlashPath("home")));
    EXPECT_EQ(fs::read_symlink(FlashPath("home/gone")), outside);
    EXPECT_EQ(ReadFlashFile("home/near.nml"), "mine");

    // Links that stay inside must go on working, or refusing every link would pass the checks
    // above.
    WriteDiscFile("data/ok.nut", "::ok <- 1");
    std::filesystem::create_directory_symlink("../data", DiscPath("sub/inner"));
    WriteFlashFile("home/data/ok.txt", std::string(32, 'o'));
    std::filesystem::create_symlink("data/ok.txt", FlashPath("home/ok.txt"));
    Expect(
        {{R"(Include("disc:sub/inner/ok.nut"); return [::ok, file("ok.txt", "rb").len(), FileExists("nand:ok.txt")])",
          "[1, 32, true]"}});

    // Nor does the title's home as a link out, though paths count from it; as a link beneath the flash, it leads there.
    fs::remove_all(FlashPath("home"));
    for (const fs::path& home : {outside, fs::relative(outside, FlashPath())}) {
        // This removes the link made in the pass before, not the folder it leads to. In the first
        // pass there is nothing left to remove.
        fs::remove(FlashPath("home"));
        fs::create_directory_symlink(home, FlashPath("home"));
        // With home itself leading out, the plain name x already passes through a link, so the
        // moves are expected to fail here as well.
        for (const auto& cases : {std::span<const ScriptCase>(attacks), std::span<const ScriptCase>(moves)})
            for (const auto& [attack, refused] : cases)
                EXPECT_EQ(runner.Run(std::string("local p = \"x\"; return ") + attack), refused) << home << attack;
    }
    EXPECT_EQ(FolderContent(outside), before);
    fs::remove(FlashPath("home"));
    // The target is a folder of the flash beside home, so files reached through this link are
    // still on the flash.
    fs::create_directory_symlink("data", FlashPath("home"));
    WriteFlashFile("data/in.txt", std::string(32, 'i'));
    Expect({{R"([file("in.txt", "rb").len(), FileExists("nand:in.txt")])", "[32, true]"}});
}

TEST_F(IoApi, AShorterMetafileSavedOnTheFlashReplacesTheLongerOne)
{
    // The old file is seven blocks of 32 bytes and the new text is one. Anything left of the old
    // length would show as trailing x characters.
    WriteFlashFile("home/slot.nml", std::string(224, 'x'));
    Expect({
        {R"(f <- MetafileNew(); MetafileAddRoot(f, "SaveSlotsForPlayers"); return MetafileSave(f, "nand:slot.nml"))",
         "true"},
        {R"(g <- MetafileNew(); return [MetafileLoad(g, "nand:slot.nml"), MetafileGetRoots(g).map(MetatagGetName)])",
         "[true, [SaveSlotsForPlayers]]"},
    });
    EXPECT_EQ(ReadFlashFile("home/slot.nml"), "<NML=1.0>\n<SaveSlotsForPlayers>\n");

    // The flash takes only whole units of 32 bytes, so this text is refused, and the file keeps what it held.
    Expect({{R"(h <- MetafileNew(); MetafileAddRoot(h, "A"); return MetafileSave(h, "nand:slot.nml"))", "false"}});
    EXPECT_EQ(ReadFlashFile("home/slot.nml"), "<NML=1.0>\n<SaveSlotsForPlayers>\n");

    // It writes only files that are there, and reads a file only in whole units.
    Expect({
        {R"(MetafileSave(f, "nand:new.nml"))", "false"},
        {R"(file("new.nml", "wb").close(); return MetafileSave(f, "nand:new.nml"))", "true"},
        {R"(file("empty.nml", "wb").close(); return MetafileLoad(MetafileNew(), "nand:empty.nml"))", "false"},
    });
    EXPECT_EQ(ReadFlashFile("home/new.nml"), "<NML=1.0>\n<SaveSlotsForPlayers>\n");
    // One space more makes 33 bytes, so the load is refused though the text before it is valid.
    WriteFlashFile("home/odd.nml", "<NML=1.0>\n<SaveSlotsForPlayers>\n ");
    Expect({{R"(MetafileLoad(MetafileNew(), "nand:odd.nml"))", "false"}});

    // A file larger than the memory is measured and refused, not read, and so is a folder or a pipe, and the game goes
    // on: a pipe included from the disc does not block either.
    constexpr std::uintmax_t huge = std::uintmax_t{1} << 30;
    WriteFlashFile("home/huge.nml", "");
    // Resizing gives the file its length without writing a gibibyte of data.
    std::filesystem::resize_file(FlashPath("home/huge.nml"), huge);
    std::filesystem::create_directory(FlashPath("home/folder"));
    // Opening a pipe for reading waits for a writer, and none ever comes here, so a load that
    // opened it would hang the test.
    ASSERT_EQ(mkfifo(FlashPath("home/pipe").c_str(), 0666), 0);
    ASSERT_EQ(mkfifo(DiscPath("pipe").c_str(), 0666), 0);
    // The include stands between two tags: both must still load when it fails.
    WriteDiscFile("piped.nml", R"(<NML=1.0><A=#include("disc:pipe")><B>)");
    const LogCapture log;
    Expect({
        {R"(MetafileLoad(MetafileNew(), "nand:huge.nml"))", "false"},
        {R"([FileExists("nand:folder"), MetafileLoad(MetafileNew(), "nand:folder")])", "[false, false]"},
        {R"([FileExists("nand:pipe"), MetafileLoad(MetafileNew(), "nand:pipe")])", "[false, false]"},
        {R"(g <- MetafileNew(); return [MetafileLoad(g, "disc:piped.nml"), MetafileGetRoots(g).map(MetatagGetName)])",
         "[true, [A, B]]"},
    });
    EXPECT_TRUE(log.Contains("File 'nand:huge.nml' holds " + std::to_string(huge) + " byte(s), more than the " +
                             std::to_string(nMetaParser::max_expansion) + " byte(s) that one load may read."))
        << log.GetText();
    EXPECT_TRUE(log.Contains("Failed to include external NML file 'disc:pipe' from file 'disc:piped.nml'."));
}

TEST_F(IoApi, AClosureIsWrittenToTheFlashWholeOrNotAtAll)
{
    // The child must share this flash, so it is forked and not run afresh.
    GTEST_FLAG_SET(death_test_style, "fast");
    // A write beyond this many bytes fails as on a full medium.
    constexpr rlim_t medium_size = 4096;
    // The closure holds a string of 8192 characters, twice the limit, so writing it cannot succeed
    // under that limit.
    const std::string write_longer =
        "return writeclosuretofile(\"a.nut\", @() \"" + std::string(2 * medium_size, 'n') + "\") ? \"written\" : null";
    // This runs only in the child of the exit check, so the lowered limit does not reach the test
    // itself.
    const auto fill_medium_and_write = [&] {
        // By default this signal ends the process at the limit. Once it is ignored the write
        // returns an error, which the code under test has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {medium_size, medium_size};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string result = runner.Run(write_longer);
        std::fprintf(stderr, "%s\n", result.c_str());
        // Leaving this way runs no destructors, so the child does not take down the fixture it
        // shares with the parent. Code 2 stands for a script error.
        std::_Exit(result.starts_with("error:") ? 2 : 0);
    };
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over an old file" : "a new file");
        constexpr mode_t old_mode = 0640;
        // Brings the home folder back to its starting state: empty, or holding only a.nut with the
        // old closure and a mode that differs from the default.
        const auto start_again = [&] {
            std::filesystem::remove_all(FlashPath("home"));
            std::filesystem::create_directories(FlashPath("home"));
            if (existed) {
                runner.Run(R"(writeclosuretofile("a.nut", @() "old"))");
                std::filesystem::permissions(FlashPath("home/a.nut"), std::filesystem::perms(old_mode));
            }
        };
        start_again();
        const std::string old = existed ? ReadFlashFile("home/a.nut") : "";
        // The old state means the same existence, the same bytes, a closure that still loads, and
        // a folder with no other entry, so a temporary file left behind fails here too.
        const auto expect_old = [&] {
            EXPECT_EQ(std::filesystem::exists(FlashPath("home/a.nut")), existed);
            EXPECT_TRUE(!existed || ReadFlashFile("home/a.nut") == old);
            EXPECT_EQ(runner.Eval(R"(loadfile("a.nut")())"), existed ? "old" : "error: cannot open the file");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FlashPath("home")), {}), existed ? 1 : 0);
        };

        EXPECT_EXIT(fill_medium_and_write(), testing::ExitedWithCode(2), "error: ");
        expect_old();

        // A kill at any flash call, with the new file named at once or at the close, leaves the old state until the
        // write ends, and the next start leaves nothing beside it.
        for (const bool named : {false, true})
            for (int call = 1;; ++call) {
                // The loop has no fixed end: it kills one call later each time until the child
                // finishes its write before the kill is reached.
                SCOPED_TRACE(testing::Message() << (named ? "named, " : "unnamed, ") << "killed at call " << call);
                const pid_t child = fork();
                if (child == 0) {
                    if (named)
                        console::NameNewFilesAtOnce();
                    console::KillAtFlashCall(call);
                    // The child must end here, or it would go on with the parent's loop.
                    std::_Exit(runner.Run(write_longer) == "written" ? 0 : 1);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                // The child is dead by now, and the parent takes over the flash as the next start
                // would, before it looks at the state.
                ASSERT_TRUE(console::ClaimFlash());
                if (!WIFSIGNALED(status)) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                    EXPECT_EQ(runner.Eval(R"(loadfile("a.nut")().len())"), std::to_string(2 * medium_size));
                    // A new file gets the mode that the host gives one; an old file's mode is kept.
                    const mode_t mask = umask(0);
                    // The mask can only be read by setting it, so it is put back at once. With a
                    // mask of 022, for example, a new file gets 0644.
                    umask(mask);
                    EXPECT_EQ(std::filesystem::status(FlashPath("home/a.nut")).permissions(),
                              std::filesystem::perms(existed ? old_mode : 0666 & ~mask));
                    // The write succeeded, so the old state is restored for the next pass and for
                    // the loop of failing calls below.
                    start_again();
                    break;
                }
                // A child that ended by another signal crashed by itself and must not pass as a
                // planned kill.
                EXPECT_EQ(WTERMSIG(status), SIGKILL);
                expect_old();
            }
        // Here the call fails and the process lives on, so the error path has to tidy up within
        // the same run.
        for (int call = 1;; ++call) {
            SCOPED_TRACE(testing::Message() << "call " << call);
            const int calls_before = console::GetFlashCallCount();
            console::FailFlashCall(call);
            const std::string result = runner.Run(write_longer);
            // The failure is switched off before expect_old, which loads the closure through the
            // flash itself.
            console::FailFlashCall(0);
            // Fewer calls than `call` means the failure was never reached, so every call of the
            // write has had its turn and the write must have succeeded.
            if (console::GetFlashCallCount() - calls_before < call) {
                EXPECT_EQ(result, "written");
                break;
            }
            EXPECT_TRUE(result.starts_with("error: ")) << result;
            expect_old();
        }
        EXPECT_EQ(runner.Eval(R"(loadfile("a.nut")().len())"), std::to_string(2 * medium_size));
    }
}

// Squirrel's file opens every regular file of the flash, whatever its length, and writeclosuretofile replaces each,
// but no folder, pipe or device, and nothing waits on a pipe: neither the pipe nor the device is ever opened.
TEST_F(IoApi, FileOpensEveryRegularFileAndNothingElse)
{
    std::filesystem::create_directories(FlashPath("home"));
    // Seeking to 4294967295 and writing one byte makes a length of 2 to the power 32, one more
    // than 32 bits can hold, with hardly any data stored.
    ASSERT_EQ(runner.Run(R"(local f = file("big.bin", "wb"); f.seek(4294967295); f.writen('b', 'b'); f.close())"),
              "null");
    ASSERT_EQ(std::filesystem::file_size(FlashPath("home/big.bin")), std::uintmax_t{1} << 32);
    std::filesystem::create_directory(FlashPath("home/folder"));
    ASSERT_EQ(mkfifo(FlashPath("home/pipe").c_str(), 0666), 0);
    std::vector<std::string> refused = {"folder", "pipe"};
    // Making a device needs rights that the test may not have, so it is tried only where this
    // succeeds.
    if (mknod(FlashPath("home/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        refused.push_back("null");
    // The watch does not block, so the read at the end returns at once when nothing happened.
    const int opened = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opened, 0);
    // The watches must be in place before the first script tries to open anything.
    for (const std::string& name : refused)
        ASSERT_GE(inotify_add_watch(opened, FlashPath("home/" + name).c_str(), IN_OPEN), 0) << name;
    // Byte 98 is the b written at the very end, so seeking works beyond 32 bits. Appending adds
    // one byte, and opening with wb cuts the file to 0.
    Expect({
        {R"(local f = file("big.bin", "rb"); f.seek(-1, 'e'); return [f.len(), f.readn('b')])", "[4294967296, 98]"},
        {R"(local f = file("big.bin", "ab"); f.writen('c', 'b'); return f.len())", "4294967297"},
        {R"(writeclosuretofile("big.bin", @() "replaced"); return loadfile("big.bin")())", "replaced"},
        {R"(local f = file("big.bin", "wb"); return f.len())", "0"},
    });
    for (const std::string& name : refused) {
        for (const char* mode : {"rb", "ab", "wb", "r+"})
            EXPECT_EQ(runner.Run("return file(\"" + name + "\", \"" + mode + "\")"), "error: cannot open file")
                << name << " " << mode;
        EXPECT_EQ(runner.Run("return writeclosuretofile(\"" + name + "\", @() 0)"), "error: cannot open the file")
            << name;
    }
    // The pipe must still be a pipe: a refused write may not have replaced it with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(FlashPath("home/pipe")));
    // The buffer has room for one event with the longest file name and is aligned for the event
    // structure.
    alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
    // Without events the read fails with -1, so any positive count means that one of the watched
    // files was opened.
    EXPECT_LE(read(opened, event, sizeof(event)), 0) << "a pipe or a device was opened";
    close(opened);
}

} // namespace
