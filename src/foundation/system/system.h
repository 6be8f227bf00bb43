#pragma once

#include <cstdint>

class nString;

/// The part of the engine that is at work.
enum class Area : int32_t { Root, Core, Script, Collision, Physics, Renderer, Mixer, Scene2D, Scene3D };

/// The languages of the game's texts.
enum LocaleID : int { LocaleEN, LocaleFR, LocaleES, LocaleDE, LocaleIT, LocaleNL, LocaleCount };

namespace System {

/// Units of GetClock in a second.
inline constexpr int clock_frequency = 10'000;

/// The time in units of 0.1 ms. Never 0 at first; it wraps, so take unsigned differences. Like every reading of the
/// console's clock, this delivers interrupts and may let another thread run.
uint32_t GetClock();

void Sleep(unsigned ms);

/// The console's language, as far as the text region (WiiErrorMngr::Version) has it; else English.
LocaleID GetLocaleID();

/// "EN", "FR", "ES", "DE", "IT" or "NL".
nString GetLocale();

nString GetPlatform();

/// Tells somebody in a debugger on whose behalf memory is being allocated. Set it with nSystemScope.
inline Area current_subsystem = Area::Root;

/// "root", "scene 3d" and so on; "Invalid" for a value that is no Area.
const char* GetSubsystemName(Area area);

} // namespace System

/// Sets System::current_subsystem for its lifetime.
class nSystemScope {
public:
    explicit nSystemScope(Area area) { System::current_subsystem = area; }
    nSystemScope(const nSystemScope&) = delete;
    nSystemScope& operator=(const nSystemScope&) = delete;
    ~nSystemScope() { System::current_subsystem = previous; }

private:
    const Area previous = System::current_subsystem;
};
