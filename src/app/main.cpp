/*
 * Reads the command line, powers the console on and hands over to Application. Bad arguments end
 * the program before any of the console is started.
 */
#include "app/application.h"
#include "app/options.h"
#include "foundation/system/log.h"
#include "platform/input/host_input.h"
#include "platform/os/exit.h"
#include "platform/os/quit.h"
#include "platform/tv/stop_screen.h"
#include "shell/shell.h"

#include <cstdio>

namespace {

void StartConsole(Options& options)
{
    default_log.Enable(options.log);
    console::PowerOn(options.config);
    Wii::InstallShell();
    console::SetStopScreen(console::ShowStopScreen);
    console::CatchQuitSignals();
    console::PlayEvents(std::move(options.events));
    if (!options.config.headless)
        console::ConnectHostInput();
}

} // namespace

int main(int argc, char** argv)
{
    Options options = ParseOptions({argv, argv + argc});
    // Help comes before the check for errors, so it is printed even when another argument is
    // wrong.
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "kestrova: %s\nTry 'kestrova --help'.\n", options.error.c_str());
        return console::bad_usage_status;
    }

    StartConsole(options);
    // Run never returns, so the temporary Application lives as long as the program.
    Application(options.save_folder_per_disc).Run();
}
