/*
 * Runs frames of a small scene and checks, largely through text that script handlers trace, what
 * the items did and in which order. Each test first places items, shapes and scripts, then calls
 * Start, and only then runs Frames. TakeTrace hands over the events noted so far, so each
 * expectation covers just the steps since the last take. Where the trace can't show a result, the
 * tests read positions, velocities and lists straight from the items and the scene.
 */
#include "script/binder/script_api.h"
#include "support/engine/meshes.h"
#include "support/foundation/math_checks.h"
#include "support/scene/motions.h"
#include "support/scene/scene_test.h"

namespace {

class FrameTest : public SceneTest {
protected:
    /// Has the unit trace "NAME.EVENT" for each of the events.
    void TraceEvents(nScriptUnit& unit, const std::string& name, std::initializer_list<std::string> events)
    {
        // The handlers are variadic because events differ in the number of arguments they pass.
        std::string members;
        for (const std::string& event : events)
            members += "function On" + event + "(...) { Trace(\"" + name + "." + event + "\") }\n";
        SetScript(unit, members);
    }

    nMObject* AddObjectAt(const char* name, const nVector& position)
    {
        nMObject* object = scene.AddObject(name);
        object->SetPosition(position);
        return object;
    }
};

TEST_F(FrameTest, EventsComeInTheirOrder)
{
    nMObject* ball = AddObjectAt("ball", {0, 0.3f, 0});
    AddShape(*ball);
    ball->body.mode = TauItem::Mode::Rigid;
    // At 100 updates per second, the single frame of 0.01 s below has room for exactly one
    // LogicUpdate.
    ball->script_logic_fq = 100;
    AddShape(*AddObjectAt("post", {0, -1.5f, 0}));
    TraceEvents(ball->script_unit, "ball",
                {"Setup", "Reset", "PhysicStep", "Collision", "Trigger", "EnterTrigger", "Update", "LogicUpdate"});
    TraceEvents(scene.AddTrigger("zone")->script_unit, "zone", {"Setup", "Reset", "ItemEnter", "Update"});
    TraceEvents(scene.script_unit, "scene", {"Setup", "Reset", "Update"});

    Start();
    scene.Setup(false, 0);
    // Items come in creation order with the scene after them, and every Setup precedes the first
    // Reset.
    EXPECT_EQ(TakeTrace(), "ball.Setup zone.Setup scene.Setup ball.Reset zone.Reset scene.Reset");
    Frames(1, 0.01f);
    EXPECT_EQ(TakeTrace(), "scene.Update ball.PhysicStep ball.Collision ball.Trigger ball.EnterTrigger zone.ItemEnter "
                           "ball.Update zone.Update ball.LogicUpdate");
    scene.Evaluate(SceneEvaluateFlagTrigger);
    // The ball is still inside the zone, so Trigger repeats, while the enter events belong to the
    // first contact alone.
    EXPECT_EQ(TakeTrace(), "ball.Trigger");

    scene.DeleteItem(scene.Camera("camera"));
    Frames();
    // A scene that has lost its camera raises none of its events, not even Update.
    EXPECT_EQ(TakeTrace(), "");
    EXPECT_FALSE(scene.Camera("camera"));
}

TEST_F(FrameTest, ABodyFallsAndResetBringsItBack)
{
    nMObject* ball = AddObjectAt("ball", {1, 100, 0});
    AddShape(*ball);
    ball->body.mode = TauItem::Mode::Rigid;
    ball->body.linear_damping = 1;
    // This is the place that Reset restores, so it must be recorded before the body starts to
    // fall.
    scene.RecordLocation();
    Start();
    Frames(50);
    // The drop is that of free fall over one second, 9.8 / 2 = 4.9, so a linear_damping of 1 takes
    // no noticeable speed away.
    EXPECT_NEAR(ball->GetMatrix().GetTranslation().y, 100 - 9.8 / 2, 0.15);

    scene.ended = true;
    scene.Reset();
    EXPECT_TRUE(Near(ball->GetMatrix().GetTranslation(), {1, 100, 0}));
    EXPECT_EQ(ball->body.linear_velocity.y, 0);
    EXPECT_FALSE(scene.ended);
}

TEST_F(FrameTest, LogicRunsAtItsOwnRateAndThePoseTrailsByOnePeriod)
{
    nMObject* item = scene.AddObject("item");
    ScriptApi(master.GetVM()).Function("Place", ".f", "", [item](float x) { item->SetPosition({x, 0, 0}); });
    SetScript(item->script_unit, R"(x = 0.0
        function OnLogicUpdate(i, dt) { Trace("" + dt); Place(x += 1.0) })");
    item->script_logic_fq = 25;
    Start();
    // The phase is how far logic time runs ahead of frame time. It is zeroed so that the number of
    // updates below is exact.
    item->logic_phase = 0;
    Frames(1, 0.1f);
    // With a period of 0.04 s, a frame of 0.1 s needs three updates. They cover 0.12 s and leave a
    // phase of 0.02.
    EXPECT_EQ(TakeTrace(), "0.04 0.04 0.04");
    EXPECT_NEAR(item->logic_phase, 0.02, 1e-6);
    // The updates placed the item at 1, 2 and 3. Half a period is still ahead, so the pose shown
    // lies halfway between the last two: 2.5.
    EXPECT_NEAR(item->GetPosition().x, 2.5, 1e-4);
    Frames(1, 5);
    // Five seconds would take about 125 updates, but one long frame catches up on only a few of
    // them.
    EXPECT_EQ(TakeTrace(), "0.04 0.04 0.04 0.04 0.04");

    // Zero and negative rates act as 0.1 updates per second: 100 frames of 0.2 s make 20 s, hence
    // two updates of 10 s. The unit scale shows that the blended pose stays finite.
    for (const float frequency : {0.0f, -999.0f}) {
        item->script_logic_fq = frequency;
        scene.Reset();
        Frames(100, 0.2f);
        EXPECT_EQ(TakeTrace(), "10 10");
        EXPECT_EQ(runner.GetErrors(), "");
        EXPECT_TRUE(Near(item->GetScale(), {1, 1, 1}));
    }
    item->script_logic_fq = 1e30f;
    item->logic_phase = 0;
    Frames(1, 0.01f);
    // About 100 updates in 0.01 s means that a huge rate is capped near 10,000 per second.
    EXPECT_NEAR(static_cast<double>(trace.size()), 100, 1);
}

TEST_F(FrameTest, ActivationChangesTheFlagAtOnceAndTheListInTheNextFrame)
{
    nMObject* parent = scene.AddObject("parent");
    nMObject* grandchild = scene.AddObject("grandchild");
    nTrigger* child = scene.AddTrigger("child");
    grandchild->SetLink(child);
    child->SetLink(parent);
    AddShape(*parent);
    ScriptApi(master.GetVM()).Function("IsActive", ".u", "", &nMItem::isActive);
    // The handler reads the flag and prints the requested state beside it, which tells whether the
    // event runs before or after the change.
    for (nMItem* item : scene.GetItems())
        SetScript(item->script_unit, R"(function OnActivate(i, on) { Trace(Name(i) + ":" + IsActive(i) + ">" + on) })");
    Start();

    parent->Activate(true);
    parent->Activate(false, true);
    // The first call asks for the state the parent already has and raises nothing. The second goes
    // down the links, yet reports in creation order, and each handler still sees the old flag.
    EXPECT_EQ(TakeTrace(), "parent:true>false grandchild:true>false child:true>false");
    EXPECT_EQ(scene.GetActiveItems().GetCount(), 4);
    child->Activate(true);
    Frames();
    // The child was switched off and on again within one frame and stays ahead of the camera. The
    // parent, once it has left the list, comes back at its end.
    EXPECT_EQ(Names(scene.GetActiveItems()), "child camera");
    // Only the parent has a shape, so its deactivation empties the collision world.
    EXPECT_TRUE(scene.GetCollisionWorld().GetItems().IsEmpty());

    parent->Activate(true);
    Frames();
    EXPECT_EQ(Names(scene.GetActiveItems()), "child camera parent");
    EXPECT_EQ(scene.GetCollisionWorld().GetItems().GetCount(), 1);
}

TEST_F(FrameTest, TriggersReportComingAndGoing)
{
    nTrigger* zone = scene.AddTrigger("zone");
    // Scaled by 4, the zone reaches from -2 to 2 on each axis.
    zone->SetScale({4, 4, 4});
    nMObject* walker = AddObjectAt("walker", {2, 0, 0});
    TraceEvents(zone->script_unit, "zone", {"ItemEnter", "ItemExit"});
    TraceEvents(walker->script_unit, "walker", {"Trigger", "EnterTrigger", "ExitTrigger", "Delete"});
    // This object stays at the default place, inside the zone, but has no OnTrigger. Its
    // OnEnterTrigger is therefore not called.
    TraceEvents(scene.AddObject("deaf")->script_unit, "deaf", {"EnterTrigger"});
    Start();
    const auto step_to = [&](float x) {
        walker->SetPosition({x, 0, 0});
        Frames();
        return TakeTrace();
    };

    // A position exactly on the border counts as outside.
    EXPECT_EQ(step_to(2), "");
    EXPECT_EQ(step_to(1.9f), "walker.Trigger walker.EnterTrigger zone.ItemEnter");
    EXPECT_EQ(step_to(-1.9f), "walker.Trigger");
    zone->Activate(false);
    // A sleeping zone doesn't notice the walker leaving. The pair is remembered, and the exit
    // follows once the zone is active again.
    EXPECT_EQ(step_to(9), "");
    zone->Activate(true);
    EXPECT_EQ(step_to(9), "walker.ExitTrigger zone.ItemExit");
    step_to(0);
    // The walker must outlive this call, since step_to still moves it. The next frame reports the
    // exit before it raises Delete.
    scene.DeleteItem(walker);
    EXPECT_EQ(step_to(0), "walker.ExitTrigger zone.ItemExit walker.Delete");
}

TEST_F(FrameTest, CollisionEventsCarryTheOtherItemAndTheContacts)
{
    nMObject* older = AddObjectAt("older", {5, 0, 0});
    nMObject* newer = AddObjectAt("newer", {0, 0, 0});
    nMObject* plain = AddObjectAt("plain", {-1.5f, 0, 0});
    for (nMObject* item : {older, newer}) {
        AddShape(*item);
        // An item with both handlers gets only OnCollisionEx, so "wrong" must not appear. Contacts
        // with the plain item are filtered out because it touches the newer one from the start.
        SetScript(item->script_unit, R"(function OnCollision(i, other) { Trace("wrong") }
            function OnCollisionEx(i, other, c, lower) {
                if (Name(other) != "plain")
                    Trace(Name(i) + ">" + Name(other) + ":" + lower + ":" + c.count + c.p.len() + ":" + c.n[0].x)
            })");
    }
    AddShape(*plain);
    SetScript(plain->script_unit, R"(function OnCollision(i, other) { Trace("plain>" + Name(other)) })");
    Start();
    Frames(3);
    trace.clear();

    older->SetPosition({1.5f, 0, 0});
    Frames(2);
    // "11" is two numbers side by side: one contact, and a point array of length one. Both sides
    // get the same normal, not a mirrored one; only the lower flag tells them apart.
    EXPECT_EQ(TakeTrace(), "older>newer:true:11:-1 newer>older:false:11:-1");
    plain->SetPosition({-1.4f, 0, 0});
    Frames(2);
    EXPECT_EQ(TakeTrace(), "plain>newer");
}

TEST_F(FrameTest, EveryPairingOfShapesIsPushedApartByShareOfMass)
{
    using enum GColShape::Type;
    // Each shape reaches 1 above and below its centre. The mesh is shifted sideways but still lies
    // under the origin.
    const auto add = [&](GColShape::Type type, float y, float mass) {
        nMObject* item = AddObjectAt("item", {0, y, 0});
        item->item_flags.Add(nMItem::ItemFlagSolveOverlap);
        GColShape& shape = AddShape(*item, type, mass);
        if (type == Mesh)
            shape.AsMesh(MakeGeometry(engine, BoxMesh({8, 2, 8}).Moved({1, 0, 2})));
        return item;
    };

    for (const auto& [upper_type, lower_type] : {std::pair(Sphere, Sphere),
                                                 {Sphere, Cuboid},
                                                 {Cuboid, Sphere},
                                                 {Cuboid, Cuboid},
                                                 {Sphere, Mesh},
                                                 {Cuboid, Mesh}}) {
        // Creating the two in either order makes the solver meet the pair both ways round.
        for (const bool upper_first : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(upper_type) << " on " << int(lower_type) << ", " << upper_first);
            scene.Delete();
            nMObject* lower = upper_first ? nullptr : add(lower_type, 0, 3);
            nMObject* upper = add(upper_type, 2.5f, 1);
            lower = lower ? lower : add(lower_type, 0, 3);
            Start();
            Frames();

            upper->SetPosition({0, 1.6f, 0});
            Frames();
            // Centres 1.6 apart overlap by 0.4. Each item moves by its own share of the total
            // mass: 0.4 * 1/4 = 0.1 up for the upper, 0.4 * 3/4 = 0.3 down for the lower.
            EXPECT_TRUE(Near(upper->GetPosition(), {0, 1.7f, 0}, 1e-3f));
            EXPECT_TRUE(Near(lower->GetPosition(), {0, -0.3f, 0}, 1e-3f));

            // A ghost pushes nothing away, so even an overlap of about 1 leaves the upper item in
            // place.
            lower->item_flags.Add(nMItem::ItemFlagGhost);
            upper->SetPosition({0, 1, 0});
            Frames();
            EXPECT_EQ(upper->GetPosition().y, 1);
        }
    }
}

TEST_F(FrameTest, CommandsArriveWhateverTheFrameTimes)
{
    nMObject* item = AddObjectAt("item", {1, 1, 1});
    nMObject* still = scene.AddObject("still");
    Start();
    // Commands joined by a plus sign run together, and a semicolon waits for them to finish. One
    // after the other, the first four would need 2 s, more than the test runs.
    scene.GetCommandManager().LoadACECommandList(
        "toposition 0.5, 2, 4, 6 + toscale 0.5, 2, 2, 2 + torotation 0.5, 0, 90, 0 + toalpha 0.5, 0.25;"
        "offsetposition 0.3, 3, 0, 0;",
        item);
    scene.GetCommandManager().LoadACECommandList("tooffset 0.5, 0, 7, 0;", still);
    Frames(1, 0.125f);
    // A quarter of the 0.5 s has passed, so each axis is a quarter of the way; y goes from 1 to 1
    // + 3/4. The velocity is that step divided by the frame time, 0.75 / 0.125 = 6.
    EXPECT_TRUE(Near(item->GetPosition(), {1.25f, 1.75f, 2.25f}));
    EXPECT_TRUE(Near(item->body.linear_velocity, {2, 6, 10}, 1e-3f));
    // Steps of 0.07 s don't divide the durations evenly, yet the end values must be exact: x is 2
    // from the first command plus 3 from the offset.
    Frames(20, 0.07f);

    EXPECT_TRUE(Near(item->GetPosition(), {5, 4, 6}));
    EXPECT_TRUE(Near(item->GetScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(item->GetRotation(), {0, nMath::pi / 2, 0}));
    EXPECT_FLOAT_EQ(item->alpha, 0.25f);
    EXPECT_TRUE(Near(still->GetStoredPosition(), {0, 7, 0}));
}

TEST_F(FrameTest, MotionsDriveWhatEachKindBindsAndUseTheWholeFrameTime)
{
    nMotion motion("all");
    // Each channel's value is its id times the time, so at one second it equals the id and a
    // mixed-up binding shows.
    for (const nChannelType id : {ChannelYPos, ChannelZRot, ChannelXScl, ChannelZoomFactor, ChannelGDif, ChannelRange})
        AddLinearChannel(motion, id, {{0, 0}, {10, 10.0f * static_cast<float>(id)}});
    nMCamera* camera = scene.AddCamera("camera");
    nMLight* light = scene.AddLight("light");
    nTrigger* trigger = scene.AddTrigger("trigger");
    Start();
    for (nMItem* item : scene.GetItems())
        item->slots[0].SetMotion(&motion, 0, 1, 0);
    // The first frame evaluates time 0 and then advances by a full second, which the second frame
    // shows. Motions don't share the cut that long frames get for logic updates.
    Frames(2, 1);

    EXPECT_FLOAT_EQ(camera->zoom, ChannelZoomFactor);
    EXPECT_FLOAT_EQ(light->diffuse_color.g, ChannelGDif);
    EXPECT_FLOAT_EQ(light->range, ChannelRange);
    EXPECT_FLOAT_EQ(trigger->GetStoredPosition().y, ChannelYPos);
    EXPECT_FLOAT_EQ(trigger->GetRotation().z, ChannelZRot);
    EXPECT_FLOAT_EQ(trigger->GetScale().x, ChannelXScl);
    EXPECT_EQ(renderer.Count("UpdateLight"), 2);
}

TEST_F(FrameTest, ABillboardTurnsWithTheCameraAndKeepsItsPlaceScaleAndRoll)
{
    scene.AddCamera("camera")->SetRotation({0, 1, 0});
    nMObject* sign = AddObjectAt("sign", {1, 2, 3});
    sign->SetScale({2, 3, 4});
    sign->SetRotation({0.7f, 0, 0.5f});
    sign->item_flags.Add(nMItem::ItemFlagBillboard);
    Start();
    Frames(3);
    // The yaw comes from the camera and the roll of 0.5 from the sign; its own pitch of 0.7 is
    // dropped.
    const nMatrix3 axes = nMatrix3::RotationMatrixYAxis(1) * nMatrix3::RotationMatrixZAxis(0.5f);
    EXPECT_TRUE(Near(sign->GetMatrix(), nMatrix4::TransformationMatrix({1, 2, 3}, axes, {2, 3, 4})));
}

} // namespace
