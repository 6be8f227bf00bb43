#pragma once

// The script units of items, scenes and 2D scenes, and the events that each receives.
//
// A unit looks its frequent events up once, when it opens: a method that a script assigns later is not seen for those.
// Each dispatcher operation tells whether the event was sent and ran to its end. To send events elsewhere, point the
// `g_default_...` variable at another dispatcher before the units are built.

#include "script/unit/script_unit.h"

class nManagerScriptUnit;
class nSceneScriptUnit;
class nScene2DScriptUnit;

/// A trigger is an item too.
class nItemScriptEventDispatcher {
public:
    virtual ~nItemScriptEventDispatcher() = default;

    virtual bool OnSetup(nManagerScriptUnit& item);
    virtual bool OnReset(nManagerScriptUnit& item);
    virtual bool OnActivate(nManagerScriptUnit& item, bool active);
    virtual bool OnPhysicStep(nManagerScriptUnit& item, bool solved);
    virtual bool OnPhysicSleepStep(nManagerScriptUnit& item);
    virtual bool OnItemEnter(nManagerScriptUnit& trigger, nManagerScriptUnit& item);
    virtual bool OnItemExit(nManagerScriptUnit& trigger, nManagerScriptUnit& item);
    virtual bool OnEnterTrigger(nManagerScriptUnit& item, nManagerScriptUnit& trigger);
    virtual bool OnTrigger(nManagerScriptUnit& item, nManagerScriptUnit& trigger);
    virtual bool OnExitTrigger(nManagerScriptUnit& item, nManagerScriptUnit& trigger);
    virtual bool OnUpdate(nManagerScriptUnit& item);
    /// `period` is in seconds.
    virtual bool OnLogicUpdate(nManagerScriptUnit& item, float period);
    virtual bool OnDelete(nManagerScriptUnit& item);
};

class nSceneScriptEventDispatcher {
public:
    virtual ~nSceneScriptEventDispatcher() = default;

    virtual bool OnSetup(nSceneScriptUnit& scene);
    virtual bool OnReset(nSceneScriptUnit& scene);
    virtual bool OnRenderDone(nSceneScriptUnit& scene);
    virtual bool OnRenderUI(nSceneScriptUnit& scene);
    virtual bool OnUpdate(nSceneScriptUnit& scene);
    virtual bool OnDelete(nSceneScriptUnit& scene);
};

class nScene2DScriptEventDispatcher {
public:
    virtual ~nScene2DScriptEventDispatcher() = default;

    virtual bool OnSetup(nScene2DScriptUnit& scene);
    virtual bool OnReset(nScene2DScriptUnit& scene);
    virtual bool OnUpdate(nScene2DScriptUnit& scene);
    virtual bool OnDelete(nScene2DScriptUnit& scene);
};

inline nItemScriptEventDispatcher g_engine_item_script_event_dispatcher;
inline nSceneScriptEventDispatcher g_engine_scene_script_event_dispatcher;
inline nScene2DScriptEventDispatcher g_engine_scene2d_script_event_dispatcher;

inline auto* g_default_item_script_event_dispatcher = &g_engine_item_script_event_dispatcher;
inline auto* g_default_scene_script_event_dispatcher = &g_engine_scene_script_event_dispatcher;
inline auto* g_default_scene2d_script_event_dispatcher = &g_engine_scene2d_script_event_dispatcher;

/// The unit of a managed item. The scene sends the two collision events itself, through `Send`.
class nManagerScriptUnit : public nScriptUnit {
public:
    using nScriptUnit::nScriptUnit;

    bool OpenScriptUnit() override;
    void CloseScriptUnit() override;

    /// Each is null when the class has no such method.
    struct Methods {
        SquirrelObject on_logic_update;
        SquirrelObject on_update;
        SquirrelObject on_trigger;
        SquirrelObject on_activate;
        SquirrelObject on_physic_step;
        SquirrelObject on_physic_sleep_step;
        SquirrelObject on_collision;
        SquirrelObject on_collision_ex;
    } methods;

    nItemScriptEventDispatcher* const dispatcher = g_default_item_script_event_dispatcher;
};

class nSceneScriptUnit : public nScriptUnit {
public:
    using nScriptUnit::nScriptUnit;

    bool OpenScriptUnit() override;
    void CloseScriptUnit() override;

    struct Methods {
        SquirrelObject on_render_done;
        SquirrelObject on_render_ui;
        SquirrelObject on_update;
    } methods;

    nSceneScriptEventDispatcher* const dispatcher = g_default_scene_script_event_dispatcher;
};

class nScene2DScriptUnit : public nScriptUnit {
public:
    using nScriptUnit::nScriptUnit;

    bool OpenScriptUnit() override;
    void CloseScriptUnit() override;

    struct Methods {
        SquirrelObject on_update;
    } methods;

    nScene2DScriptEventDispatcher* const dispatcher = g_default_scene2d_script_event_dispatcher;
};
