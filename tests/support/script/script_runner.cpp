/*
 * Compiles and calls script text on the master's VM, then turns the returned value or the last
 * error into text that tests can compare. Uncaught errors arrive separately, through a hook.
 */
#include "support/script/script_runner.h"

#include "script/binder/script_api.h"
#include "script/core_binding.h"

namespace {

std::string Describe(ScriptValue value)
{
    SQVM* vm = value.vm;
    if (value.Type() == OT_ARRAY) {
        std::string text;
        value.ForEach(
            [&](ScriptValue key, ScriptValue element) { text += (key.As<int>() > 0 ? ", " : "") + Describe(element); });
        return '[' + text + ']';
    }
    // Adding 0.0 turns negative zero into zero, which `%g` would otherwise print as "-0".
    if (nVector* v = nullptr; GetNativeData(vm, value.index, v) && v)
        return nString::Format("(%g, %g, %g, %g)", v->x + 0.0, v->y + 0.0, v->z + 0.0, v->w + 0.0).c_str();
    if (value.Type() == OT_NULL)
        return "null";

    // The result is copied into a string before this scope restores the stack.
    const nScriptStackScope stack(vm);
    sq_tostring(vm, value.index);
    return ScriptValue{vm, sq_gettop(vm)}.As<const char*>();
}

} // namespace

// The hook captures nothing, so it writes to a static string that runners share; making a runner
// clears it.
ScriptRunner::ScriptRunner(nScriptMaster& master)
    : master(master), hook(EngineScriptError, [](const nString& text) { errors += text.View(); })
{
    errors.clear();
}

std::string ScriptRunner::Run(const std::string& statements)
{
    SQVM* vm = master.GetVM();
    const nScriptStackScope stack(vm);
    if (SQ_SUCCEEDED(sq_compilebuffer(vm, statements.data(), statements.size(), "test", SQTrue))) {
        // The root table is the call's one argument, its `this`.
        sq_pushroottable(vm);
        if (SQ_SUCCEEDED(sq_call(vm, 1, SQTrue, SQTrue)))
            return Describe({vm, sq_gettop(vm)});
    }
    sq_getlasterror(vm);
    return sq_gettype(vm, -1) == OT_USERPOINTER ? "ended" : "error: " + Describe({vm, sq_gettop(vm)});
}

void RegisterBasicBindings(SQVM* vm)
{
    ScriptApi api(vm);
    RegisterCoreBinding(api);
    UCBind_RegisterVector(vm);
    UCBind_RegisterMatrix(vm);
}
