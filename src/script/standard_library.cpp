#include "script/standard_library.h"

#include "platform/nand/nand.h"
#include "platform/nand/script_files.h"
#include "script/squirrel_object.h"

#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>
#include <sqstdsystem.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

/// Calls the function that is its free variable, with its first `path_count` arguments moved into the flash. Removing
/// and renaming keep a last name that is a link, as they act on the link itself.
template <int path_count, console::LastLink last>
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

struct CloseFile {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, CloseFile>;

/// Opens the file that a script's second argument names inside the flash, as console::OpenFlashFile does, and hands it
/// to `use` with its host path. `missing` is the error where there is no such file.
template <typename Use>
SQInteger UseFlashFile(SQVM* vm, const char* mode, const char* missing, const Use& use)
{
    const SQChar* path = nullptr;
    sq_getstring(vm, 2, &path);
    const std::optional<std::string> host_path = console::GetFlashHostPath(path);
    if (!host_path)
        return sq_throwerror(vm, "cannot open file");
    File file(console::OpenFlashFile(*host_path, mode));
    if (!file)
        return sq_throwerror(vm, missing);
    return use(std::move(file), *host_path);
}

/// The file class's constructor (path, mode), with a path inside the flash. It hands the system library's constructor,
/// its free variable, the file that it opened itself, which that constructor then owns.
SQInteger ConstructFlashFile(SQVM* vm)
{
    const SQChar* mode = nullptr;
    sq_getstring(vm, 3, &mode);
    return UseFlashFile(vm, mode, "cannot open file", [vm](File file, const std::string& /*host_path*/) {
        sq_push(vm, 1);
        sq_pushuserpointer(vm, file.release());
        // Not null: the constructor owns the file.
        sq_push(vm, 3);
        return SQ_SUCCEEDED(sq_call(vm, 3, SQTrue, SQFalse)) ? 1 : SQ_ERROR;
    });
}

SQInteger ReadByte(SQUserPointer file)
{
    const int byte = std::getc(static_cast<FILE*>(file));
    return byte == EOF ? 0 : byte;
}

/// Text in units of two bytes, in the host's order unless they are to be swapped.
template <bool swap>
SQInteger ReadTwoBytes(SQUserPointer file)
{
    uint16_t unit = 0;
    if (std::fread(&unit, 1, sizeof unit, static_cast<FILE*>(file)) != sizeof unit)
        return 0;
    return swap ? uint16_t(unit << 8 | unit >> 8) : unit;
}

SQInteger ReadBlock(SQUserPointer file, SQUserPointer to, SQInteger size)
{
    const size_t count = std::fread(to, 1, size, static_cast<FILE*>(file));
    return count != 0 ? SQInteger(count) : -1;
}

/// Pushes the closure of a script file, compiled, or read as compiled code when it starts as that does. The text is
/// bytes, or units of two bytes after a byte order mark; a mark of UTF-8 is skipped.
SQRESULT LoadScript(SQVM* vm, FILE* file, const char* source, SQBool print_errors)
{
    uint16_t start = 0;
    if (std::fread(&start, 1, sizeof start, file) != sizeof start)
        start = 0;
    if (start == SQ_BYTECODE_STREAM_TAG) {
        std::rewind(file);
        return sq_readclosure(vm, ReadBlock, file);
    }
    constexpr uint16_t same_order = 0xFEFF;
    constexpr uint16_t swapped_order = 0xFFFE;
    constexpr uint16_t utf8_start = 0xBBEF;
    constexpr int utf8_end = 0xBF;
    SQLEXREADFUNC read = ReadByte;
    if (start == same_order) {
        read = ReadTwoBytes<false>;
    } else if (start == swapped_order) {
        read = ReadTwoBytes<true>;
    } else if (start == utf8_start) {
        const int next = std::getc(file);
        if (next == EOF)
            return sq_throwerror(vm, "io error");
        if (next != utf8_end)
            return sq_throwerror(vm, "Unrecognozed ecoding");
    } else {
        std::rewind(file);
    }
    return sq_compile(vm, read, file, source, print_errors);
}

/// loadfile(path, print_errors = false), and dofile, which runs what it loads, with paths inside the flash.
template <bool run>
SQInteger LoadFromFlash(SQVM* vm)
{
    SQBool print_errors = SQFalse;
    if (sq_gettop(vm) >= 3)
        sq_getbool(vm, 3, &print_errors);
    const SQInteger loaded =
        UseFlashFile(vm, "rb", "cannot open the file", [vm, print_errors](File file, const std::string& host_path) {
            return SQ_SUCCEEDED(LoadScript(vm, file.get(), host_path.c_str(), print_errors)) ? 1 : SQ_ERROR;
        });
    // The file is closed before it runs.
    if (!run || SQ_FAILED(loaded))
        return loaded;
    sq_push(vm, 1);
    return SQ_SUCCEEDED(sq_call(vm, 1, SQTrue, SQTrue)) ? 1 : SQ_ERROR;
}

SQInteger AppendBlock(SQUserPointer bytes, SQUserPointer from, SQInteger size)
{
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(from), size_t(size));
    return size;
}

/// writeclosuretofile(path, closure), with a path inside the flash; gives the closure back. The file is written whole
/// or not at all, so that a full flash leaves the old one as it was.
SQInteger WriteClosureToFlash(SQVM* vm)
{
    const SQChar* path = nullptr;
    sq_getstring(vm, 2, &path);
    if (!console::GetFlashHostPath(path))
        return sq_throwerror(vm, "cannot open file");
    std::string bytes;
    sq_push(vm, 3);
    if (SQ_FAILED(sq_writeclosure(vm, AppendBlock, &bytes)))
        return SQ_ERROR;
    // A folder, a pipe or a device is refused without a word, as the opening of a file is.
    const NandResult result = console::WriteFlashFileWhole(path, bytes);
    if (result == NandOk)
        return 1;
    return sq_throwerror(vm, result == NandIoError ? "io error (write function failure)" : "cannot open the file");
}

/// Sets a function of the table or class on top of the stack; with `keep_old`, the function it replaces is its free
/// variable.
void Set(SQVM* vm, const char* name, SQFUNCTION replacement, SQInteger parameter_count, const char* mask,
         bool keep_old = false)
{
    sq_pushstring(vm, name, -1);
    if (keep_old) {
        sq_push(vm, -1);
        sq_rawget(vm, -3);
    }
    sq_newclosure(vm, replacement, keep_old ? 1 : 0);
    sq_setparamscheck(vm, parameter_count, mask);
    sq_setnativeclosurename(vm, -1, name);
    sq_newslot(vm, -3, SQFalse);
}

/// Replaces a function of the table or class on top of the stack; the replacement gets it as its free variable.
void Replace(SQVM* vm, const char* name, SQFUNCTION replacement, SQInteger parameter_count, const char* mask)
{
    Set(vm, name, replacement, parameter_count, mask, true);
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
    // The system library opens with the C library, which would wait on a pipe: these open the flash's files alone.
    Set(vm, "dofile", LoadFromFlash<true>, -2, ".sb");
    Set(vm, "loadfile", LoadFromFlash<false>, -2, ".sb");
    Set(vm, "writeclosuretofile", WriteClosureToFlash, 3, ".sc");
    Replace(vm, "remove", CallInsideFlash<1, console::LastLink::Keep>, 2, ".s");
    Replace(vm, "rename", CallInsideFlash<2, console::LastLink::Keep>, 3, ".ss");

    const nScriptStackScope stack(vm);
    sq_pushstring(vm, "file", -1);
    sq_rawget(vm, -2);
    Replace(vm, "constructor", ConstructFlashFile, 3, "xss");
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
