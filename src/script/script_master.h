#pragma once

#include "engine/hooks.h"
#include "foundation/core/linked_list.h"
#include "script/squirrel_object.h"

#include <memory>

/// One script virtual machine and the files that have run on it.
///
/// A runtime error, a binding error or a failed `__Assert` disables the master until it is closed and opened again:
/// no more files are run and no more events sent.
class nScriptMaster {
public:
    nScriptMaster() = default;
    nScriptMaster(const nScriptMaster&) = delete;
    nScriptMaster& operator=(const nScriptMaster&) = delete;
    ~nScriptMaster() { Close(); }

    /// The master that made `vm`, or the machine whose thread it is; null for an adopted machine.
    static nScriptMaster* Of(SQVM* vm);

    /// Makes a machine with the standard libraries and the error hooks, and leaves its root table on the stack; or
    /// takes over `adopted` as it is. False when the master is open already.
    bool Open(SQVM* adopted = nullptr);
    /// Objects that only scripts owned are deleted meanwhile, and find the master closed.
    void Close();

    /// Null while closed.
    SQVM* GetVM() const { return session ? session->vm : nullptr; }
    bool IsEnabled() const { return enabled; }
    void Disable() { enabled = false; }

    /// Runs a file, found through the search paths, unless it was asked for before: even one that failed is never tried
    /// again. False when it cannot be read or the master is disabled; an error in the script still gives true.
    bool AddScript(const char* path);

    /// Begins a call of `function`, or else of the root function `name`, on `self`, or else on the root table. When it
    /// gives true, push the arguments and end with `DoFunctionCall`. It works on a disabled master too.
    bool SetupFunctionCall(const char* name, const SquirrelObject* function = nullptr,
                           const SquirrelObject* self = nullptr);
    /// False when the call did not run to its end. Otherwise `keep_result` leaves the result on the stack.
    bool DoFunctionCall(int argument_count, bool keep_result = false);

    /// Events sent through script units; the scene resets it every frame and the profiler shows it.
    unsigned event_call_count = 0;

private:
    friend class SquirrelObject;

    SQVM* CreateMachine();

    std::unique_ptr<nScriptSession> session;
    bool enabled = false;
    nLinkedListId script_names;
};

/// Calls the value that lies under `this` and the arguments, and leaves it on the stack, with the result above it if
/// that is kept. False when the call did not run to its end; a runtime error has been reported by then.
bool CallScript(SQVM* vm, int argument_count, bool keep_result);

/// Compiles and runs a file, every time and without the search paths. False only when it cannot be read.
bool SqCompile(SQVM* vm, const char* path);

/// Looks a name up in the root table and pushes its value; false, with nothing pushed, when there is none.
bool PushRootValue(SQVM* vm, const char* name);

/// Replaces the table or instance on top of the stack with the value that it has under `name`; false, with it popped,
/// when there is none.
bool ReplaceWithSlot(SQVM* vm, const char* name);

/// For a native to return: ends the engine's call into the script there, with no message and the master still enabled.
/// A `try` in the script catches it like an error.
SQInteger EndScriptCall(SQVM* vm);

/// The script function that called the running native, through other natives or not; its source is "unknown", at
/// line 0, where none did.
SQStackInfos GetScriptCaller(SQVM* vm);

/// Says a fault of a script that the game goes on from, as "WHAT, SOURCE(LINE): TEXT": in the log, or on stderr while
/// the log is off, so that it is never lost.
void SayScriptFault(const char* what, const char* source, SQInteger line, const char* text);

/// Logs the script's call stack under `title`, and also stores it in `text` if given.
void DumpCallStack(SQVM* vm, const char* title, nString* text = nullptr);

/// Disables the master of `vm` and logs the call stack under `title`; the running script goes on to its end.
void DisableScripts(SQVM* vm, const nString& title);
