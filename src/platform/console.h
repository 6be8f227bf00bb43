#pragma once

#include "platform/sc/settings.h"

#include <cstdint>
#include <string>
#include <vector>

/// What only the host side (the program or a test) does to the console.
namespace console {

enum class ClockKind : uint8_t {
    Virtual, ///< Jumps to the next alarm when every thread waits; a read costs 1 µs. Exactly repeatable.
    Host,    ///< The host's monotonic clock.
};

struct Config {
    Settings settings;
    std::string disc_root;  ///< Host folder that stands for the disc; only read.
    std::string flash_root; ///< Host folder that holds the title's home and the flash's own /tmp.
    ClockKind clock = ClockKind::Virtual;
    bool headless = true;               ///< No window and no sound device.
    bool show_reports = false;          ///< Whether OSReport reaches stderr.
    std::vector<std::string> arguments; ///< The whole command line, with which a restart runs the program again.
};

/// Starts the clock afresh and makes `config` current. Until then the OS calls already work, on the virtual clock and
/// with a default Config, so static constructors may use them.
void PowerOn(const Config& config);

/// Runs the power-off hooks, cancels every other thread and every alarm, and forgets the button callbacks and the
/// Config, so that the process can power on again. The heaps keep their blocks. Main thread only.
void PowerOff();

const Config& GetConfig();

/// Has the flash keep its files in another host folder. Only before the flash's first call.
void SetFlashRoot(const std::string& folder);

/// Has `hook` called once, with interrupts off, at the next PowerOff or just before the process leaves. A library asks
/// for this when it starts, to stop its device, finish its files and reset its state. Hooks run latest first; one that
/// is already waiting is not added again.
void AtPowerOff(void (*hook)());

} // namespace console
