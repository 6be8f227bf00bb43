#include "script/script_master.h"

#include "foundation/io/stream.h"
#include "foundation/system/log.h"
#include "script/standard_library.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr SQInteger initial_stack_size = 1024;
/// The machine's own words for too many nested native calls.
constexpr std::string_view nesting_error = "Native stack overflow";
/// And for a function that is called with too few or too many arguments.
constexpr std::string_view argument_count_error = "wrong number of parameters";

/// Its address is what `EndScriptCall` throws.
char end_of_call;

bool IsEndOfCall(SQVM* vm, SQInteger index)
{
    SQUserPointer pointer = nullptr;
    return sq_gettype(vm, index) == OT_USERPOINTER && SQ_SUCCEEDED(sq_getuserpointer(vm, index, &pointer)) &&
           pointer == &end_of_call;
}

/// Longer output of a script's `print` is cut there.
constexpr std::size_t print_buffer_size = 1024;

[[gnu::format(printf, 2, 3)]] void printfunc(SQVM* /*vm*/, const SQChar* format, ...)
{
    char text[print_buffer_size];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    LOG_SCRIPT << text << '\n';
}

/// The game goes on without the file, so this is said even while the log is off.
void SqCompilerError(SQVM* /*vm*/, const SQChar* description, const SQChar* source, SQInteger line,
                     SQInteger /*column*/)
{
    SayScriptFault("Compilation error", source, line, description);
}

/// Disables the master and tells the log and the application. `message` is null for an error that is no string.
void ReportRuntimeError(SQVM* vm, const char* message)
{
    if (nScriptMaster* master = nScriptMaster::Of(vm))
        master->Disable();

    nString text;
    if (message) {
        text = nString::Format("Error: %s\n", message);
        LOG_INFO << text;
    }
    nString call_stack;
    DumpCallStack(vm, "CS", &call_stack);
    text += call_stack.View();

    if (EngineScriptError)
        EngineScriptError(text);
}

/// Null when the value is no string.
const char* GetString(SQVM* vm, SQInteger index)
{
    const SQChar* text = nullptr;
    return sq_gettype(vm, index) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, index, &text)) ? text : nullptr;
}

SQInteger SqRuntimeError(SQVM* vm)
{
    if (!IsEndOfCall(vm, -1))
        ReportRuntimeError(vm, GetString(vm, -1));
    return 0;
}

/// Whether the machine skips its error handler for this fault: at its limit of nested native calls it cannot call it,
/// and a function that will not start it leaves to the native that made the call, if there is one.
bool SkipsErrorHandler(SQVM* vm, std::string_view error)
{
    SQStackInfos caller;
    return error == nesting_error ||
           (error.starts_with(argument_count_error) && SQ_SUCCEEDED(sq_stackinfos(vm, 0, &caller)));
}

/// After a failed call of the value on top of the stack, reports the faults that the error handler never sees. One is
/// a value that is no function, which the machine refuses without a word. Null passes for a function that is absent.
void ReportUnhandledFault(SQVM* vm)
{
    const SQObjectType callee = sq_gettype(vm, -1);
    const nScriptMaster* master = nScriptMaster::Of(vm);
    if (callee == OT_NULL || !master || !master->IsEnabled())
        return;

    const nScriptStackScope stack(vm);
    if (callee != OT_CLOSURE && callee != OT_NATIVECLOSURE && callee != OT_CLASS) {
        const char* type = SQ_SUCCEEDED(sq_typeof(vm, -1)) ? GetString(vm, -1) : nullptr;
        ReportRuntimeError(vm, nString::Format("attempt to call '%s'", type ? type : "unknown").c_str());
        return;
    }
    sq_getlasterror(vm);
    if (const char* error = GetString(vm, -1); error && SkipsErrorHandler(vm, error))
        ReportRuntimeError(vm, error);
}

} // namespace

nScriptMaster* nScriptMaster::Of(SQVM* vm)
{
    return static_cast<nScriptMaster*>(sq_getsharedforeignptr(vm));
}

bool nScriptMaster::Open(SQVM* adopted)
{
    if (session)
        return false;
    session = std::make_unique<nScriptSession>(adopted ? adopted : CreateMachine());
    enabled = true;
    return true;
}

SQVM* nScriptMaster::CreateMachine()
{
    SQVM* vm = sq_open(initial_stack_size);
    sq_setprintfunc(vm, printfunc, printfunc);
    // Shared, so that a script's threads find the master too.
    sq_setsharedforeignptr(vm, this);
    sq_pushroottable(vm);
    RegisterStandardLibrary(vm);
    sq_setcompilererrorhandler(vm, SqCompilerError);
    sq_newclosure(vm, SqRuntimeError, 0);
    sq_seterrorhandler(vm);
    return vm;
}

void nScriptMaster::Close()
{
    SQVM* vm = GetVM();
    if (!vm)
        return;
    enabled = false;
    session.reset();
    sq_close(vm);
    script_names.DeleteAll();
}

bool nScriptMaster::AddScript(const char* path)
{
    if (!enabled || !path)
        return false;
    nString name = path;
    if (script_names.Find(name))
        return true;
    script_names.Add(std::make_unique<nLinkedListEntryId>())->name = name;
    return nStream::LocateFile(name) && SqCompile(GetVM(), name.c_str());
}

bool nScriptMaster::SetupFunctionCall(const char* name, const SquirrelObject* function, const SquirrelObject* self)
{
    SQVM* vm = GetVM();
    if (!vm)
        return false;
    if (function)
        function->Push(vm);
    else if (!PushRootValue(vm, name))
        return false;

    if (self)
        self->Push(vm);
    else
        sq_pushroottable(vm);
    return true;
}

bool nScriptMaster::DoFunctionCall(int argument_count, bool keep_result)
{
    SQVM* vm = GetVM();
    const bool finished = CallScript(vm, argument_count, keep_result);
    if (finished && keep_result)
        sq_remove(vm, -2);
    else
        sq_poptop(vm);
    return finished;
}

bool CallScript(SQVM* vm, int argument_count, bool keep_result)
{
    if (SQ_SUCCEEDED(sq_call(vm, argument_count + 1, keep_result, SQTrue)))
        return true;
    ReportUnhandledFault(vm);
    return false;
}

bool SqCompile(SQVM* vm, const char* path)
{
    const nFileData file = nStream::FileLoad(path);
    if (file.empty())
        return false;

    const nScriptStackScope stack(vm);
    if (SQ_FAILED(sq_compilebuffer(vm, file.data(), file.size(), path, SQTrue))) {
        LOG_ERROR << "Failed to compile buffer in script '" << path << "'.";
        return true;
    }
    sq_pushroottable(vm);
    CallScript(vm, 0, false);
    return true;
}

bool PushRootValue(SQVM* vm, const char* name)
{
    sq_pushroottable(vm);
    return ReplaceWithSlot(vm, name);
}

bool ReplaceWithSlot(SQVM* vm, const char* name)
{
    sq_pushstring(vm, name, -1);
    const bool found = SQ_SUCCEEDED(sq_get(vm, -2));
    sq_remove(vm, found ? -2 : -1);
    return found;
}

SQInteger EndScriptCall(SQVM* vm)
{
    // Suspending the machine instead would leave it suspended for good, and cannot nest.
    sq_pushuserpointer(vm, &end_of_call);
    return sq_throwobject(vm);
}

SQStackInfos GetScriptCaller(SQVM* vm)
{
    // A native has no line: one that calls others, such as an array's map, is passed over to the script beneath it.
    constexpr SQInteger native_line = -1;
    SQStackInfos caller = {};
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(vm, level, &caller)); ++level)
        if (caller.source && caller.line != native_line)
            return caller;
    caller.source = "unknown";
    caller.line = 0;
    return caller;
}

void SayScriptFault(const char* what, const char* source, SQInteger line, const char* text)
{
    if (g_engine_log->IsEnabled())
        LOG_ERROR << what << ", " << source << "(" << line << "): " << text;
    else
        std::fprintf(stderr, "%s, %s(%lld): %s\n", what, source, static_cast<long long>(line), text);
}

void DumpCallStack(SQVM* vm, const char* title, nString* text)
{
    nString all = nString::Format("Call stack (%s):\n", title ? title : "Requested");
    LOG_INFO << all;

    SQStackInfos frame;
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(vm, level, &frame)); ++level) {
        const nString line = nString::Format("  ->%s (%s:%d)", frame.funcname ? frame.funcname : "unknown",
                                             frame.source ? frame.source : "unknown", static_cast<int>(frame.line));
        LOG_INFO << line;
        all += line.View();
    }
    if (text)
        *text = std::move(all);
}

void DisableScripts(SQVM* vm, const nString& title)
{
    if (nScriptMaster* master = nScriptMaster::Of(vm))
        master->Disable();
    DumpCallStack(vm, title.c_str());
}
