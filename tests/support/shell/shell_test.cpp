/*
 * Sets up the shell's global state before a test and puts it back afterwards, since globals would
 * otherwise carry over into the next test. The constructor installs the shell and points it at the
 * fixture's own devices before it starts the services. The destructor unhooks listeners, closes
 * files, resets the managers and clears those pointers last.
 */
#include "support/shell/shell_test.h"

#include "foundation/io/disc_fs.h"
#include "foundation/io/nand_fs.h"
#include "shell/error/error_manager.h"
#include "shell/error/rom_font.h"
#include "shell/home/home_menu.h"
#include "shell/input/interface.h"
#include "shell/save/save_manager.h"
#include "shell/shell.h"
#include "shell/strap.h"

namespace {

// Clears what a test may have left behind: the last error, a forced locale, the game title and the
// stopping flag.
void ResetErrorManager()
{
    WiiErrorMngr::Init(WiiErrorMngr::RegionEurope, WiiErrorMngr::unknown_title, WiiErrorMngr::unknown_title);
    WiiErrorMngr::CancelLastError();
    WiiErrorMngr::ForceLocaleForGetLastErrorText(WiiErrorMngr::console_locale);
    WiiErrorMngr::GameTitleUTF16.Empty();
    WiiErrorMngr::stopping = false;
}

void ResetHomeMenu()
{
    Wii::HomeMenu = {};
    Wii::loadCallbackStateSave.reset();
    WIIHome::enableFlags = 0;
    WIIHome::active = WIIHome::reset_called = WIIHome::power_called = false;
    WIIHome::resetPreprocessDone = WIIHome::forceReturnToMenuInsteadOfReset = false;
}

} // namespace

ShellTest::ShellTest(const console::Config& config) : RenderTest(config)
{
    Wii::InstallShell();
    // These pointers are borrowed. The destructor's body nulls them before the objects they point
    // to are destroyed.
    Wii::Engine = &engine;
    Wii::Renderer = &renderer;
    Wii::Mixer = &mixer;
    Wii::VideoInited = true;
    WIIRomFont::InitROMFont();
    WiiErrorMngr::Init(WiiErrorMngr::RegionEurope, "Kestrova", "Vantrelle");
    nIONandFS::Init();
    nInterface::Initialize();
    nInterface::Update();
}

ShellTest::~ShellTest()
{
    // Both hooks go first, so that the calls below cannot reach a callback that a test installed.
    nIODiskFS::listener = nullptr;
    nIONandFS::notify_error = nullptr;
    nStream::handleDiscErrors();
    nStream::GetSaveFilesystem()->CloseAllHandles();
    WiiSaveMngr::Init(-1, -1, -1);
    ResetErrorManager();
    ResetHomeMenu();
    Wii::Strap.reset();
    Wii::Engine = nullptr;
    Wii::Renderer = nullptr;
    Wii::Mixer = nullptr;
    Wii::VideoInited = false;
}

std::optional<console::ExitReason> ShellTest::ExitOf(std::function<void()> body)
{
    const std::optional<console::Exit> exit = console::CatchExit(std::move(body));
    return exit ? std::optional(exit->reason) : std::nullopt;
}
