#pragma once

#include "script/binder/script_type.h"

/// Writes slots of a machine's root table.
class ScriptGlobals {
public:
    explicit ScriptGlobals(SQVM* machine) : vm(machine), stack(machine) { sq_pushroottable(vm); }

    /// Makes the slot, or replaces its value.
    template <typename T>
    void Create(const char* name, T&& value)
    {
        PushValue(vm, name);
        PushValue(vm, std::forward<T>(value));
        sq_newslot(vm, -3, SQFalse);
    }

    /// Does nothing when a script has deleted the slot.
    template <typename T>
    void Update(const char* name, T&& value)
    {
        const nScriptStackScope restore(vm);
        PushValue(vm, name);
        PushValue(vm, std::forward<T>(value));
        sq_set(vm, -3);
    }

private:
    SQVM* vm;
    nScriptStackScope stack;
};
