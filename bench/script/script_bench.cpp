/*
 * Compares the script binding layer with the least that the same work costs through the plain
 * Squirrel API or in script. Every budget is a ratio of two timings taken on one machine object,
 * so the speed of the host largely cancels out. Two of them time a loop inside a script, and the
 * event budget times a loop of calls from C++.
 */
#include "budget.h"
#include "script/binder/script_api.h"
#include "script/unit/event_units.h"
#include "support/foundation/memory_files.h"
#include "support/platform/test_console.h"
#include "support/script/script_runner.h"

namespace {

struct Lamp : nWeakTarget {
    float brightness = 0;
};

} // namespace

// A specialization has to stand in a namespace that encloses its template, so the unnamed
// namespace is closed for it. It also has to come before the first binding that takes a Lamp.
template <>
struct ScriptHandle<Lamp> : HandleKind<SqSafePtrType::Light> {
};

namespace {

// Members are made in this order and destroyed in reverse: the console is on before the script
// master exists and goes after it, and the runner, which refers to the master, goes before it.
struct Machine {
    Machine()
    {
        master.Open();
        RegisterBasicBindings(master.GetVM());
    }

    double LoopSeconds(const std::string& setup, const std::string& body)
    {
        // `setup` runs once for each call of Loop and `body` 10,000 times. Both sides of a ratio
        // include the cost of the loop itself, which draws the ratio a little towards 1.
        runner.Run("function Loop() {" + setup + "; for (local i = 0; i < 10000; ++i) {" + body + "} }");
        return Seconds([&] { master.SetupFunctionCall("Loop") && master.DoFunctionCall(0); });
    }

    TestConsole console;
    MemoryFiles files;
    nScriptMaster master;
    ScriptRunner runner{master};
    Lamp lamp;
};

SQInteger BrightenByHand(SQVM* vm)
{
    nWeakTarget* lamp = nullptr;
    // Slot 1 of the stack holds `this`, so the script's arguments start at 2.
    if (!GetSafePtr(vm, 2, &lamp, SqSafePtrType::Light))
        return EndScriptCall(vm);
    SQFloat amount = 0;
    SQInteger times = 0;
    sq_getfloat(vm, 3, &amount);
    sq_getinteger(vm, 4, &times);
    sq_pushfloat(vm, lamp ? static_cast<Lamp*>(lamp)->brightness += amount * times : 0);
    // Tells Squirrel that one value, the float just pushed, is the result.
    return 1;
}

} // namespace

BUDGET(Binder, "Script: a bound native against a hand-written one", AtMost(1.3, "x"))
{
    Machine machine;
    ScriptApi api(machine.master.GetVM());
    api.Function("GetLamp", ".", "", [&machine] { return &machine.lamp; });
    api.Function("Bound", ".ufi", "",
                 [](Lamp& lamp, float amount, int times) { return lamp.brightness += amount * times; });
    sq_register(api.GetVM(), BrightenByHand, "ByHand", ".ufi");
    return machine.LoopSeconds("local lamp = GetLamp()", "Bound(lamp, 0.5, i)") /
           machine.LoopSeconds("local lamp = GetLamp()", "ByHand(lamp, 0.5, i)");
}

BUDGET(Event, "Script: an event against a bare call with a new userdata", AtMost(1.5, "x"))
{
    Machine machine;
    machine.files.Put("a.nut", "class A { function OnUpdate(me) {} }");
    nManagerScriptUnit unit(machine.master);
    unit.SetInterfaceObject(&machine.lamp, SqSafePtrType::Item);
    unit.script = "a.nut";
    unit.class_name = "A";
    unit.OpenScriptUnit();

    constexpr int calls = 1000;
    const double dispatched = Seconds([&] {
        for (int i = 0; i < calls; ++i)
            unit.dispatcher->OnUpdate(unit);
    });
    SQVM* vm = machine.master.GetVM();
    const double bare = Seconds([&] {
        for (int i = 0; i < calls; ++i) {
            unit.methods.on_update.Push(vm);
            unit.GetInstance().Push(vm);
            sq_newuserdata(vm, 2 * sizeof(void*));
            // The 2 counts `this`, the instance, and the new userdata as the one argument.
            sq_call(vm, 2, SQFalse, SQTrue);
            // sq_call takes the arguments off the stack but leaves the function there. Without
            // this pop the stack would grow by 1,000 slots in a run.
            sq_poptop(vm);
        }
    });
    return dispatched / bare;
}

BUDGET(Vector, "Script: a + b*s on Vectors against a class in Squirrel", AtMost(1, "x"))
{
    Machine machine;
    machine.runner.Run(R"(
        class Plain {
            x = 0; y = 0; z = 0; w = 1
            constructor(a, b, c) { x = a; y = b; z = c }
            function _add(u) { return ::Plain(x + u.x, y + u.y, z + u.z) }
            function _mul(s) { return ::Plain(x * s, y * s, z * s) }
        })");
    // Each pass makes two new objects, one for b * 0.5 and one for the sum. Plain gets 1.0 rather
    // than 1 because Squirrel would otherwise keep its fields as integers.
    return machine.LoopSeconds("local a = Vector(1, 2, 3), b = Vector(4, 5, 6), c", "c = a + b * 0.5") /
           machine.LoopSeconds("local a = Plain(1.0, 2.0, 3.0), b = Plain(4.0, 5.0, 6.0), c", "c = a + b * 0.5");
}
