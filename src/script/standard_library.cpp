#include "script/standard_library.h"

#include "platform/nand/nand.h"
#include "script/squirrel_object.h"

#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>
#include <sqstdsystem.h>

#include <cstdio>

namespace {

/// Calls the function that is its free variable, with its first `path_count` arguments moved into the flash. Removing
/// and renaming keep a last name that is a link, as they act on the link itself.
template <int path_count, console::LastLink last = console::LastLink::Follow>
SQInteger CallInsideFlash(SQVM* vm)
{
    const SQInteger count = sq_gettop(vm) - 1;
    sq_reservestack(vm, count);
    for (SQInteger index = 1; index <= count; ++index) {
        if (index == 1 || index > 1 + path_count) {
            sq_push(vm, index);
            continue;
        }
        const SQChar* path = nullptr;
        sq_getstring(vm, index, &path);
        const std::optional<std::string> host_path = console::GetFlashHostPath(path, last);
        if (!host_path)
            return sq_throwerror(vm, "cannot open file");
        sq_pushstring(vm, host_path->c_str(), -1);
    }
    return SQ_SUCCEEDED(sq_call(vm, count, SQTrue, SQFalse)) ? 1 : SQ_ERROR;
}

/// Replaces a function of the table or class on top of the stack; the replacement gets it as its free variable.
void Replace(SQVM* vm, const char* name, SQFUNCTION replacement, SQInteger parameter_count, const char* mask)
{
    sq_pushstring(vm, name, -1);
    sq_push(vm, -1);
    sq_rawget(vm, -3);
    sq_newclosure(vm, replacement, 1);
    sq_setparamscheck(vm, parameter_count, mask);
    sq_setnativeclosurename(vm, -1, name);
    sq_newslot(vm, -3, SQFalse);
}

SQInteger RunNothing(SQVM* vm)
{
    sq_pushinteger(vm, 0);
    return 1;
}

SQInteger FindNothing(SQVM* /*vm*/)
{
    return 0;
}

void ConfineToConsole(SQVM* vm)
{
    Replace(vm, "system", RunNothing, 2, ".s");
    Replace(vm, "getenv", FindNothing, 2, ".s");
    Replace(vm, "dofile", CallInsideFlash<1>, -2, ".sb");
    Replace(vm, "loadfile", CallInsideFlash<1>, -2, ".sb");
    Replace(vm, "writeclosuretofile", CallInsideFlash<1>, 3, ".sc");
    Replace(vm, "remove", CallInsideFlash<1, console::LastLink::Keep>, 2, ".s");
    Replace(vm, "rename", CallInsideFlash<2, console::LastLink::Keep>, 3, ".ss");

    const nScriptStackScope stack(vm);
    sq_pushstring(vm, "file", -1);
    sq_rawget(vm, -2);
    Replace(vm, "constructor", CallInsideFlash<1>, 3, "xss");
}

} // namespace

void RegisterStandardLibrary(SQVM* vm)
{
    sqstd_register_bloblib(vm);
    sqstd_register_iolib(vm);
    sqstd_register_systemlib(vm);
    sqstd_register_mathlib(vm);
    sqstd_register_stringlib(vm);
    ConfineToConsole(vm);
}

bool RenameFlashFile(const char* from, const char* to)
{
    const std::optional<std::string> host_from = console::GetFlashHostPath(from, console::LastLink::Keep);
    const std::optional<std::string> host_to = console::GetFlashHostPath(to, console::LastLink::Keep);
    return host_from && host_to && std::rename(host_from->c_str(), host_to->c_str()) == 0;
}
