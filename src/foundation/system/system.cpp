/*
 * Gives the engine the console's clock, sleep and language setting, and names for its platform and
 * subsystems. GetLocale builds on GetLocaleID, which combines the console's language with the text
 * region anew on each call.
 */
#include "foundation/system/system.h"

#include "foundation/core/nstring.h"
#include "foundation/system/error_state.h"
#include "platform/os/time.h"
#include "platform/sc/settings.h"

#include <array>

namespace System {

uint32_t GetClock()
{
    // Dividing by the ticks in 0.1 ms gives the unit; the cast keeps the low 32 bits, which wrap
    // after about five days.
    return static_cast<uint32_t>(OSGetTime() / (OS_TIMER_CLOCK / clock_frequency));
}

void Sleep(unsigned ms)
{
    OSSleepTicks(OSMillisecondsToTicks(ms));
}

LocaleID GetLocaleID()
{
    const bool in_europe = WiiErrorMngr::Version == WiiErrorMngr::RegionEurope;
    switch (SCGetLanguage()) {
    case SC_LANG_FRENCH: return LocaleFR;
    case SC_LANG_SPANISH: return LocaleES;
    case SC_LANG_GERMAN: return in_europe ? LocaleDE : LocaleEN;
    case SC_LANG_ITALIAN: return in_europe ? LocaleIT : LocaleEN;
    case SC_LANG_DUTCH: return in_europe ? LocaleNL : LocaleEN;
    default: return LocaleEN;
    }
}

nString GetLocale()
{
    // Indexed by LocaleID, so the order must follow that enum.
    constexpr std::array<const char*, LocaleCount> codes = {"EN", "FR", "ES", "DE", "IT", "NL"};
    return nString(codes[GetLocaleID()]);
}

nString GetPlatform()
{
    return nString("Wii");
}

const char* GetSubsystemName(Area area)
{
    switch (area) {
    case Area::Root: return "root";
    case Area::Core: return "core";
    case Area::Script: return "script";
    case Area::Collision: return "collision";
    case Area::Physics: return "physic";
    case Area::Renderer: return "renderer";
    case Area::Mixer: return "mixer";
    case Area::Scene2D: return "scene 2d";
    case Area::Scene3D: return "scene 3d";
    }
    return "Invalid";
}

} // namespace System
