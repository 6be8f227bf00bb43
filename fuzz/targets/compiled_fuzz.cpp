#include "bindings/manager_binding.h"
#include "harness.h"
#include "scene/project/project.h"
#include "script_game.h"

#include <algorithm>
#include <cstring>

namespace {

/// What is left of the input.
struct Reader {
    std::string_view rest;
};

SQInteger Read(SQUserPointer reader_pointer, SQUserPointer destination, SQInteger size)
{
    std::string_view& rest = static_cast<Reader*>(reader_pointer)->rest;
    const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(std::max<SQInteger>(size, 0)));
    std::memcpy(destination, rest.data(), count);
    rest.remove_prefix(count);
    // The machine takes a short read for the end of its file.
    return count == static_cast<std::size_t>(size) ? size : -1;
}

} // namespace

/// Reads the input as a compiled script, as `loadfile` does, and runs what it loads within the machine's budget of
/// instructions.
void Fuzz(std::string_view input)
{
    ScriptGame& game = Lasting<ScriptGame>();
    {
        nProject project(game.test.engine, RegisterManagerBinding);
        project.Open(true);
        SQVM* vm = game.Prepare(project.GetScriptMaster());
        Reader reader{input};
        if (SQ_SUCCEEDED(sq_readclosure(vm, Read, &reader)))
            RunClosure(vm);
    }
    game.ClearFlash();
}
