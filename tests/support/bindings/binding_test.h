#pragma once

#include "bindings/handles.h"
#include "bindings/manager_binding.h"
#include "script/binder/script_globals.h"
#include "support/engine/engine_test.h"
#include "support/script/script_test.h"

/// What a game's scripts must declare for natives to give them rectangles and boxes.
inline constexpr const char* game_classes = R"nut(
    class Rect {
        sx = 0; sy = 0; ex = 0; ey = 0
        constructor(a, b, c, d) { sx = a; sy = b; ex = c; ey = d }
        function _tostring() { return "Rect(" + sx + ", " + sy + ", " + ex + ", " + ey + ")" }
    }
    class MinMax {
        min = null; max = null
        constructor() { min = Vector(); max = Vector() }
    }
)nut";

/// Makes `value`, anything that a native could return, a global of the master's scripts.
template <typename T>
void SetGlobal(nScriptMaster& master, const char* name, T value)
{
    ScriptGlobals(master.GetVM()).Create(name, std::move(value));
}

/// An engine with recording devices, and a master with the whole script API, the classes `Rect` and `MinMax`, and the
/// globals `g_engine`, `g_render` and `g_mixer`.
class BindingTest : public EngineTest {
protected:
    BindingTest()
    {
        master.Open();
        RegisterManagerBinding(master.GetVM());
        runner.Run(game_classes);
        SetGlobal(master, "g_engine", &engine);
        SetGlobal(master, "g_render", &engine.GetRenderer());
        SetGlobal(master, "g_mixer", &engine.GetMixer());
    }

    void Expect(std::initializer_list<ScriptCase> cases) { ExpectResults(runner, cases); }

    nScriptMaster master;
    ScriptRunner runner{master};
};
