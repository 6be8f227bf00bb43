#include "platform/input/controllers.h"
#include "platform/os/time.h"
#include "shell/input/interface.h"
#include "support/bindings/binding_test.h"
#include "support/foundation/log_capture.h"

namespace {

class IoApi : public BindingTest {
protected:
    IoApi() { nInterface::Initialize(); }

    /// A frame in which the A button of the first remote is up or down, and the script updates `d`.
    void Frame(bool down)
    {
        console::SetButton(0, console::InputSource::EventsFile, WPAD_BUTTON_A, down);
        OSSleepTicks(OSMillisecondsToTicks(17));
        nInterface::Update();
        runner.Run("DeviceUpdate(d)");
    }
};

TEST_F(IoApi, IncludeRunsAFileEveryTime)
{
    files.Put("count.nut", "count += 1");
    files.Put("empty.nut", "");
    const LogCapture log;
    Expect({
        {R"(count <- 0; Include("count.nut"); Include("missing.nut"); Include("count.nut"); return count)", "2"},
        {R"([FileExists("count.nut"), FileExists("empty.nut"), FileExists("missing.nut")])", "[true, false, false]"},
    });
    EXPECT_TRUE(log.Contains("failed to include 'missing.nut' in VM."));
}

TEST_F(IoApi, AFileThatIncludesItselfIsAnError)
{
    files.Put("self.nut", R"(Include("self.nut"))");
    runner.Run(R"(Include("self.nut"))");
    EXPECT_TRUE(runner.GetErrors().starts_with("Error: Native stack overflow\n")) << runner.GetErrors();
}

TEST_F(IoApi, DevicesAreFoundByNameOrIndexAndLastUntilDeleted)
{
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
    Frame(false);
    Frame(true);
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

    runner.Run("DeviceSetFunctionBounceFilter(d, A, true)");
    std::string presses;
    for (const bool down : {false, true, true, false, true}) {
        Frame(down);
        presses += runner.Eval("DevicePoolFunction(d, A)");
    }
    EXPECT_EQ(presses, "01001");
}

TEST_F(IoApi, ScriptPathsStayInsideTheDiscAndTheFlash)
{
    const std::string untouched = "untouched";
    for (const char* name : {"x.nml", "home/x.nml", "home/x.tga"})
        WriteFlashFile(name, untouched);
    for (const char* name : {"x.nml", "x.tga"})
        WriteHostFile(ScratchPath(name), untouched);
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
    EXPECT_NE(ReadFlashFile("home/x.nml"), untouched);
    EXPECT_EQ(ReadFlashFile("x.nml"), untouched);
    for (const char* name : {"x.nml", "x.tga"})
        EXPECT_EQ(ReadHostFile(ScratchPath(name)), untouched) << name;
}

TEST_F(IoApi, AShorterMetafileSavedOnTheFlashReplacesTheLongerOne)
{
    WriteFlashFile("home/slot.nml", std::string(224, 'x'));
    Expect({
        {R"(f <- MetafileNew(); MetafileAddRoot(f, "SaveSlotsForPlayers"); return MetafileSave(f, "nand:slot.nml"))",
         "true"},
        {R"(g <- MetafileNew(); return [MetafileLoad(g, "nand:slot.nml"), MetafileGetRoots(g).map(MetatagGetName)])",
         "[true, [SaveSlotsForPlayers]]"},
    });
    EXPECT_EQ(ReadFlashFile("home/slot.nml"), "<NML=1.0>\n<SaveSlotsForPlayers>\n");
}

} // namespace
