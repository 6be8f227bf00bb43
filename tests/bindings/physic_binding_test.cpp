/*
 * Checks the physics natives on a ball, on floors made from a grid mesh and on constraints, then
 * calls the natives of eight areas with extreme numbers. The fixture sets up the ball before each
 * test, and a test adds its own shapes, gravity or damping. Pairs in one Expect share the
 * simulation, so velocities, masks and constraints carry over from one to the next. The last test
 * builds its calls from the script API's own description, so a native added to one of those areas
 * is covered without a new line here.
 */
#include "support/bindings/item_api_test.h"
#include "support/engine/meshes.h"

#include <limits>
#include <map>
#include <set>

namespace {

/// "ball" is a rigid sphere of radius 1 and mass 2 at the origin, without gravity or damping.
class PhysicApi : public ItemApiTest {
protected:
    // The shape comes first because the inertia tensor is computed from it, and ItemSetup and
    // ItemReset come after the settings they put to use. A damping of 1.0 keeps the whole
    // velocity. NewFloor sets no physic mode on its item.
    PhysicApi()
    {
        AddShape(ball, GColShape::Type::Sphere, 2);
        SetGlobal(master, "grid", MakeGeometry(engine, GridMesh(4, 5)));
        runner.Run(R"(
            ItemSetPhysicMode(ball, PhysicModeRigidBody); ItemUpdateInertiaTensorFromCollision(ball)
            ItemSetGravityScale(ball, 0.0); ItemSetLinearDamping(ball, 1.0); ItemSetAngularDamping(ball, 1.0)
            ItemSetup(ball); ItemReset(ball)
            function NewFloor(y) {
                local item = NewItem("floor")
                ShapeSetMesh(ItemAddCollisionShape(item), grid)
                ItemSetPosition(item, Vector(0.3, y, 0.4)); ItemSetup(item); ItemReset(item)
                return item
            })");
    }

    // Being a member, this is initialised before the constructor body runs, so the body can
    // already give it a shape. The script sees the same item as the global "ball".
    nMObject& ball = AddItem("ball");
};

// The impulse acts as a change of velocity: (3, 0, 4) gives that same velocity although the mass
// is 2. Setting a velocity does not wake a sleeping body. Its velocity reads as zero, while the
// speed shows the stored value, √(36 + 64) = 10. An item without a physic mode reports itself as
// sleeping.
TEST_F(PhysicApi, ASleepingBodyShowsOnlyItsSpeed)
{
    Expect({
        {R"(ItemApplyLinearImpulse(ball, Vector(3, 0, 4)); Frames(2)
            return [ItemGetLinearVelocity(ball), ItemGetPreviousLinearVelocity(ball), ItemGetLinearAcceleration(ball)])",
         "[(3, 0, 4, 1), (3, 0, 4, 1), (0, 0, 0, 1)]"},
        {R"(ItemSleep(ball); ItemSetLinearVelocity(ball, Vector(0, 6, 8))
            return [ItemIsSleeping(ball), ItemGetLinearVelocity(ball), ItemGetSpeed(ball)])",
         "[true, (0, 0, 0, 1), 10]"},
        {R"(ItemWake(ball); return [ItemIsSleeping(ball), ItemIsSleeping(NewItem("no mode"))])", "[false, true]"},
    });
}

// The three frames show that the new placement survives the simulation and also reaches the item's
// world position.
TEST_F(PhysicApi, ABodyStaysWhereItIsPut)
{
    Expect({
        {R"(ItemSetPhysicPosition(ball, Flat(5, 6, 7)); Frames(3)
            return [ItemGetPhysicPosition(ball), ItemGetCenterOfMass(ball), Round(ItemGetWorldPosition(ball))])",
         "[(5, 6, 7, 1), (5, 6, 7, 1), (5, 6, 7, 1)]"},
        {"ItemSetPhysicRotation(ball, Vector(0, 0.5, 0)); Frames(3); return Round(ItemGetPhysicRotation(ball))",
         "(0, 0.5, 0, 1)"},
    });
}

// The ball is turned a quarter about X, so its own Y axis points along the world's Z. Torque about
// Y therefore spins it about Z, while the force along Y still moves it along the world's Y. The
// point velocity is the cross product (0, 0, 2) × (1, 0, 0) = (0, 2, 0). The spin is normalised
// because its size depends on the inertia.
TEST_F(PhysicApi, TorqueIsInTheBodysFrameAndForcesInTheWorlds)
{
    runner.Run("ItemPhysicResetTransformation(ball, Vector(), Vector(PI / 2, 0, 0))");
    Expect({
        {"ItemApplyTorque(ball, Vector(0, 9, 0)); Frames(1); return Round(ItemGetAngularVelocity(ball).Normalize())",
         "(0, 0, 1, 1)"},
        {"ItemSetAngularVelocity(ball, Vector(0, 0, 2)); return Round(ItemWorldPointVelocity(ball, Vector(1, 0, 0)))",
         "(0, 2, 0, 1)"},
        // 150 N on 2 kg, for one step of 1/75 s.
        {"ItemApplyForce(ball, Vector(), Vector(0, 150, 0)); Frames(1); return Round(ItemGetLinearVelocity(ball))",
         "(0, 1, 0, 1)"},
    });
}

// A ball of radius 1 on the floor at y = -2 rests with its centre at -1, which IsCaught accepts
// within 0.1. Each call puts the ball back at the origin first, so the pairs differ only in the
// switch or mask they change. The fourth pair leaves the floor on bit 31 alone, and the fifth
// succeeds because the ball's mask now includes that bit.
TEST_F(PhysicApi, AMeshShapeStopsABodyUntilItIsMaskedOrSwitchedOff)
{
    runner.Run(R"(
        ground <- NewFloor(-2); ItemSetGravityScale(ball, 1.0)
        function IsCaught() {
            ItemPhysicResetTransformation(ball, Vector(), Vector()); Frames(50)
            return fabs(ItemGetPhysicPosition(ball).y + 1) < 0.1
        })");
    Expect({
        {"IsCaught()", "true"},
        {"ItemCollisionActivate(ground, false); return IsCaught()", "false"},
        {"ItemCollisionActivate(ground, true); return IsCaught()", "true"},
        {"ItemSetSelfMask(ground, 0x80000000); return IsCaught()", "false"},
        {"ItemSetCollisionMask(ball, 0xFFFFFFFF); return IsCaught()", "true"},
    });
}

TEST_F(PhysicApi, AnItemHasCollidedWhileItOverlapsAnother)
{
    AddShape(AddItem("a"));
    AddShape(AddItem("b"));
    // Place runs a frame so that the overlap is worked out again after the move. At y = 9 both
    // items are clear of the ball at the origin. Going from 1.5 to 3 shows that the answer does
    // not stick after contact ends.
    runner.Run(R"(
        function Place(item, x) { ItemSetPosition(item, Vector(x, 9, 0)); Frames(1) }
        ItemSetup(a); ItemSetup(b); Place(a, 0))");
    Expect({{"return [5, 1.5, 3].map(function(x) { Place(b, x); return ItemCollided(b) })", "[false, true, false]"}});
}

// An item's mass is the sum of its shapes, here 2 + 3 = 5.
TEST_F(PhysicApi, ShapesBelongToTheirItem)
{
    Expect({
        {R"(s <- ItemAddCollisionShape(ball); ShapeSetMass(s, 3.0)
            return [ItemGetMass(ball), ItemGetName(ShapeGetItem(s)), ObjectIsSame(s, ItemGetShapeFromIndex(ball, 1))])",
         "[5, ball, true]"},
        {"[ShapeSetMesh(s, NullGeometry), ShapeGetMass(ItemGetShapeFromIndex(ball, -1))]", "[false, -1]"},
    });
    // The script passes dynamic friction before static. Both numbers are exact in binary, so they
    // can be compared for equality.
    runner.Run("ShapeSetFriction(ItemGetShapeFromIndex(ball, 0), 0.25, 0.625)");
    const GColShape* shape = *ball.collision.GetShapes().begin();
    EXPECT_EQ(shape->dynamic_friction, 0.25f);
    EXPECT_EQ(shape->static_friction, 0.625f);

    // This ends the shape's script handle along with the item, and the fixture's `ball` reference
    // must not be used from here on.
    scene.DestroyItem(&ball);
    EXPECT_EQ(runner.Eval("ObjectIsValid(s)"), "false");
}

// With no_item as the first body, the anchor is a point in the world. While disabled, the
// constraint leaves the ball at the origin. Damping of 0.9 lets the ball settle near x = 2 within
// the 500 frames. In the last pair, 0.1 is the answer given for a dead constraint, not a measured
// distance.
TEST_F(PhysicApi, AScriptsConstraintIsSolvedAndGoesWithItsLastBody)
{
    Expect({
        {R"(ItemSetLinearDamping(ball, 0.9)
            c <- PositionConstraintNew(g_scene, no_item, ball, Flat(0, 3, 0), Vector())
            ConstraintEnable(c, false); Frames(10)
            return [ConstraintGetAnchorHookWorld(c), ItemGetPhysicPosition(ball)])",
         "[(0, 3, 0, 1), (0, 0, 0, 1)]"},
        {R"(ConstraintEnable(c, true); ConstraintSetAnchorHook(c, Vector(2, 0, 0)); Frames(500)
            return [ItemGetPhysicPosition(ball).x > 1.9, ConstraintGetCurrentHookDistance(c) < 0.1])",
         "[true, true]"},
        {R"(SceneDeleteObject(g_scene, ItemCastToObject(ball)); Frames(1)
            return [ObjectIsValid(c), ConstraintGetCurrentHookDistance(c), ConstraintGetTargetHookWorld(c)])",
         "[false, 0.1, (0, 0, 0, 1)]"},
    });
}

/// A script expression of the type, made from the globals `number` and `integer` where it can be.
std::string ArgumentFor(const ScriptTypeInfo& type)
{
    // Handle kinds are chosen here; the remaining types drop through to the table below, which is
    // keyed by name.
    switch (type.kind) {
    case SqSafePtrType::Scene: return "g_scene";
    case SqSafePtrType::Item: return "item";
    case SqSafePtrType::Object: return "ItemCastToObject(item)";
    case SqSafePtrType::Camera: return "SceneGetCurrentCamera(g_scene)";
    case SqSafePtrType::Light: return "light";
    case SqSafePtrType::Geometry: return "grid";
    case SqSafePtrType::Motion: return "ItemGetMotionFromIndex(item, 0)";
    case SqSafePtrType::CollisionShape: return "ItemGetShapeFromIndex(item, 0)";
    case SqSafePtrType::PhysicConstraint: return "PositionConstraintNew(g_scene, item, ball, Vector(), Vector())";
    default: break;
    }
    const std::map<std::string, std::string> values{
        {"bool", "integer < 0"},
        {"int", "integer"},
        {"float", "number"},
        {"number", "number"},
        {"string", "\"\""},
        {"handle", "item"},
        {"Vector", "Vector(number, number, number)"},
        {"Matrix3", "ItemGetRotationMatrix(warped)"},
        {"Matrix4", "ItemGetMatrix(warped)"},
    };
    // at() throws for a name not in the table, so a new parameter type in the tested areas needs
    // an entry before the test can pass.
    return values.at(type.name);
}

TEST_F(PhysicApi, NoNumberGivenToAnItemsNativesStopsTheFramesThatFollow)
{
    using Limits = std::numeric_limits<float>;
    const std::set<std::string> areas{"Items",  "Items: motion", "Items: physics", "Cameras",
                                      "Lights", "Objects",       "Collision",      "Physics"};
    // The float and the integer vary together. A bool argument is integer < 0, so it is true for
    // -1 and INT32_MIN and false for the others.
    const std::pair<float, int> extremes[] = {
        {0, 0}, {-1, -1}, {Limits::max(), INT32_MAX}, {-Limits::infinity(), INT32_MIN}, {Limits::quiet_NaN(), 3}};
    SetGlobal(master, "light", scene.AddLight("light"));
    // At y = -0.9 the floor cuts 0.1 into the ball of radius 1, so the solver has a contact to
    // work on.
    runner.Run(R"(NewFloor(-0.9); warped <- NewItem("warped"))");

    for (const ScriptReference::Function& function : DescribeScriptApi().functions) {
        if (!areas.contains(function.area))
            continue;
        // The text is built once per function. It refers to globals that the inner loop changes,
        // so the same call runs with each pair of numbers.
        std::string arguments;
        for (const ScriptTypeInfo& parameter : function.parameters)
            arguments += (arguments.empty() ? "" : ", ") + ArgumentFor(parameter);

        for (const auto& [number, integer] : extremes) {
            nMObject& item = AddItem("item");
            AddShape(item, GColShape::Type::Cuboid);
            SetGlobal(master, "number", number);
            SetGlobal(master, "integer", integer);
            // The scale of `warped` carries the number into the matrix arguments. The item is new
            // for each round and the ball is put back at the origin, which limits what one round
            // leaves for the next.
            runner.Run(R"(
                ItemSetScale(warped, Vector(number, number, number))
                ItemSetPhysicMode(item, PhysicModeRigidBody); ItemUpdateInertiaTensorFromCollision(item)
                foreach (i in [item, ball]) { ItemSetup(i); ItemPhysicResetTransformation(i, Vector(), Vector()) })");
            runner.Run(function.name + "(" + arguments + ")");
            // The values pass through a frame, then through a fresh inertia tensor and setup, then
            // through two more frames, because a bad number may do harm only at a later stage.
            runner.Run("Frames(1); ItemUpdateInertiaTensorFromCollision(item); ItemSetup(item); Frames(2)");
            ASSERT_EQ(runner.GetErrors(), "") << function.name << " with " << number;
            // The item is looked up again by name, so this does not rely on the reference taken
            // before the native ran.
            scene.DestroyItem(scene.Object("item"));
        }
    }
}

} // namespace
