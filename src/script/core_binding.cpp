/*
 * Registers a handful of natives and constants with a `ScriptApi`, which ties each script name to
 * an argument mask, a help text and a C++ callable. The arithmetic and the handle tests only
 * compute a value from their arguments. `__Assert` reaches further: on failure it disables the
 * master of the calling machine, then returns normally to the script.
 */
#include "script/core_binding.h"

#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "script/binder/script_api.h"
#include "script/standard_library.h"

#include <cmath>

namespace {

/// The script goes on, so the failure is said, with the place of the call, even while the log is off.
void Assert(SQVM* vm, bool holds, const char* text)
{
    if (holds)
        return;
    // This already logs the call stack, so the lines below are needed only while the log is off.
    DisableScripts(vm, nString::Format("Assertion failed: \"%s\"", text));
    if (g_engine_log->IsEnabled())
        return;

    const SQStackInfos caller = GetScriptCaller(vm);
    SayScriptFault("Assertion failed", caller.source, caller.line, nString::Format("\"%s\"", text).c_str());
}

/// In 64 bits, because the lowest 32-bit integer modulo -1 would trap.
std::int64_t Mod(std::int64_t dividend, std::int64_t divisor)
{
    // The sign follows the dividend: -7 and 3 give -1, while 7 and -3 give 1.
    return divisor == 0 ? 0 : dividend % divisor;
}

std::int64_t AbsMod(std::int64_t dividend, std::int64_t divisor)
{
    const std::int64_t remainder = Mod(dividend, divisor);
    // For -7 and 3 the remainder -1 becomes 2. A divisor of 0 gives 0 here too, since `Mod` has
    // caught it.
    return remainder < 0 ? remainder + divisor : remainder;
}

void RegisterKindConstants(ScriptApi& api)
{
    for (int kind = 0; kind < static_cast<int>(SqSafePtrType::Count); ++kind) {
        const char* display_name = SqSafePtrTypeToString::c_str(static_cast<SqSafePtrType>(kind));
        // The constant's name is built from the display name, so rewording one there renames what
        // scripts use. "Scene", for instance, gives `EngineTypeScene` with the value 8.
        api.Constant(nString::Format("EngineType%s", display_name).TrimChar(' ').c_str(), kind);
    }
}

} // namespace

void RegisterCoreBinding(ScriptApi& api)
{
    api.BeginArea("Core");
    api.Function(
        "__Assert", ".bs",
        "If the condition is false, says the text and the script's line on stderr, or with `--log` in the log with "
        "the call stack, and stops all further events; the call that is running goes on to its end.",
        Assert);
    api.Function("Pow", ".ff", "The base raised to the exponent.",
                 [](float base, float exponent) { return static_cast<float>(std::pow(double{base}, exponent)); });
    api.Function("Mod", ".ii", "The remainder, with the sign of the dividend; 0 for a divisor of 0.", Mod);
    api.Function("AbsMod", ".ii", "The remainder, plus the divisor when it is negative.", AbsMod);
    api.Function("ObjectIsValid", ".u", "Whether the handle has an object that still exists.",
                 [](SqSafePtr pointer) { return pointer.object != nullptr; });
    // Two handles whose objects are gone both hold null and so count as the same.
    api.Function("ObjectIsSame", ".uu", "Whether two handles, of whatever kinds, have the same object.",
                 [](SqSafePtr a, SqSafePtr b) { return a.object == b.object; });
    api.Function("ShellExecute", ".ss", "Runs nothing and gives 0: a console has no shell.", [] { return 0; });
    api.Function("FileRename", ".ss", "Renames a file on the flash; whether that worked.", RenameFlashFile);
    // The aliases share one test that ignores the kind: `TextureIsValid` is also true for a live
    // item.
    for (const char* name : {"AIPathIsValid", "GeometryIsValid", "ItemIsValid", "MetatagIsValid", "TextureIsValid",
                             "WidgetIsValid", "WindowIsValid"})
        api.Alias(name, "ObjectIsValid");

    api.Constant("SystemClockFrequency", System::clock_frequency);
    RegisterKindConstants(api);
}
