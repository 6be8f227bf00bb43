/*
 * Sends events from C++ to instances of script classes and checks what arrives. An Actor owns a
 * unit that names a script file and a class; OpenScriptUnit loads the file, creates the instance
 * and sets its parameters, after which the dispatcher's On... methods call the instance's
 * functions. The script functions append what they see to a root list named events, which the
 * tests read back. Parameters are therefore added before opening, and events sent before opening
 * or after closing give false.
 */
#include "script/unit/event_units.h"

#include "foundation/core/deferred_delete.h"
#include "script/binder/script_api.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"
#include "support/script/script_test.h"

namespace {

// The owner that scripts see as "me". As a weak target it can be invalidated while a script still
// holds a handle, after which ObjectIsValid gives false.
struct Actor : nWeakTarget {
    explicit Actor(nScriptMaster& master) : unit(master)
    {
        // The tag is the one ScriptHandle<Actor> names below, so "me" and an Actor returned by a
        // bound function are handles of one kind.
        unit.SetInterfaceObject(this, SqSafePtrType::Raytracer);
        unit.script = "actor.nut";
        unit.class_name = "Actor";
    }

    nManagerScriptUnit unit;
};

} // namespace

// Stands outside the unnamed namespace because a template can be specialised only in a scope that
// encloses its primary template.
template <>
struct ScriptHandle<Actor> : HandleKind<SqSafePtrType::Raytracer> {
};

namespace {

class ScriptUnit : public ScriptTest {
protected:
    ScriptUnit()
    {
        // Running this file again would replace events with an empty list. Vanish is not defined
        // here: a test that sends OnReset to an Actor instance binds it first. Confused has a null
        // event, a number as an event and an OnReset that lacks the "me" parameter.
        files.Put("actor.nut", R"(
            events <- []
            class Actor {
                speed = 0; title = ""; mark = 0
                function OnSetup(me) { events.append([speed, title, mark, ObjectIsValid(me)]) }
                function OnLogicUpdate(me, period) { events.append(period) }
                function OnTrigger(me, trigger) { events.append(ObjectIsSame(me, trigger)) }
                function OnReset(me) { Vanish(); events.append(ObjectIsValid(me)) }
                function OnDelete(me) { throw "failed" }
            }
            class Confused { OnSetup = null; OnUpdate = 3; function OnReset() {} }
            class Stillborn { constructor() { throw "failed" } }
        )");
    }

    // Must be declared before unit and events, which are references into it; neither may be used
    // once the Actor is deleted.
    std::unique_ptr<Actor> actor = std::make_unique<Actor>(master);
    nManagerScriptUnit& unit = actor->unit;
    nItemScriptEventDispatcher& events = *unit.dispatcher;
};

TEST_F(ScriptUnit, EventsReachAnInstanceThatHasItsParameters)
{
    LogCapture log;
    // Of two parameters with one name the later wins, so speed is 2.5. An unknown name is logged
    // without stopping the opening, and a parameter without a value arrives as -1 instead of the
    // class's 0.
    unit.AddParameter("speed").SetInteger(1);
    unit.AddParameter("speed").SetReal(2.5f);
    unit.AddParameter("unknown").SetInteger(3);
    unit.AddParameter("title").SetString("hero");
    unit.AddParameter("mark");
    const SQInteger top = sq_gettop(master.GetVM());
    EXPECT_FALSE(events.OnSetup(unit));

    ASSERT_TRUE(unit.OpenScriptUnit());
    EXPECT_TRUE(log.Contains("instance parameter 'unknown' does not exist."));
    Actor other(master);
    EXPECT_TRUE(events.OnSetup(unit) && events.OnLogicUpdate(unit, 0.25f) && events.OnTrigger(unit, other.unit));
    // Actor defines neither function, so both give false without an error and are not counted:
    // event_call_count stays at 3.
    EXPECT_FALSE(events.OnUpdate(unit) || events.OnItemEnter(unit, other.unit));
    EXPECT_EQ(runner.Eval("events"), "[[2.5, hero, -1, true], 0.25, false]");
    EXPECT_EQ(master.event_call_count, 3u);
    EXPECT_EQ(sq_gettop(master.GetVM()), top);

    unit.CloseScriptUnit();
    EXPECT_FALSE(events.OnLogicUpdate(unit, 1));
}

TEST_F(ScriptUnit, UnitsOfOneFileRunItOnceAndHaveAnInstanceEach)
{
    Actor other(master);
    unit.AddParameter("title").SetString("first");
    other.unit.AddParameter("title").SetString("second");
    ASSERT_TRUE(unit.OpenScriptUnit());
    EXPECT_TRUE(events.OnSetup(unit));
    // A second run of the file would clear the list and lose the first entry. The last entry shows
    // that opening the other unit left the first one's title alone.
    ASSERT_TRUE(other.unit.OpenScriptUnit());
    EXPECT_TRUE(events.OnSetup(other.unit) && events.OnSetup(unit));
    EXPECT_EQ(runner.Eval("events"), "[[0, first, 0, true], [0, second, 0, true], [0, first, 0, true]]");
}

TEST_F(ScriptUnit, StaysClosedWithoutAWorkingClass)
{
    // An empty script name is no failure, as there is nothing to open, yet the unit stays closed.
    // The other rows fail at the file, at the class and in the constructor.
    const struct {
        const char *script, *class_name;
        bool result;
    } cases[] = {{"", "Actor", true},
                 {"none.nut", "Actor", false},
                 {"actor.nut", "Nobody", false},
                 {"actor.nut", "Stillborn", false}};
    for (const auto& test : cases) {
        unit.script = test.script;
        unit.class_name = test.class_name;
        EXPECT_EQ(unit.OpenScriptUnit(), test.result) << test.script << ' ' << test.class_name;
        EXPECT_FALSE(unit.IsOpen());
    }
}

TEST_F(ScriptUnit, AnEventThatIsNeitherAFunctionNorNullIsAnError)
{
    unit.class_name = "Confused";
    ASSERT_TRUE(unit.OpenScriptUnit());
    const SQInteger top = sq_gettop(master.GetVM());

    // A null member counts as no handler and leaves the master enabled; the number 3 is an
    // attempted call that fails. No script function is running at that point, so the call stack in
    // the report is empty.
    EXPECT_FALSE(events.OnSetup(unit));
    EXPECT_TRUE(master.IsEnabled());
    EXPECT_FALSE(events.OnUpdate(unit));
    EXPECT_FALSE(master.IsEnabled());
    EXPECT_EQ(runner.GetErrors(), "Error: attempt to call 'integer'\nCall stack (CS):\n");
    EXPECT_EQ(sq_gettop(master.GetVM()), top);
}

TEST_F(ScriptUnit, AnEventWithTheWrongParametersIsAnErrorEvenWhenANativeSendsIt)
{
    // The event is sent from a native that a script called, so the error arises inside a nested
    // call and must still disable the master.
    ScriptApi(master.GetVM()).Function("Reset", ".", "", [this] { events.OnReset(unit); });
    unit.class_name = "Confused";
    ASSERT_TRUE(unit.OpenScriptUnit());
    runner.Run("Reset()");
    EXPECT_FALSE(master.IsEnabled());
    EXPECT_EQ(runner.GetErrors().rfind("Error: wrong number of parameters"), 0u);
}

TEST_F(ScriptUnit, AnEventThatKeepsCausingItselfIsAnError)
{
    // OnReset calls Vanish, which sends OnReset again, until the machine's limit on nested native
    // calls ends it.
    ScriptApi(master.GetVM()).Function("Vanish", ".", "", [this] { events.OnReset(unit); });
    ASSERT_TRUE(unit.OpenScriptUnit());
    events.OnReset(unit);
    EXPECT_FALSE(master.IsEnabled());
    // rfind finds the last occurrence, so a result of 0 means that the text begins with the
    // message and does not repeat it.
    EXPECT_EQ(runner.GetErrors().rfind("Error: Native stack overflow\n"), 0u) << "once, and with nothing before it";
}

TEST_F(ScriptUnit, AnEventMayDeleteItsOwner)
{
    // The Actor is deleted while its own event is still running, so the deletion is deferred. The
    // weak references are cut first, since actor is null after the move, and the rest of OnReset
    // then sees an invalid "me".
    ScriptApi(master.GetVM()).Function("Vanish", ".", "", [this] {
        unit.CloseScriptUnit();
        actor->InvalidateWeakRefs();
        DeleteWhenIdle(std::move(actor));
    });
    ASSERT_TRUE(unit.OpenScriptUnit());
    EXPECT_TRUE(events.OnReset(unit));
    EXPECT_EQ(runner.Eval("events"), "[false]");
}

TEST_F(ScriptUnit, ADisabledOrClosedMasterIsLeftAlone)
{
    // This one's unit is closed from inside the machine's own closing.
    ScriptApi(master.GetVM()).Function("Spawn", ".", "", [this] {
        auto spawned = std::make_unique<Actor>(master);
        spawned->unit.OpenScriptUnit();
        return spawned;
    });
    runner.Run("spawned <- Spawn()");
    ASSERT_TRUE(unit.OpenScriptUnit());

    // OnDelete throws, which disables the master, so OnSetup is refused although the class has it.
    // Opening the master again does not revive a unit opened before: it belonged to the closed
    // machine.
    EXPECT_FALSE(events.OnDelete(unit));
    EXPECT_FALSE(events.OnSetup(unit));
    master.Close();
    master.Open();
    EXPECT_FALSE(unit.IsOpen() || events.OnLogicUpdate(unit, 1));
}

TEST_F(ScriptUnit, ReadsAndWritesNml)
{
    nMetaFile file;
    // A tag in the list is read as a parameter whatever its name, so Any is written back as Parm.
    // One without a Value tag is dropped, while an empty Value keeps the parameter without a
    // value.
    ASSERT_TRUE(ReadFromText(unit, R"(<ScriptUnit= <Class="Hero"> <ParmList=
        <Parm= <Id="a"> <Value=1>> <Any= <Id="b"> <Value=1.5>> <Parm= <Id="c"> <Value="x">>
        <Parm= <Id="lacking">> <Parm= <Id="d"> <Value>>>>)"));
    EXPECT_EQ(Describe(*unit.AsMetaTag(file)),
              R"(<ScriptUnit=<Class="Hero"><ParmList=<Parm=<Id="a"><Value=1>>)"
              R"(<Parm=<Id="b"><Value=1.5>><Parm=<Id="c"><Value="x">><Parm=<Id="d">>>>)");

    // A unit with nothing set gives no tag at all.
    EXPECT_FALSE(nScriptUnit(master).AsMetaTag(file));
}

} // namespace
