/*
 * Builds script classes from their declarations and makes instances of classes by name.
 * CreateClass gives each class its declaration's address as type tag, and
 * CreateNativeClassInstance tests that tag before it hands over native data. CreateClassInstance
 * serves classes that are written in script.
 */
#include "script/classes/native_class.h"

#include "script/script_master.h"

bool CreateClass(SQVM* vm, const SquirrelClassDecl& decl)
{
    const nScriptStackScope stack(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, decl.name, -1);
    if (decl.base_name && !PushRootValue(vm, decl.base_name))
        return false;
    if (SQ_FAILED(sq_newclass(vm, decl.base_name != nullptr)))
        return false;

    sq_settypetag(vm, -1, decl.Tag());
    for (const SquirrelClassMember& member : decl.members) {
        sq_pushstring(vm, member.name, -1);
        sq_newclosure(vm, member.function, 0);
        sq_setparamscheck(vm, member.parameter_count, member.mask);
        sq_setnativeclosurename(vm, -1, member.name);
        // The stack holds root table, name, class, key and closure, so -3 is the class. The call
        // takes key and closure off again, which is why -3 is the root table after the loop.
        sq_newslot(vm, -3, SQFalse);
    }
    return SQ_SUCCEEDED(sq_newslot(vm, -3, SQFalse));
}

bool CreateNativeClassInstance(SQVM* vm, const SquirrelClassDecl& decl, void* data, SQRELEASEHOOK release)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, decl.name, -1);
    SQUserPointer none = nullptr;
    if (SQ_FAILED(sq_rawget(vm, -2)) || SQ_FAILED(sq_createinstance(vm, -1)) ||
        SQ_FAILED(sq_getinstanceup(vm, -1, &none, decl.Tag()))) {
        sq_settop(vm, top);
        return false;
    }
    sq_setinstanceup(vm, -1, data);
    sq_setreleasehook(vm, -1, release);
    // Takes out the class, then the root table, so that only the instance stays.
    sq_remove(vm, -2);
    sq_remove(vm, -2);
    return true;
}

bool CreateClassInstance(SQVM* vm, const char* class_name, bool call_constructor)
{
    nScriptStackScope stack(vm);
    if (!PushRootValue(vm, class_name)) {
        ReportBindingError(vm, nString::Format("Class '%s' is not declared.", class_name).c_str());
        return false;
    }
    // Calling a class needs a value for its this, and the root table serves; sq_createinstance
    // takes none.
    if (call_constructor)
        sq_pushroottable(vm);
    if (call_constructor ? !CallScript(vm, 0, true) : SQ_FAILED(sq_createinstance(vm, -1))) {
        ReportBindingError(vm, nString::Format("Failed to instantiate class '%s'.", class_name).c_str());
        return false;
    }
    stack.KeepTop();
    return true;
}

void ReportBindingError(SQVM* vm, const char* message)
{
    DisableScripts(vm, nString::Format("Binding error: %s", message));
}
