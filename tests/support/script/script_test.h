#pragma once

#include "support/foundation/memory_files.h"
#include "support/platform/console_test.h"
#include "support/script/script_runner.h"

/// A piece of script and what `ScriptRunner` should make of it.
struct ScriptCase {
    const char* source;
    const char* expected;
};

/// Runs each case as statements if it holds a `return`, and else as an expression.
inline void ExpectResults(ScriptRunner& runner, std::initializer_list<ScriptCase> cases)
{
    for (const auto& [source, expected] : cases) {
        const bool is_statements = std::string_view(source).find("return") != std::string_view::npos;
        EXPECT_EQ(is_statements ? runner.Run(source) : runner.Eval(source), expected) << source;
    }
}

/// An open master with the basic bindings, and files in memory.
class ScriptTest : public ConsoleTest {
protected:
    ScriptTest()
    {
        master.Open();
        RegisterBasicBindings(master.GetVM());
    }

    MemoryFiles files;
    nScriptMaster master;
    ScriptRunner runner{master};
};
