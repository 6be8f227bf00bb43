/*
 * Has scripts delete, destroy, respawn or unload things from inside the very events the scene is
 * sending them, and checks that the scene stays consistent. Mayhem populates a scene, plays
 * through its events, performs one action the first time the chosen event is heard, and then
 * counts updates and deletions. MayhemTest crosses 18 events with 16 actions. The DeletionTest
 * cases pin down single rules instead: queuing, dangling references, respawning, and who owns a
 * scene or a callback.
 */
#include "script/binder/script_api.h"
#include "support/scene/motions.h"
#include "support/scene/scene_test.h"

#include <map>

namespace {

/// Those that start with "Scene" are the scene's own.
const char* const events[] = {
    "OnSetup",           "OnReset",        "OnUpdate",    "OnLogicUpdate", "OnCollision",       "OnCollisionEx",
    "OnTrigger",         "OnEnterTrigger", "OnItemEnter", "OnExitTrigger", "OnItemExit",        "OnPhysicStep",
    "OnPhysicSleepStep", "OnActivate",     "OnDelete",    "SceneOnUpdate", "SceneOnRenderDone", "SceneOnRenderUI",
};

/// A busy scene in which, during one event, a script does one drastic thing.
class Mayhem : public TestScene {
public:
    struct Action {
        const char* name;
        void (*run)(Mayhem&, nMItem& self);
    };

    // Both functions are bound before Populate hands out the scripts that call them. The event
    // name is kept as a view, so its text must outlive this object; the literals in the events
    // table do.
    Mayhem(std::string_view fatal_event, const Action& drastic) : event(fatal_event), action(drastic)
    {
        ScriptApi(master.GetVM()).Function("Hear", ".su", "", [this](const char* heard, nMItem* item) {
            Hear(heard, item);
        });
        // The actor takes the blame for what the scene's events do.
        ScriptApi(master.GetVM()).Function("HearScene", ".s", "", [this](const char* heard) {
            // The exchange comes last, so the single chance is used up only when the event matches
            // and the actor still exists. The flag is set before the action runs; otherwise
            // "nested update" would trigger itself again from the inner frame.
            if (heard == event && actor && !std::exchange(acted, true))
                action.run(*this, *actor);
        });
        Populate();
    }

    // The scene goes first, while the maps are still alive: OnDelete handlers reach Hear, which
    // writes to them. Left to the default order, the maps would be destroyed before the scene.
    ~Mayhem() { world.reset(); }

    // Gives the item a script with one reporting handler for each item event. OnCollisionEx is
    // included only when it is the event under test. The item is returned so that the call can be
    // nested in another.
    nMItem* Cast(nMItem* item)
    {
        std::string members;
        for (const std::string name : events)
            if (!name.starts_with("Scene") && (name != "OnCollisionEx" || event == name))
                members += "function " + name + "(item, ...) { Hear(\"" + name + "\", item) }\n";
        SetScript(item->script_unit, members);
        return item;
    }

    /// Brings about every kind of event, as long as there is a scene to do it in.
    void Play()
    {
        const std::function<void()> steps[] = {
            [&] { world->Setup(false, 0); },
            [&] { world->Reset(); },
            [&] { Frame(); },
            [&] { world->Render(SceneRenderFlagDefault); },
            [&] { world->RenderUI(SceneRenderFlagDefault); },
            [&] { Frame(); },
            [&] { PutCrowdToSleep(); },
            [&] { Frame(); },
            [&] { group ? group->Activate(false) : void(); },
            [&] { group ? group->Activate(true) : void(); },
            [&] { world->DeleteItem(actor); },
            [&] { Frame(); },
        };
        // The scene is checked before every step, not once, because "unload" moves it out of this
        // object in the middle of a step. The group steps test their weak reference for the same
        // kind of reason.
        for (const auto& step : steps)
            if (world)
                step();
    }

    void Frame()
    {
        nEngine::dt_clock = 1000;
        world->Evaluate();
    }

    // First makes sure the event really occurred, since a run in which nothing acted would prove
    // nothing. Then, in up to three frames, every item with an open script must get exactly one
    // OnUpdate, or none if there is no current camera. Finally each item that heard OnSetup must
    // have heard OnDelete exactly once, and the scripts must have raised no errors.
    void ExpectOrderlyAftermath()
    {
        EXPECT_TRUE(acted);
        for (int frame = 0; frame < 3 && world; ++frame) {
            updates.clear();
            Frame();
            std::map<std::uint32_t, int> expected;
            // Built after the frame, from the items that are still there, so an update sent to an
            // item that vanished during the frame shows up as a difference.
            for (const nMItem* item : world->GetItems())
                if (item->script_unit.IsOpen() && world->GetCurrentCamera())
                    expected[item->GetSerial()] = 1;
            EXPECT_EQ(updates, expected);
        }

        world.reset();
        // A serial that is listed twice, as after a second setup, still has to show one deletion.
        // One that is missing from the map reads as 0 and fails.
        for (const std::uint32_t serial : set_up)
            EXPECT_EQ(deletions[serial], 1);
        EXPECT_EQ(runner.GetErrors(), "");
    }

    std::unique_ptr<nScene> world = std::make_unique<nScene>(engine, master);
    // These weak references become null when their target is gone, so actions and steps can find
    // out what an earlier deletion has left.
    ntWeakRef<nMItem> actor;
    ntWeakRef<nMItem> next;
    ntWeakRef<nMItem> trigger;
    ntWeakRef<nGroup> group;

private:
    void Populate()
    {
        std::string members;
        // The scene's handlers have plain names such as OnUpdate but report as "SceneOnUpdate",
        // which keeps them apart from the items' events of the same name.
        for (const char* name : {"OnUpdate", "OnRenderDone", "OnRenderUI"})
            members += "function " + std::string(name) + "(scene) { HearScene(\"Scene" + name + "\") }\n";
        SetScript(world->script_unit, members);
        world->AddCamera("camera");
        // The actor and its neighbour are lights, so that "destroy lights" hits both of them.
        nMItem* const cast[] = {world->AddObject("first"), world->AddLight("actor"), world->AddLight("next"),
                                world->AddObject("last"), world->AddObject("far")};
        actor = cast[1];
        next = cast[2];
        group = world->AddGroup("all");
        for (int i = 0; nMItem * item : cast) {
            AddShape(*Cast(item));
            item->body.mode = TauItem::Mode::Rigid;
            // The first four land at x = 0, 0.3, 0.6 and 0.9, close enough to overlap, while "far"
            // stands alone at 50.
            item->GetBaseItem()->SetPosition({item == cast[4] ? 50 : 0.3f * static_cast<float>(i++), 0, 0});
            group->Add(item);
            // The repeated Add makes the group actions run after a duplicate request too.
            group->Add(item);
        }
        // Without a solver they stay inside each other, and collide in every frame.
        world->GetPhysicInterface().SetContactIteration(0);
        // The child gets no script, so it is not counted, but it makes the actor's removal deal
        // with an item linked to it.
        world->AddObject("child")->SetLink(actor->GetBaseItem());
        trigger = Cast(world->AddTrigger("trigger"));
        trigger->GetBaseItem()->SetScale({1000, 1000, 1000});
    }

    // "far" stays awake, so the next frame has both sleeping and moving bodies.
    void PutCrowdToSleep()
    {
        for (nMItem* item : world->GetItems())
            if (item->name != "far")
                world->GetPhysicInterface().Sleep(&item->body);
    }

    void Hear(std::string_view heard, nMItem* item)
    {
        // A handler that is given a missing or destroyed item fails here, and the message names
        // the event.
        ASSERT_TRUE(item && !item->IsDestroyed()) << heard;
        const std::uint32_t serial = item->GetSerial();
        if (heard == "OnSetup")
            set_up.push_back(serial);
        updates[serial] += heard == "OnUpdate";
        deletions[serial] += heard == "OnDelete";
        // The additions above create an entry for any event, even with a count of 0. Those are
        // dropped because the expected map holds only ones, and the two are compared whole.
        std::erase_if(updates, [](const auto& entry) { return entry.second == 0; });

        // The trigger hears of the others coming and going.
        const bool from_trigger = heard == "OnItemEnter" || heard == "OnItemExit";
        // For the trigger's two events, self is whichever item heard them, so "delete self" then
        // removes that item and not the actor.
        if (heard == event && (item == actor || from_trigger) && !std::exchange(acted, true))
            action.run(*this, *item);
    }

    std::string_view event;
    Action action;
    bool acted = false;
    std::vector<std::uint32_t> set_up;
    std::map<std::uint32_t, int> updates;
    std::map<std::uint32_t, int> deletions;
};

// Each action gets a fresh Mayhem. "nothing" is the baseline which shows that the event occurs and
// that the counts hold undisturbed. "spawn" calls SetupScript itself, so the newcomer enters the
// set-up list and owes a deletion too. "unload" leaves the world pointer null at once, which ends
// the remaining steps.
const Mayhem::Action actions[] = {
    {"nothing", [](Mayhem&, nMItem&) {}},
    {"delete self", [](Mayhem& m, nMItem& self) { m.world->DeleteItem(&self); }},
    {"delete next", [](Mayhem& m, nMItem&) { m.world->DeleteItem(m.next); }},
    {"delete partner", [](Mayhem& m, nMItem&) { m.world->DeleteItem(m.world->Object("first")); }},
    {"delete group", [](Mayhem& m, nMItem&) { m.world->DeleteGroupAndMembers(m.group); }},
    {"destroy self", [](Mayhem& m, nMItem& self) { m.world->DestroyItem(&self); }},
    {"destroy next", [](Mayhem& m, nMItem&) { m.world->DestroyItem(m.next); }},
    {"destroy trigger", [](Mayhem& m, nMItem&) { m.world->DestroyItem(m.trigger); }},
    {"destroy lights", [](Mayhem& m, nMItem&) { m.world->DestroyLights(); }},
    {"delete content", [](Mayhem& m, nMItem&) { m.world->Delete(true); }},
    {"spawn", [](Mayhem& m, nMItem&) { m.Cast(m.world->AddObject("spawn"))->SetupScript(); }},
    {"set up", [](Mayhem& m, nMItem&) { m.world->Setup(true, 1); }},
    {"reset", [](Mayhem& m, nMItem&) { m.world->Reset(); }},
    {"nested update", [](Mayhem& m, nMItem&) { m.Frame(); }},
    {"delete all and update",
     [](Mayhem& m, nMItem&) {
         m.world->DeleteGroupAndMembers(m.group);
         // This frame runs while the outer event is still on the stack, just after the actor and
         // its whole group were told to go.
         m.Frame();
     }},
    {"unload", [](Mayhem& m, nMItem&) { DeleteWhenIdle(std::move(m.world)); }},
};

class MayhemTest : public ConsoleTest, public testing::WithParamInterface<const char*> {};

TEST_P(MayhemTest, AnyActionLeavesTheSceneInOrder)
{
    for (const Mayhem::Action& action : actions) {
        SCOPED_TRACE(action.name);
        Mayhem mayhem(GetParam(), action);
        mayhem.Play();
        mayhem.ExpectOrderlyAftermath();
    }
}

// The event names double as test names; GoogleTest wants those unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Events, MayhemTest, testing::ValuesIn(events),
                         [](const auto& row) { return std::string(row.param); });

class DeletionTest : public SceneTest {
protected:
    /// Binds `Act(item)`.
    void SetAction(std::function<void(nMItem&)> wanted)
    {
        // The binding looks the action up at call time. Tests pass lambdas that capture their
        // locals by reference, so no script may call Act after the test body has returned.
        action = std::move(wanted);
        ScriptApi(master.GetVM()).Function("Act", ".u", "", [this](nMItem& item) { action(item); });
    }

    std::function<void(nMItem&)> action;
};

TEST_F(DeletionTest, QueuedItemLastsUntilAFrameWithoutTheHold)
{
    nMObject* item = scene.AddObject("item");
    SetScript(item->script_unit, R"(function OnUpdate(i) { Trace("update") }
                                    function OnLogicUpdate(i, dt) { Trace("logic") }
                                    function OnDelete(i) { Trace("delete " + Name(i)); ::kept <- i })");
    item->script_logic_fq = 10;
    Start();
    nScene other(engine, master);
    // A scene refuses an item that belongs to another one.
    EXPECT_FALSE(other.DeleteItem(item));

    scene.deletion_hold = true;
    EXPECT_TRUE(scene.DeleteItem(item));
    EXPECT_TRUE(scene.DeleteItem(item));
    Frames(1, 0.1f);
    // Queuing stops OnUpdate but not OnLogicUpdate. Activate(true) brings OnUpdate back, though
    // the item stays queued.
    EXPECT_EQ(TakeTrace(), "logic");
    item->Activate(true);
    Frames(1, 0.05f);
    EXPECT_EQ(TakeTrace(), "update logic");

    scene.deletion_hold = false;
    Frames();
    // Two requests lead to one OnDelete, which can still read the item's name. Afterwards the
    // reference kept by the script reads as null.
    EXPECT_EQ(TakeTrace(), "delete item");
    EXPECT_EQ(runner.Eval("Name(kept)"), "null");
    EXPECT_EQ(Names(scene.GetItems()), "camera");
}

TEST_F(DeletionTest, NothingNamesADestroyedItemThoughItsLastEventPutItBack)
{
    nMCamera* doomed = scene.AddCamera("doomed");
    nMCamera* heir = scene.AddCamera("heir");
    nMObject* child = scene.AddObject("child");
    nGroup* group = scene.AddGroup("group");
    child->SetLink(doomed);
    // The doomed camera owns this motion and the child only plays it, so the child's slot has to
    // be cleared as well.
    nMotion* motion = doomed->motions.Add(std::make_unique<nMotion>("walk"));
    AddLinearChannel(*motion, ChannelXPos, {{0, 0}, {9, 9}});
    child->slots[0].SetMotion(motion, 0, 1, 0);

    SetScript(doomed->script_unit, "function OnDelete(i) { Act(i) }");
    // By the time OnDelete runs, the link and the name lookup are already gone. The handler then
    // tries to restore every kind of reference, which therefore has to be removed after the event
    // too. The nested delete and destroy must not send OnDelete again: the trace holds a single
    // "unlinked".
    SetAction([&](nMItem& item) {
        trace.emplace_back(child->GetLink() || scene.Camera("doomed") ? "still there" : "unlinked");
        item.Activate(false);
        scene.DeleteItem(&item);
        scene.DestroyItem(&item);
        scene.SetCurrentCamera(doomed);
        group->Add(&item);
        group->Add(&item);
        group->Add(child);
        group->SetRootItem(&item);
    });
    Start();
    renderer.view_item = doomed;

    const nEventScope memory_is_kept;
    scene.DestroyItem(doomed);
    EXPECT_EQ(TakeTrace(), "unlinked");
    EXPECT_EQ(scene.GetCurrentCamera(), heir);
    EXPECT_FALSE(renderer.view_item);
    EXPECT_FALSE(child->GetLink());
    EXPECT_FALSE(child->slots[0].motion);
    EXPECT_FALSE(group->GetRootItem());
    EXPECT_EQ(Names(group->GetItems()), "child");
    Frames();
    EXPECT_EQ(TakeTrace(), "");
    EXPECT_EQ(Names(scene.GetActiveItems()), "heir child");
}

TEST_F(DeletionTest, EmptyingEndsEvenIfEveryItemRespawns)
{
    const auto spawn = [&] {
        nMObject* item = scene.AddObject("phoenix");
        SetScript(item->script_unit, R"(function OnDelete(i) { Trace("item"); Act(i) })");
        item->SetupScript();
    };
    // Each death empties the scene again from within and leaves a new group and a new phoenix, so
    // the outer Delete has to come to an end despite a steady supply of items.
    SetAction([&](nMItem&) {
        scene.Delete();
        scene.AddGroup("ashes");
        spawn();
    });
    SetScript(scene.script_unit, R"(function OnDelete(s) { Trace("scene") })");
    spawn();
    Start();
    scene.fog_far = 10;
    scene.ambient_intensity = 3;

    scene.Delete(true);
    // Only the start is compared: the scene's own event, the first phoenix and at least one
    // successor. How many rounds follow is left open.
    EXPECT_TRUE(TakeTrace().starts_with("scene item item"));
    EXPECT_TRUE(scene.GetItems().IsEmpty());
    EXPECT_FALSE(scene.Group("ashes"));
    EXPECT_FALSE(scene.GetCurrentCamera());
    // Emptying resets the fog distance and the item numbering but keeps the ambient intensity.
    EXPECT_EQ(scene.fog_far, 0);
    EXPECT_EQ(scene.ambient_intensity, 3);
    EXPECT_EQ(scene.AddObject("new")->uid, 0);

    // The scene's script outlived Delete(true), so it hears OnDelete once more; passing false
    // closes it.
    scene.Delete(false);
    EXPECT_EQ(TakeTrace(), "scene");
    EXPECT_FALSE(scene.script_unit.IsOpen());
}

TEST_F(DeletionTest, AnItemThatSpawnsItsSuccessorDoesSoOnceAFrame)
{
    Start();
    const auto spawn = [&] {
        nMObject* item = scene.AddObject("spark");
        SetScript(item->script_unit, R"(function OnUpdate(i) { Trace("spark"); Act(i) })");
        item->SetupScript();
    };
    SetAction([&](nMItem& item) {
        scene.DeleteItem(&item);
        // The successor must wait for the next frame, so two frames give two sparks. If it were
        // updated in the same frame, this limit would stop the chain at ten and the test would
        // fail instead of hanging.
        if (trace.size() < 10)
            spawn();
    });
    spawn();
    Frames(2);
    EXPECT_EQ(TakeTrace(), "spark spark");
}

TEST_F(DeletionTest, ASceneThatAScriptOwnsMayBeReleasedFromItsOwnEventOrByTheMastersEnd)
{
    ntWeakRef<nScene> made;
    ScriptApi(master.GetVM()).Function("NewScene", ".", "", [this, &made] {
        auto owned = std::make_unique<nScene>(engine, master);
        // Only a weak reference stays here, since returning the pointer hands the scene to the
        // script.
        made = owned.get();
        SetScript(owned->AddCamera("eye")->script_unit, R"(function OnUpdate(i) { ::owned = null; Trace(Name(i)) }
                                                           function OnDelete(i) { Trace("gone") })");
        owned->Setup(false, 0);
        return owned;
    });
    runner.Run("::owned <- NewScene()");
    // The handler drops the last owner in the middle of this call, yet can still name its item
    // afterwards. The scene goes once the event is over, hence "eye" before "gone".
    made->Evaluate();
    EXPECT_FALSE(made);
    EXPECT_EQ(TakeTrace(), "eye gone");

    runner.Run("::owned <- NewScene()");
    // Closing the master also destroys the scene, but without an OnDelete reaching the script.
    master.Close();
    EXPECT_FALSE(made);
    EXPECT_EQ(TakeTrace(), "");
}

TEST_F(DeletionTest, ASceneUninstallsOnlyItsOwnPropertyCallback)
{
    {
        nScene earlier(engine, master);
        earlier.RegisterAsPropertyCallback(renderer);
        scene.RegisterAsPropertyCallback(renderer);
    }
    // The earlier scene is gone by now, but its callback had already been replaced, so its end
    // must leave the newer registration alone.
    EXPECT_EQ(renderer.property_user_data, &scene);
    // The temporary scene dies at the end of this statement and takes its own callback along; the
    // one it replaced is not restored.
    nScene(engine, master).RegisterAsPropertyCallback(renderer);
    EXPECT_FALSE(renderer.property_callback);
}

} // namespace
