/*
 * Passes engine events to the Squirrel methods of items, scenes and 2D scenes. On opening, a unit
 * first lets the base create the instance and then caches the methods for its frequent events; the
 * dispatchers send those through the cached objects and the rest by name, looked up at each send.
 * A method that the class lacks is no error: its cached object is null, or the lookup fails, and
 * the dispatcher gives false. Closing drops the cache, so a unit must be open before its cached
 * events can reach a script.
 */
#include "script/unit/event_units.h"

#include "foundation/core/deferred_delete.h"

bool nManagerScriptUnit::OpenScriptUnit()
{
    // The base has a scope of its own, but that ends when it returns. This outer one also spans
    // the lookups, which still use the unit after the script's constructor has run.
    const nEventScope running;
    if (!nScriptUnit::OpenScriptUnit())
        return false;
    // A missing method does not fail the opening, so the results go unused. With no script or
    // class the base gives true but leaves the unit closed, and each lookup here then gives null.
    GrabObject("OnLogicUpdate", methods.on_logic_update);
    GrabObject("OnUpdate", methods.on_update);
    GrabObject("OnTrigger", methods.on_trigger);
    GrabObject("OnActivate", methods.on_activate);
    GrabObject("OnPhysicStep", methods.on_physic_step);
    GrabObject("OnPhysicSleepStep", methods.on_physic_sleep_step);
    GrabObject("OnCollision", methods.on_collision);
    GrabObject("OnCollisionEx", methods.on_collision_ex);
    return true;
}

void nManagerScriptUnit::CloseScriptUnit()
{
    // Dropped along with the instance to which the methods belong. A null method makes `Send` give
    // false before it pushes anything.
    methods = {};
    nScriptUnit::CloseScriptUnit();
}

bool nSceneScriptUnit::OpenScriptUnit()
{
    const nEventScope running;
    if (!nScriptUnit::OpenScriptUnit())
        return false;
    GrabObject("OnRenderDone", methods.on_render_done);
    GrabObject("OnRenderUI", methods.on_render_ui);
    GrabObject("OnUpdate", methods.on_update);
    return true;
}

void nSceneScriptUnit::CloseScriptUnit()
{
    methods = {};
    nScriptUnit::CloseScriptUnit();
}

bool nScene2DScriptUnit::OpenScriptUnit()
{
    const nEventScope running;
    if (!nScriptUnit::OpenScriptUnit())
        return false;
    GrabObject("OnUpdate", methods.on_update);
    return true;
}

void nScene2DScriptUnit::CloseScriptUnit()
{
    methods = {};
    nScriptUnit::CloseScriptUnit();
}

bool nItemScriptEventDispatcher::OnSetup(nManagerScriptUnit& item)
{
    return item.Send("OnSetup");
}

bool nItemScriptEventDispatcher::OnReset(nManagerScriptUnit& item)
{
    return item.Send("OnReset");
}

bool nItemScriptEventDispatcher::OnActivate(nManagerScriptUnit& item, bool active)
{
    // The script gets two arguments, the item's own object and then `active`: `Send` counts one,
    // and `DoFunctionCall` adds one for the object.
    return item.Send(item.methods.on_activate, active);
}

bool nItemScriptEventDispatcher::OnPhysicStep(nManagerScriptUnit& item, bool solved)
{
    return item.Send(item.methods.on_physic_step, solved);
}

bool nItemScriptEventDispatcher::OnPhysicSleepStep(nManagerScriptUnit& item)
{
    return item.Send(item.methods.on_physic_sleep_step);
}

bool nItemScriptEventDispatcher::OnItemEnter(nManagerScriptUnit& trigger, nManagerScriptUnit& item)
{
    // The trigger's script is the receiver here and the item is the argument; `OnEnterTrigger` has
    // the roles the other way round.
    return trigger.Send("OnItemEnter", item.GetInterfaceObject());
}

bool nItemScriptEventDispatcher::OnItemExit(nManagerScriptUnit& trigger, nManagerScriptUnit& item)
{
    return trigger.Send("OnItemExit", item.GetInterfaceObject());
}

bool nItemScriptEventDispatcher::OnEnterTrigger(nManagerScriptUnit& item, nManagerScriptUnit& trigger)
{
    return item.Send("OnEnterTrigger", trigger.GetInterfaceObject());
}

bool nItemScriptEventDispatcher::OnTrigger(nManagerScriptUnit& item, nManagerScriptUnit& trigger)
{
    return item.Send(item.methods.on_trigger, trigger.GetInterfaceObject());
}

bool nItemScriptEventDispatcher::OnExitTrigger(nManagerScriptUnit& item, nManagerScriptUnit& trigger)
{
    return item.Send("OnExitTrigger", trigger.GetInterfaceObject());
}

bool nItemScriptEventDispatcher::OnUpdate(nManagerScriptUnit& item)
{
    return item.Send(item.methods.on_update);
}

bool nItemScriptEventDispatcher::OnLogicUpdate(nManagerScriptUnit& item, float period)
{
    return item.Send(item.methods.on_logic_update, period);
}

bool nItemScriptEventDispatcher::OnDelete(nManagerScriptUnit& item)
{
    return item.Send("OnDelete");
}

bool nSceneScriptEventDispatcher::OnSetup(nSceneScriptUnit& scene)
{
    return scene.Send("OnSetup");
}

bool nSceneScriptEventDispatcher::OnReset(nSceneScriptUnit& scene)
{
    return scene.Send("OnReset");
}

bool nSceneScriptEventDispatcher::OnRenderDone(nSceneScriptUnit& scene)
{
    return scene.Send(scene.methods.on_render_done);
}

bool nSceneScriptEventDispatcher::OnRenderUI(nSceneScriptUnit& scene)
{
    return scene.Send(scene.methods.on_render_ui);
}

bool nSceneScriptEventDispatcher::OnUpdate(nSceneScriptUnit& scene)
{
    return scene.Send(scene.methods.on_update);
}

bool nSceneScriptEventDispatcher::OnDelete(nSceneScriptUnit& scene)
{
    return scene.Send("OnDelete");
}

bool nScene2DScriptEventDispatcher::OnSetup(nScene2DScriptUnit& scene)
{
    return scene.Send("OnSetup");
}

bool nScene2DScriptEventDispatcher::OnReset(nScene2DScriptUnit& scene)
{
    return scene.Send("OnReset");
}

bool nScene2DScriptEventDispatcher::OnUpdate(nScene2DScriptUnit& scene)
{
    return scene.Send(scene.methods.on_update);
}

bool nScene2DScriptEventDispatcher::OnDelete(nScene2DScriptUnit& scene)
{
    return scene.Send("OnDelete");
}
