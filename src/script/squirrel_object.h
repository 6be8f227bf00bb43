#pragma once

#include "foundation/core/weak_ref.h"

#include <squirrel.h>

class nScriptMaster;

/// A master's virtual machine, from its opening to its closing.
struct nScriptSession : nWeakTarget {
    explicit nScriptSession(SQVM* vm) : vm(vm) {}

    SQVM* const vm;
};

/// A script value that engine code keeps alive. It becomes null when its master closes, so it may safely outlive it.
class SquirrelObject {
public:
    SquirrelObject() = default;
    /// Holds the value at `index` on the stack of `vm`, a master's machine or one of its threads.
    SquirrelObject(SQVM* vm, SQInteger index) { AttachToStackObject(vm, index); }
    SquirrelObject(const nScriptMaster& master, HSQOBJECT value);
    SquirrelObject(const SquirrelObject& other) : SquirrelObject(other.session, other.handle) {}
    SquirrelObject(SquirrelObject&& other) noexcept { Swap(other); }
    ~SquirrelObject();

    SquirrelObject& operator=(SquirrelObject other) noexcept
    {
        Swap(other);
        return *this;
    }

    void AttachToStackObject(SQVM* vm, SQInteger index);
    /// Becomes null without touching the machine; the value then lives until the master closes.
    void Abandon() { session = nullptr; }

    bool IsNull() const { return !session || sq_isnull(handle); }
    void Push(SQVM* vm) const { IsNull() ? sq_pushnull(vm) : sq_pushobject(vm, handle); }

private:
    SquirrelObject(nScriptSession* owner, HSQOBJECT value);

    void Swap(SquirrelObject& other) noexcept
    {
        std::swap(session, other.session);
        std::swap(handle, other.handle);
    }

    ntWeakRef<nScriptSession> session;
    HSQOBJECT handle{OT_NULL, {}};
};

/// Takes the stack back to its present height at the end of the scope.
class nScriptStackScope {
public:
    explicit nScriptStackScope(SQVM* vm) : vm(vm), top(sq_gettop(vm)) {}
    ~nScriptStackScope() { sq_settop(vm, top); }
    nScriptStackScope(const nScriptStackScope&) = delete;
    nScriptStackScope& operator=(const nScriptStackScope&) = delete;

    /// Leaves the topmost value behind, in place of everything else that was pushed.
    void KeepTop()
    {
        ++top;
        while (sq_gettop(vm) > top)
            sq_remove(vm, -2);
    }

private:
    SQVM* vm;
    SQInteger top;
};
