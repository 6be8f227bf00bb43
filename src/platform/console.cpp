#include "platform/console.h"

#include "platform/os/cache.h"
#include "platform/os/exit.h"
#include "platform/os/interrupt.h"
#include "platform/os/kernel.h"

#include <algorithm>

namespace console {
namespace {

struct Machine {
    Config config;
    std::vector<void (*)()> power_off_hooks;
};

/// Built at first use and never destroyed, so that static constructors and destructors may use the console.
Machine& GetMachine()
{
    static Machine& machine = *new Machine;
    return machine;
}

} // namespace

void PowerOn(const Config& config)
{
    GetMachine().config = config;
    kernel::StartClock(config.clock);
}

void PowerOff()
{
    kernel::RunPowerOffHooks();
    kernel::ResetThreads();
    kernel::CancelAllAlarms();
    kernel::ResetButtons();
    kernel::StartClock(ClockKind::Virtual);
    SetMemoryObserver(nullptr);
    SetStopScreen(nullptr);
    GetMachine().config = {};
    OSRestoreInterrupts(true);
}

const Config& GetConfig()
{
    return GetMachine().config;
}

void SetFlashRoot(const std::string& folder)
{
    GetMachine().config.flash_root = folder;
}

void AtPowerOff(void (*hook)())
{
    auto& hooks = GetMachine().power_off_hooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

void kernel::RunPowerOffHooks()
{
    OSDisableInterrupts();
    // Each hook is taken off first, so that a panic inside one goes on with the others.
    auto& hooks = GetMachine().power_off_hooks;
    while (!hooks.empty()) {
        const auto hook = hooks.back();
        hooks.pop_back();
        hook();
    }
}

} // namespace console
