/*
 * Gives scripts the console's services: HOME menu, health-and-safety notice, buttons and screen,
 * messages, saves, restart and remotes. RegisterWiiBinding runs the Bind functions one after
 * another, and these hand the ScriptApi a name, a parameter mask, a help text and something to
 * call. That is either the runtime's own function or a small wrapper that adds a check, a fixed
 * argument or a second step. The wrappers keep no state here: they share Wii::Strap and
 * WIIHome::enableFlags with the runtime. Drawing or freeing the notice has an effect only after it
 * was loaded.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "foundation/nml/parser.h"
#include "platform/input/wpad.h"
#include "platform/os/exit.h"
#include "shell/error/error_manager.h"
#include "shell/home/home_menu.h"
#include "shell/save/save_manager.h"
#include "shell/screen.h"
#include "shell/strap.h"

namespace {

void StartHomeMenu()
{
    // The bit means forbidden, not allowed. While it is set the call does nothing, and the script
    // gets no result to tell it so.
    if (!(WIIHome::enableFlags & WIIHome::HomeDisabled))
        Wii::HomeMenu.Init(Wii::IsWidescreen(), VIGetTvFormat());
}

void ReturnToDataManager()
{
    // This has to come first: OSReturnToDataManager does not come back, so nothing placed after it
    // would run.
    WIIHome::PowerAndResetPreprocess();
    OSReturnToDataManager();
}

void InitStrap()
{
    constexpr OSColor cyan{0, 255, 255, 255}, black{0, 0, 0, 0};
    // OSFatal halts the console, so an existing strap is never replaced: a script calls
    // WiiDeInitStrap before it loads another.
    if (Wii::Strap)
        OSFatal(cyan, black, "WiiInitStrap");

    // Loading runs the loader script, which must not find a strap that it could delete.
    auto strap = std::make_unique<WIIWareStrap>();
    strap->Init();
    // Until this move Wii::Strap is null, so a WiiDrawStrap or WiiDeInitStrap call made during
    // Init returns at its first check.
    Wii::Strap = std::move(strap);
}

void DrawStrap()
{
    // Without a strap the wait is skipped as well, so a script loop around this call is then not
    // paced by the TV.
    if (!Wii::Strap)
        return;
    Wii::Strap->Draw(false);
    VIWaitForRetrace();
}

void DeInitStrap()
{
    if (!Wii::Strap)
        return;
    // DeInit is static and runs while the strap still exists; reset then leaves the pointer null,
    // which lets InitStrap load a new one.
    WIIWareStrap::DeInit();
    Wii::Strap.reset();
}

float GetSquareRatio()
{
    if (!Wii::IsWidescreen())
        return 1;
    // PAL alone does not mean 50 Hz: with the console's 60 Hz setting on, the flag is false.
    const bool pal_50_hz = VIGetTvFormat() == VI_PAL && !SCGetEuRgb60Mode();
    // The cast keeps the fraction. As an example, a signal 600 wide against a screen width of 800
    // gives 0.75, and a script then draws a 100-pixel square 75 wide.
    return static_cast<float>(Wii::GetSignalWidth(true, pal_50_hz)) / Wii::wide_screen_width;
}

void DisconnectRemote(int channel)
{
    if (channel >= 0 && channel < WPAD_MAX_CONTROLLERS)
        WPADDisconnect(channel);
}

void BindHomeMenu(ScriptApi& api)
{
    // In the mask the dot stands for the script's `this` and each further letter for one
    // parameter. The flag forbids, hence the negation: true clears HomeDisabled, false sets it.
    api.Function("WiiEnableHomeMenu", ".b", "Allows or forbids the HOME menu.",
                 [](bool enable) { SetBits(WIIHome::enableFlags, WIIHome::HomeDisabled, !enable); });
    api.Function("WiiGetHomeMenuRunning", ".", "Whether the HOME menu is open.", [] { return WIIHome::active; });
    api.Function("WiiStartHomeMenu", ".", "Opens the HOME menu, if it is allowed.", StartHomeMenu);
    api.Function("WiiReturnToDataManager", ".", "Leaves the game for the console's list of saves. It does not return.",
                 ReturnToDataManager);
}

void BindStrap(ScriptApi& api)
{
    api.Function("WiiInitStrap", ".", "Loads the health-and-safety notice. Loading a second one stops the program.",
                 InitStrap);
    api.Function("WiiDeInitStrap", ".", "Frees the notice, and loads the HOME menu ahead of its use.", DeInitStrap);
    api.Function("WiiDrawStrap", ".", "Draws the notice over the frame, and waits for the TV's retrace.", DrawStrap);
}

void BindButtonsAndScreen(ScriptApi& api)
{
    api.Function("WiiEnableResetAndPowerButtons", ".b", "Has the console's RESET and POWER buttons heeded or ignored.",
                 [](bool enable) { Wii::EnableResetAndPowerButtons(enable, false); });
    api.Function("WiiIs16_9", ".", "Whether the console is set to widescreen.", Wii::IsWidescreen);
    api.Function("WiiGetSquareRatioFor16_9", ".", "The factor on widths that keeps squares square; 1 on a 4:3 TV.",
                 GetSquareRatio);
}

void BindMessages(ScriptApi& api)
{
    using namespace WiiErrorMngr;
    api.Function("WiiGetVersion", ".", "The region of the console's texts: `NOE` for Europe, `NOA` for America.",
                 [] { return Version == RegionEurope ? "NOE" : "NOA"; });
    api.Function("WiiGetLastErrorStrId", ".",
                 "The name of the pending error, or `WII_ERR_NONE`: see [Console errors](#console-errors).",
                 GetLastErrorStrId);
    api.Function("WiiGetLastErrorText", ".", "The pending error's message, for the game to show.",
                 [] { return GetLastErrorText(ForcedLocaleForGetLastErrorText); });
    // Takes the same locale as WiiGetLastErrorText, so that a message and the labels of its
    // choices come in one language.
    api.Function("WiiGetOptionText", ".s",
                 "The label of a choice: `WII_OPTION_CONTINUE_NO_SAVE`, `WII_OPTION_CONTINUE_NO_SAVE_NO_LOAD`, "
                 "`WII_OPTION_RETURN_TO_DATA_MANAGEMENT_SCREEN` or `WII_OPTION_DELETE_FILE`; any other stops the "
                 "program. It is in French, as the texts of `WiiGetLastErrorText` are, whatever the console's language "
                 "(`--language`) is: a game that wants the player's language shows words of its own.",
                 [](const nString& id) { return GetOptionText(id, ForcedLocaleForGetLastErrorText); });
    api.Function("WiiSetGameTitle", ".s",
                 "Sets the title on the save's banner, read as Latin-1 and cut to 31 characters, and in the console's "
                 "own messages about the disc, such as `Please insert the ... Disc.`. The texts of "
                 "`WiiGetLastErrorText` keep the runtime's own title, `Kestrova`.",
                 SetGameTitle);
}

// The slots last between calls: WiiSaveSetMetafile fills one, and WiiSaveSave writes them
// together. With 3 slots a script therefore sets or reads all 3 before it saves.
void BindSave(ScriptApi& api)
{
    api.Function(
        "WiiSaveInit", ".iii",
        "Sets the number of slots, the save's size in bytes and the icon's frames (1 to 8). The save takes that "
        "size rounded up to a multiple of 32 bytes.",
        WiiSaveMngr::Init);
    api.Function("WiiSaveExists", ".", "Whether there is a save.", WiiSaveMngr::SaveFileExists);
    api.Function("WiiSaveSave", ".",
                 "Writes all slots to `home/savefile.dat` in the save folder (`--save-dir`), with `home/banner.bin`. "
                 "Where a slot was never set or read, or the slots' text is longer than the save's size, it writes "
                 "none of them and says why on stderr (`The game was not saved: ...`; with `--log`, in the log), but "
                 "raises no error: `WiiGetLastErrorStrId` stays `WII_ERR_NONE`. A game tells by reading the save back: "
                 "after a refused first save `WiiSaveExists` is false, and after a refused later one "
                 "`WiiSaveGetMetafile` still reads the older save. A refused first save still writes "
                 "`home/banner.bin`.",
                 WiiSaveMngr::Save);
    api.Function("WiiSaveSetMetafile", ".ui", "Copies a metafile into a slot, for the next `WiiSaveSave`.",
                 WiiSaveMngr::SetMetafile);
    api.Function("WiiSaveGetMetafile", ".i", "Reads a slot into a new metafile; a null one if the save lacks it.",
                 WiiSaveMngr::GetMetafile);
    api.Function("WiiSaveDelete", ".", "Deletes the save, and cancels the pending error.", WiiSaveMngr::DeleteSaveFile);
}

void BindRestartAndRemotes(ScriptApi& api)
{
    api.Function("WiiGameRestart", ".", "Restarts the game, as RESET does. It does not return.",
                 [] { WIIHome::PerformReset(); });
    // The empty function keeps the name callable, so a script that uses it runs on instead of
    // failing at an unknown name.
    api.Function("WiiDumpMemInfo", ".", "Does nothing.", [] {});
    api.Function("WiiRemoteDisconnect", ".i", "Switches off the remote of a channel from 0 to 3.", DisconnectRemote);
}

} // namespace

void RegisterWiiBinding(ScriptApi& api)
{
    // The functions keep one fixed order of registration, which the reference follows.
    api.BeginArea("The console");
    BindHomeMenu(api);
    BindStrap(api);
    BindButtonsAndScreen(api);
    BindMessages(api);
    BindSave(api);
    BindRestartAndRemotes(api);
}
