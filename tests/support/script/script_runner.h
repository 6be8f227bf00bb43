#pragma once

#include "foundation/core/scope.h"
#include "script/script_master.h"

#include <string>

/// Runs script text on an open master, and collects the errors that would have stopped the program.
class ScriptRunner {
public:
    explicit ScriptRunner(nScriptMaster& master);

    /// Runs statements, and gives what they return as text: a Vector as "(1, 2, 3, 1)", an array as "[a, b]", anything
    /// else by its `tostring`. "error: MESSAGE" after a runtime error, "ended" when the call was ended quietly.
    std::string Run(const std::string& statements);
    std::string Eval(const std::string& expression) { return Run("return " + expression); }

    /// The text of every uncaught error since the runner was made.
    const std::string& GetErrors() const { return errors; }

private:
    static inline std::string errors;

    nScriptMaster& master;
    ntScopedValue<decltype(EngineScriptError)> hook;
};

/// Registers the core natives and the classes Vector, Matrix3 and Matrix4.
void RegisterBasicBindings(SQVM* vm);
