#pragma once

#include "support/engine/test_engine.h"

#include <squirrel.h>

#include <filesystem>
#include <set>

class nScriptMaster;

/// The engine that the script targets' projects stand on, and the flash that their scripts write to. Files that a
/// script writes are kept small, and go after each input.
class ScriptGame {
public:
    ScriptGame();

    /// The machine of a project that was just opened, with its root table as a game has it, less the natives that
    /// leave the game: leaving is no fault, and would end the run.
    SQVM* Prepare(nScriptMaster& master);

    /// Removes what scripts added to the flash since the game was made.
    void ClearFlash() const;

    TestEngine test;

private:
    std::set<std::filesystem::path> flash_files;
};

/// Calls the closure on top of the stack on the root table, and pops it.
void RunClosure(SQVM* vm);
