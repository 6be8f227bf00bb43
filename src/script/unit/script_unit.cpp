/*
 * Creates a script instance for an engine object and calls its methods. Opening runs the script
 * file, calls the class to construct the instance, copies the parameters in and only then stores
 * the instance, so the unit still counts as closed while the constructor runs. For an event,
 * `SetupFunctionCall` pushes the method, the instance and the engine object; further arguments
 * must follow directly on the stack before `DoFunctionCall`.
 */
#include "script/unit/script_unit.h"

#include "foundation/core/deferred_delete.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"

namespace {

void PushParameter(SQVM* vm, const nScriptParm& parameter)
{
    if (std::holds_alternative<std::monostate>(parameter.value))
        LOG_ERROR << "Instance parameter '" << parameter.name << "' type is invalid.";

    const auto push = [vm]<typename T>(const T& value) {
        // Some value must be pushed even here, because `sq_set` expects both a name and a value
        // above the instance. A parameter without a value thus arrives as the integer -1.
        if constexpr (std::is_same_v<T, std::monostate>)
            PushValue(vm, -1);
        else
            PushValue(vm, value);
    };
    std::visit(push, parameter.value);
}

/// Keeps the value on top of the master's stack.
SquirrelObject HoldTop(const nScriptMaster& master)
{
    HSQOBJECT value;
    sq_getstackobj(master.GetVM(), -1, &value);
    return {master, value};
}

} // namespace

void nScriptUnit::SetInterfaceObject(nWeakTarget* owner, SqSafePtrType owner_kind)
{
    object = owner;
    kind = owner_kind;
}

bool nScriptUnit::OpenScriptUnit()
{
    if (script.IsEmpty() || class_name.IsEmpty())
        return true;
    LOG_INFO << "Script unit instantiating class '" << class_name << "'.";
    const nEventScope running;
    if (!master.AddScript(script.c_str()))
        return false;

    SQVM* vm = master.GetVM();
    const nScriptStackScope stack(vm);
    if (!master.SetupFunctionCall(class_name.c_str()) || !master.DoFunctionCall(0, true))
        return false;
    // This comes after the constructor, so parameters overwrite the members that it has set, and
    // it cannot read them from the instance.
    CopyParameters(vm);
    instance = HoldTop(master);
    return true;
}

/// Into the instance on top of the stack. By index, since a `_set` metamethod may add parameters.
void nScriptUnit::CopyParameters(SQVM* vm) const
{
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // A copy, since a parameter added during `sq_set` can move the vector's elements while the
        // warning below still needs the name.
        const nScriptParm parameter = parameters[i];
        const nScriptStackScope stack(vm);
        PushValue(vm, parameter.name);
        PushParameter(vm, parameter);
        if (SQ_FAILED(sq_set(vm, -3)))
            LOG_WARNING << "Warning, instance parameter '" << parameter.name << "' does not exist.";
    }
}

void nScriptUnit::CloseScriptUnit()
{
    if (IsOpen() && !master.IsEnabled())
        instance.Abandon();
    instance = {};
}

bool nScriptUnit::PushMember(const char* name) const
{
    instance.Push(master.GetVM());
    return ReplaceWithSlot(master.GetVM(), name);
}

bool nScriptUnit::GrabObject(const char* name, SquirrelObject& out) const
{
    out = {};
    if (!IsOpen() || !PushMember(name))
        return false;
    out = HoldTop(master);
    sq_poptop(master.GetVM());
    return true;
}

bool nScriptUnit::SetupFunctionCall(const char* event, const SquirrelObject* method)
{
    if ((method && method->IsNull()) || !IsOpen() || !master.IsEnabled())
        return false;
    const nSystemScope area(Area::Script);
    SQVM* vm = master.GetVM();
    if (method)
        method->Push(vm);
    else if (!PushMember(event))
        return false;
    instance.Push(vm);
    PushSafePtr(vm, object, kind);
    return true;
}

bool nScriptUnit::DoFunctionCall(int argument_count)
{
    const nSystemScope area(Area::Script);
    const nEventScope running;
    ++master.event_call_count;
    // One more for the engine object that `SetupFunctionCall` pushed: an event with 2 arguments
    // passes 3. The instance is not counted.
    return master.DoFunctionCall(argument_count + 1);
}
