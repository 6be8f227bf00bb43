#include "bindings/manager_binding.h"
#include "harness.h"
#include "scene/project/project.h"
#include "script_game.h"

/// Compiles the input as a game's script and runs it, within the machine's budget of instructions.
void Fuzz(std::string_view input)
{
    ScriptGame& game = Lasting<ScriptGame>();
    {
        nProject project(game.test.engine, RegisterManagerBinding);
        project.Open(true);
        SQVM* vm = game.Prepare(project.GetScriptMaster());
        if (SQ_SUCCEEDED(sq_compilebuffer(vm, input.data(), input.size(), "fuzz", SQTrue)))
            RunClosure(vm);
    }
    game.ClearFlash();
}
