/*
 * Runs scripts that use the console: they save and load, leave the game, show the strap, read
 * errors and settings, and drop remotes. The tests compare the results with the files in flash,
 * the frame shown or the way the game was left. `StartScripts` swaps the script machine for a new
 * one while the flash files stay, which is how a later start of the game is played through.
 * Scripts that leave the game get a machine of their own, since theirs can't be used again.
 */
#include "platform/input/controllers.h"
#include "script_reference/preface.h"
#include "shell/error/error_manager.h"
#include "shell/home/home_menu.h"
#include "support/bindings/binding_test.h"
#include "support/shell/shell_test.h"
#include "texture/tpl.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

/// How a script leaves the game. Its machine is abandoned in the middle of a call, so it can never be closed.
console::Exit ExitOfScript(const char* script)
{
    // The list is allocated and not deleted, so no destructor runs for these machines when the
    // program ends. A list also leaves its elements where they are when more are added, which the
    // references to them need.
    static auto& abandoned = *new std::list<nScriptMaster>;
    nScriptMaster& master = abandoned.emplace_back();
    master.Open();
    RegisterManagerBinding(master.GetVM());
    ScriptRunner runner(master);
    const std::string text = script;
    // `value` insists on an exit, so a script that simply returns does not pass for one that left.
    return console::CatchExit([&] { runner.Run(text); }).value();
}

class WiiApi : public ShellTest {
protected:
    WiiApi()
    {
        files.Put("res/saveBanner/saveBanner.tpl", SolidTplFile({}, 192, 64));
        files.Put("res/saveBanner/saveIcon.tpl", SolidTplFile({}, 48, 48));
        StartScripts();
    }

    // Closing and opening gives a new virtual machine inside the same `master`, so `runner` goes
    // on working. Globals and bindings of the old one are gone, which is why the binding is
    // registered again and tests have to repeat their setup.
    void StartScripts()
    {
        master.Close();
        master.Open();
        RegisterManagerBinding(master.GetVM());
    }

    void Expect(std::initializer_list<ScriptCase> cases) { ExpectResults(runner, cases); }

    nScriptMaster master;
    ScriptRunner runner{master};
};

// Two slots are set up, so 0 and 1 can be read, while 2 and -1 give invalid objects. Text, integer
// and float come back as they were, including the two UTF-8 bytes of one letter.
TEST_F(WiiApi, ASaveIsReadBackByAFreshMachine)
{
    constexpr const char* configure = R"(WiiSetGameTitle("Test"); WiiSaveInit(2, 1024, 1))";
    runner.Run(configure);
    EXPECT_EQ(runner.Run(R"(
        local existed = WiiSaveExists(), game = MetafileNew(), options = MetafileNew()
        local player = MetafileAddRoot(game, "Player")
        foreach (pair in [["Name", "Zo\xC3\xAB"], ["Score", -7], ["Time", 1.5]])
            MetatagAddChildWithValue(player, pair[0], pair[1])
        MetafileAddRootWithValue(options, "Volume", 9)
        WiiSaveSetMetafile(game, 0); WiiSaveSetMetafile(options, 1); WiiSaveSave()
        return [existed, WiiSaveExists(), WiiGetLastErrorStrId()])"),
              "[false, true, WII_ERR_NONE]");

    // The new machine knows no title and no slots until `configure` has run again; the values must
    // then come from the saved file.
    StartScripts();
    runner.Run(configure);
    Expect({
        {R"(local game = WiiSaveGetMetafile(0), player = MetafileGetRoots(game)[0];
            return MetatagGetChildren(player).map(@(tag) MetatagGetName(tag) + "=" + MetatagGetValue(tag)))",
         "[Name=Zo\xC3\xAB, Score=-7, Time=1.5]"},
        {"local options = WiiSaveGetMetafile(1); return MetafileGetRoots(options).map(MetatagGetValue)", "[9]"},
        {"[WiiSaveGetMetafile(2), WiiSaveGetMetafile(-1)].map(ObjectIsValid)", "[false, false]"},
        {"WiiSaveSetMetafile(PictureNew(), 0)", "ended"},
        {"WiiSaveDelete(); return WiiSaveExists()", "false"},
    });
}

// With room for 100 bytes, `long` can't fit, as its text alone takes them all. The first save is
// refused because slot 1 is still empty: the third differs from it just in filling that slot. The
// refused save at the end leaves the file of the third in place, and slot 1 reads back as `best`.
TEST_F(WiiApi, ASaveThatIsRefusedWritesNothingAndRaisesNoError)
{
    runner.Run(R"(WiiSetGameTitle("Test"); WiiSaveInit(2, 100, 1)
        best <- MetafileNew(); MetafileAddRootWithValue(best, "Best", 12)
        long <- MetafileNew(); local text = ""; for (local i = 0; i < 100; ++i) text += "x"
        MetafileAddRootWithValue(long, "Text", text))");
    runner.Run("function SaveWith(file, slot) { WiiSaveSetMetafile(file, slot); WiiSaveSave()\n"
               "    return [WiiSaveExists(), WiiGetLastErrorStrId()] }");
    Expect({
        {"SaveWith(best, 0)", "[false, WII_ERR_NONE]"},
        {"SaveWith(long, 1)", "[false, WII_ERR_NONE]"},
        {"SaveWith(best, 1)", "[true, WII_ERR_NONE]"},
        {"SaveWith(long, 1)", "[true, WII_ERR_NONE]"},
        {"MetafileGetRoots(WiiSaveGetMetafile(1)).map(MetatagGetName)", "[Best]"},
    });
}

TEST_F(WiiApi, FilesThatASaveReplacesKeepTheModeAndGroupThatThePlayerGaveThem)
{
    runner.Run(R"(WiiSetGameTitle("Test"); WiiSaveInit(1, 1024, 1)
        options <- MetafileNew(); MetafileAddRoot(options, "SaveSlotsForPlayers")
        WiiSaveSetMetafile(options, 0); WiiSaveSave())");
    // Both files must exist before the loop, so that there is a mode and a group to keep.
    WriteFlashFile("home/options.nml", "");
    // Only root may give a file to a group that it is not in.
    const gid_t group = geteuid() == 0 ? 5432 : getegid();
    const struct {
        const char* file;
        const char* save;
    } cases[] = {
        {"home/savefile.dat", "WiiSaveSave()"},
        {"home/options.nml", R"(MetafileSave(options, "nand:options.nml"))"},
    };
    // Mode and group are set from outside, then the file is saved over. The calls before the save
    // are asserted, since the comparison would mean nothing if they had failed.
    for (const auto& [file, save] : cases) {
        SCOPED_TRACE(file);
        const std::string path = FlashPath(file);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        ASSERT_EQ(chown(path.c_str(), geteuid(), group), 0);
        runner.Run(save);
        struct stat status = {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        // The mask leaves the permission bits and drops the file type, which `st_mode` holds as
        // well.
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(status.st_gid, group);
        EXPECT_EQ(runner.Eval("WiiGetLastErrorStrId()"), "WII_ERR_NONE");
    }
    // The file was written empty above, so this text shows that it really was replaced and not
    // just left alone with its mode and group.
    EXPECT_EQ(ReadFlashFile("home/options.nml"), "<NML=1.0>\n<SaveSlotsForPlayers>\n");
}

/// The lines with which the script reference has a game recover from a damaged save; empty when it has none.
std::string GetRecoveryLines()
{
    constexpr std::string_view begin = "```squirrel\n";
    const std::string_view reference = script_reference_preface;
    // Looks for the heading, then for the first script block after it, then for the end of that
    // block. A search that fails hands `npos` on to the next, so one check at the end covers all
    // three.
    const std::size_t section = reference.find("\n## Console errors\n");
    const std::size_t start = section == std::string_view::npos ? section : reference.find(begin, section);
    const std::size_t end = start == std::string_view::npos ? start : reference.find("```\n", start + begin.size());
    if (end == std::string_view::npos)
        return "";
    // Leaves out the opening fence and keeps the line break before the closing one.
    return std::string(reference.substr(start + begin.size(), end - start - begin.size()));
}

// Runs the lines printed in the script reference as they stand, so the reference can't drift away
// from what works. The names in `game` are what those lines may use; `ShowMessage` collects the
// texts in `shown`.
TEST_F(WiiApi, TheReferencesRecoveryLinesShowADamagedSaveAndSaveAnew)
{
    const std::string recovery = GetRecoveryLines();
    ASSERT_FALSE(recovery.empty());
    constexpr const char* game = R"(
        WiiSetGameTitle("Test"); WiiSaveInit(1, 1024, 1)
        shown <- []
        function ShowMessage(text) { shown.append(text) }
        function Progress(level) { local file = MetafileNew(); MetafileAddRootWithValue(file, "Level", level); return file }
        )";
    const struct {
        const char* damage;
        const char* file;
        std::string bytes;
        const char* finder; ///< The call after which the game looks for the error.
    } cases[] = {
        {"a save cut short", "home/savefile.dat", "<NML=1.0>", "WiiSaveExists()"},
        {"an empty banner", "home/banner.bin", "", "WiiSaveSetMetafile(progress, 0); WiiSaveSave()"},
        {"a banner too long", "home/banner.bin", std::string(40'000, 'x'),
         "WiiSaveSetMetafile(progress, 0); WiiSaveSave()"},
    };
    // Comes before the loop, because the message is compared in French.
    WiiErrorMngr::ForceLocaleForGetLastErrorText(1);
    for (const auto& [damage, file, bytes, finder] : cases) {
        SCOPED_TRACE(damage);
        // Every round begins with a sound save at level 1 and then spoils one of its files, so the
        // rounds do not depend on each other.
        runner.Run(std::string(game) + "WiiSaveDelete(); WiiSaveSetMetafile(Progress(1), 0); WiiSaveSave()");
        WriteFlashFile(file, bytes);

        // A new machine stands for the next start of the game, which finds the damage. A bad save
        // shows when the game asks whether there is one; a bad banner shows at the next save.
        StartScripts();
        runner.Run(std::string(game) + "progress <- Progress(2); " + finder + "\n" + recovery);
        // The error is cleared and the player has been told once, as a second message would make
        // the list longer.
        EXPECT_EQ(runner.Run("local all = [WiiGetLastErrorStrId()]; all.extend(shown); return all"),
                  "[WII_ERR_NONE, Le fichier de Test est inutilisable car ses données sont endommagées.]");
        // The save file has the full size given to `WiiSaveInit`, however short its content is.
        EXPECT_EQ(ReadFlashFile("home/savefile.dat").size(), 1024u);
        // The banner file is a header of 160 bytes and two pictures with 2 bytes a pixel: 160 +
        // 192 * 64 * 2 = 24736, and 48 * 48 * 2 = 4608 for the icon.
        EXPECT_EQ(ReadFlashFile("home/banner.bin").size(), 24736u + 4608);
        EXPECT_EQ(runner.Run("WiiSaveSetMetafile(Progress(3), 0); WiiSaveSave();"
                             "return MetafileGetRoots(WiiSaveGetMetafile(0)).map(MetatagGetValue)"),
                  "[3]")
            << "the next save is kept";
    }
}

// The locale changes the text of the error and of the option, but not the error's id. The error is
// raised once, before the locale is forced, so the text is chosen when it is asked for.
TEST_F(WiiApi, ErrorsAreToldInTheLocaleThatWasForced)
{
    WiiErrorMngr::NotifyError(WiiErrorMngr::WII_NB_ERROR_NAND_07, WiiErrorMngr::no_parameter);
    const std::string english = runner.Eval("WiiGetLastErrorText()");
    EXPECT_FALSE(english.empty());

    WiiErrorMngr::ForceLocaleForGetLastErrorText(1);
    EXPECT_NE(runner.Eval("WiiGetLastErrorText()"), english);
    EXPECT_EQ(runner.Eval(R"([WiiGetVersion(), WiiGetLastErrorStrId(), WiiGetOptionText("WII_OPTION_DELETE_FILE")])"),
              "[NOE, WII_NB_ERROR_NAND_07, Effacer le fichier]");
}

TEST_F(WiiApi, TheHomeMenuOpensOnlyWhileItIsAllowed)
{
    Expect({
        {"WiiEnableHomeMenu(false); WiiStartHomeMenu(); return WiiGetHomeMenuRunning()", "false"},
        {"WiiEnableHomeMenu(true); WiiStartHomeMenu(); WiiStartHomeMenu(); return WiiGetHomeMenuRunning()", "true"},
    });
}

// The reset comes while the buttons are disabled, so handling it does not leave the game. The
// request is kept: after enabling, the same handler restarts without a second callback.
TEST_F(WiiApi, AResetThatWasPostponedWaitsUntilTheButtonsAreEnabled)
{
    Wii::EnableResetAndPowerButtons(false, true);
    runner.Run("WiiEnableResetAndPowerButtons(false)");
    WIIHome::ResetCallback();
    EXPECT_FALSE(ExitOf(WIIHome::HandlePowerAndReset));

    runner.Run("WiiEnableResetAndPowerButtons(true)");
    EXPECT_EQ(ExitOf(WIIHome::HandlePowerAndReset), console::ExitReason::Restart);
}

TEST_F(WiiApi, ScriptsCanLeaveTheGame)
{
    EXPECT_EQ(ExitOfScript("WiiGameRestart()").reason, console::ExitReason::Restart);
    EXPECT_EQ(ExitOfScript("WiiReturnToDataManager()").reason, console::ExitReason::DataManager);
}

TEST_F(WiiApi, ThereIsOneStrapAtATime)
{
    files.Put("res/straps/strapA_English.tpl", SolidTplFile({0, 0, 255, 255}));
    // Takes the blue of one pixel in the frame that the script draws. The strap picture is solid
    // blue, so 255 means that it was drawn and 0 that there was none.
    const auto blue_after = [this](const char* script) {
        Shoot();
        runner.Run(script);
        return Show().At(300, 200).b;
    };
    // Taking down a strap that was not set up, and drawing without one, do nothing. A second
    // `WiiInitStrap` stops the game with its own name as the text, and so runs in `ExitOfScript`.
    EXPECT_EQ(blue_after("WiiDeInitStrap(); WiiDrawStrap()"), 0);
    EXPECT_EQ(blue_after("WiiInitStrap(); WiiDrawStrap()"), 255);
    EXPECT_EQ(blue_after("WiiDeInitStrap(); WiiDrawStrap()"), 0);
    EXPECT_EQ(ExitOfScript("WiiInitStrap(); WiiInitStrap()").text, "WiiInitStrap");
}

TEST_F(WiiApi, OnlyARealChannelIsDisconnected)
{
    // A button pressed and let go brings the remote on channel 3 into being without leaving a
    // button down. Channels run from 0 to 3, so 4 and -1 are passed over.
    console::SetButton(3, console::InputSource::EventsFile, WPAD_BUTTON_A, true);
    console::SetButton(3, console::InputSource::EventsFile, WPAD_BUTTON_A, false);
    Expect({
        {"d <- DeviceNew(\"WPad3\"); WiiRemoteDisconnect(4); WiiRemoteDisconnect(-1); return DeviceIsAvailable(d)",
         "true"},
        {"WiiRemoteDisconnect(3); return DeviceIsAvailable(d)", "false"},
    });
}

using WiiSettingsApi = BindingTest;

// Without widescreen the ratio is 1. With it, PAL at 60 Hz goes with NTSC and not with PAL.
TEST_F(WiiSettingsApi, TheSquareRatioFollowsTheTv)
{
    using console::TvStandard;
    constexpr struct {
        TvStandard tv;
        bool wide;
        const char* expected;
    } cases[] = {
        {TvStandard::Pal, false, "[false, 1]"},
        {TvStandard::Pal, true, "[true, 0.819712]"},
        {TvStandard::Pal60, true, "[true, 0.824519]"},
        {TvStandard::Ntsc, true, "[true, 0.824519]"},
    };
    for (const auto& [tv, wide, expected] : cases) {
        console::Config config;
        config.settings = {.tv = tv, .widescreen = wide};
        // The console takes the new settings when it starts, so each case needs a power cycle
        // before its script.
        PowerCycle(config);
        EXPECT_EQ(runner.Eval("[WiiIs16_9(), WiiGetSquareRatioFor16_9()]"), expected);
    }
}

// Compares two lists, so a function that is moved, added or given another mask fails as surely as
// one that is missing. In a mask the dot stands for `this`, and the letters after it for the
// arguments: `b` a boolean, `i` an integer, `s` a string, `u` an engine object.
TEST_F(WiiSettingsApi, TheConsoleFunctionsAreRegisteredInTheirFixedOrder)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"WiiEnableHomeMenu", ".b"},
        {"WiiGetHomeMenuRunning", "."},
        {"WiiStartHomeMenu", "."},
        {"WiiReturnToDataManager", "."},
        {"WiiInitStrap", "."},
        {"WiiDeInitStrap", "."},
        {"WiiDrawStrap", "."},
        {"WiiEnableResetAndPowerButtons", ".b"},
        {"WiiIs16_9", "."},
        {"WiiGetSquareRatioFor16_9", "."},
        {"WiiGetVersion", "."},
        {"WiiGetLastErrorStrId", "."},
        {"WiiGetLastErrorText", "."},
        {"WiiGetOptionText", ".s"},
        {"WiiSetGameTitle", ".s"},
        {"WiiSaveInit", ".iii"},
        {"WiiSaveExists", "."},
        {"WiiSaveSave", "."},
        {"WiiSaveSetMetafile", ".ui"},
        {"WiiSaveGetMetafile", ".i"},
        {"WiiSaveDelete", "."},
        {"WiiGameRestart", "."},
        {"WiiDumpMemInfo", "."},
        {"WiiRemoteDisconnect", ".i"},
    };
    std::vector<std::pair<std::string, std::string>> registered;
    for (const ScriptReference::Function& function : DescribeScriptApi().functions)
        if (std::string_view(function.area) == "The console")
            registered.emplace_back(function.name, function.mask);
    EXPECT_EQ(registered, expected);
}

} // namespace
