/*
 * Connects the disc, flash and button callbacks to the shell's handlers.
 */
#include "shell/shell.h"

#include "foundation/io/disc_fs.h"
#include "foundation/io/nand_fs.h"
#include "platform/os/buttons.h"
#include "shell/error/disc_screens.h"
#include "shell/error/error_manager.h"
#include "shell/home/home_menu.h"

void Wii::InstallShell()
{
    // Static because `listener` keeps this address after the return; the assignment below resets
    // the object on a repeated call.
    static WiiDiscScreens disc_screens;
    disc_screens = {};
    nIODiskFS::listener = &disc_screens;
    nIONandFS::notify_error = WiiErrorMngr::NotifyError;
    OSSetResetCallback(WIIHome::ResetCallback);
    OSSetPowerCallback(WIIHome::PowerCallback);
    LastAudioUpdateTime = OSGetTick();
}
