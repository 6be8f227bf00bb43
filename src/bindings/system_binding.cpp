/*
 * Gives scripts file caching, waiting, the clock, the locale, the platform and random numbers.
 * Engine functions are registered directly where their arguments and results already suit a
 * script; the two wrappers turn a failed cache into null and filter the time to wait.
 */
#include "bindings/areas.h"
#include "foundation/io/stream.h"
#include "foundation/system/rand.h"
#include "foundation/system/system.h"
#include "script/binder/script_api.h"

namespace {

/// Scripts expect null for a failure, not false.
std::optional<bool> CacheFile(const char* path)
{
    // The first branch needs the explicit optional: a plain `true` and `nullopt` have no common
    // type.
    return nStream::Cache(path) ? std::optional(true) : std::nullopt;
}

void Sleep(int milliseconds)
{
    // A negative time returns at once; 0 is still passed on.
    if (milliseconds >= 0)
        System::Sleep(milliseconds);
}

} // namespace

void RegisterSystemBinding(ScriptApi& api)
{
    api.BeginArea("System");
    api.Function("SystemCacheFile", ".s", "Keeps a whole file in memory for later loads; true, or null if it cannot.",
                 CacheFile);
    api.Function("SystemSleep", ".i", "Waits that many milliseconds.", Sleep);
    api.Function("SystemGetClock", ".", "The real time, in ticks.", System::GetClock);
    // The frequency is a value and not a function, hence the lambda.
    api.Function("SystemGetClockFrequency", ".", "Ticks in a second: 10000.", [] { return System::clock_frequency; });
    api.Function("SystemGetLocale", ".", "The player's language: `EN`, `FR`, `ES`, `DE`, `IT` or `NL`.",
                 System::GetLocale);
    api.Function("SystemGetPlatform", ".", "The name of the console.", System::GetPlatform);
    api.Function("SystemRand", ".n", "A random integer from 0 to just below the limit.", nRand::Rand);
    api.Function("SystemSeedRand", ".n", "Restarts the random numbers; the same seed gives the same ones.",
                 nRand::Seed);
}
