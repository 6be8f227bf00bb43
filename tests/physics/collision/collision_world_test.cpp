#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/nml_text.h"
#include "support/foundation/random_shapes.h"
#include "support/physics/colliders.h"

#include <limits>

namespace {

using Type = GColShape::Type;
using ItemPairs = std::vector<std::pair<const GColItem*, const GColItem*>>;

/// A sphere or a box, known only by how far a point is from it. It shares no formula with the ray tests.
struct Solid {
    GColShape* shape;
    nVector centre;
    nMatrix3 axes;

    /// The way from the nearest point of the solid; zero inside.
    nVector OffsetOf(const nVector& point) const
    {
        const nVector local = (point - centre) * axes.Transpose();
        const nVector half = shape->dimensions * 0.5f;
        const nVector nearest = shape->type == Type::Sphere ? local.ClampMagnitude(0, shape->GetRadius())
                                                            : local.Clamp(half.Reverse(), half);
        return (local - nearest) * axes;
    }
};

/// Steps along a ray by the distance to the nearest solid, until that is next to nothing or all are left behind.
GColTraceResult March(std::span<const Solid> solids, const nVector& start, const nVector& unit)
{
    constexpr float touching = 2e-5f, beyond_all = 60;
    for (float distance = 0; distance < beyond_all;) {
        const nVector point = start + unit * distance;
        const auto gap = [&](const Solid& solid) { return solid.OffsetOf(point).Len(); };
        const Solid& nearest = *std::min_element(solids.begin(), solids.end(),
                                                 [&](const Solid& a, const Solid& b) { return gap(a) < gap(b); });
        if (gap(nearest) < touching) {
            const nVector normal = nearest.OffsetOf(point - unit * 0.001f).Normalize();
            return {.normal = normal, .point = point, .shape = nearest.shape, .distance = distance};
        }
        distance += gap(nearest);
    }
    return {};
}

class CollisionWorld : public EngineTest, public Colliders {
protected:
    /// Something whose top is 0.5 above its position.
    GColItem& Add(Colliders& to, Type type, const nVector& position, float size)
    {
        if (type == Type::Mesh)
            return to.AddMesh(position, MakeGeometry(engine, GridMesh(1, size).Moved({0, 0.5f, 0})));
        return type == Type::Sphere ? to.AddSphere(position) : to.AddCuboid(position, {size, 1, size});
    }

    ItemPairs CollidingItems()
    {
        ItemPairs found;
        for (const GColNode& node : Collide())
            found.emplace_back(node.a->owner, node.b->owner);
        return found;
    }

    /// Every pair of spheres, in the order of a sweep along x.
    ItemPairs BruteForce() const
    {
        std::vector<const GColItem*> sorted;
        for (const GColItem* item : world.GetItems().Each<GColItem>())
            sorted.push_back(item);
        std::sort(sorted.begin(), sorted.end(),
                  [](auto* a, auto* b) { return a->GetWorldBox().min.x < b->GetWorldBox().min.x; });
        ItemPairs expected;
        for (auto a = sorted.begin(); a != sorted.end(); ++a)
            for (auto b = a + 1; b != sorted.end(); ++b)
                if (((*a)->active || (*b)->active) && nVector::Dist((*a)->GetPosition(), (*b)->GetPosition()) < 1)
                    expected.emplace_back(*a, *b);
        return expected;
    }

    GCollide::PairCache& pairs = world.GetCollisionMonitor();
    RandomShapes random;
    LogCapture log;
};

TEST_F(CollisionWorld, NormalsAndDepthsHoldForEveryPairingAndOrder)
{
    const auto check = [&](Type upper_type, Type lower_type, float upper_x, bool upper_is_first) {
        Colliders scene;
        const nVector start(upper_x, 1, 0);
        if (upper_is_first)
            Add(scene, upper_type, start, 1);
        GColItem& below = Add(scene, lower_type, {}, 1);
        GColItem& above = upper_is_first ? scene.items.front() : Add(scene, upper_type, start, 1);
        MoveBy(above, {0, -0.1f, 0});

        const auto found = scene.Collide();
        ASSERT_FALSE(found.empty());
        for (const GColNode& node : found) {
            EXPECT_NEAR(node.normal.y, node.a->owner == &above ? -1 : 1, 1e-3f);
            EXPECT_NEAR(node.depth, -0.1f, 1e-3f);
        }
        const GColPair pair = *scene.world.GetCollisionMonitor().begin();
        EXPECT_EQ(pair.lower.Get(), upper_is_first ? &above : &below);
        ASSERT_GT(pair.count, 0u);
        EXPECT_EQ(pair.depths[0] < 0, lower_type == Type::Mesh);
        EXPECT_NEAR(pair.normals[0].y * pair.depths[0], upper_is_first ? -0.1f : 0.1f, 1e-3f);
        EXPECT_TRUE(above.collided && below.collided);
    };
    for (const Type upper : {Type::Sphere, Type::Cuboid})
        for (const Type lower : {Type::Sphere, Type::Cuboid, Type::Mesh})
            for (const float x : {-0.01f, 0.01f})
                for (const bool first : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << int(upper) << " on " << int(lower) << ", " << x << ", " << first);
                    check(upper, lower, x, first);
                }
}

TEST_F(CollisionWorld, ACrowdGivesThePairsOfBruteForceInSweepOrder)
{
    for (int i = 0; i < 600; ++i)
        AddSphere(random.Vector(-6, 6));
    for (int pass = 0; pass < 12; ++pass) {
        for (GColItem& item : items) {
            MoveBy(item, random.Float(0, 1) < 0.5f ? nVector() : random.Vector(-0.5f, 0.5f));
            if (pass % 4 != 3)
                continue;
            const float fate = random.Float(0, 1);
            world.FreezeItem(item, fate < 0.1f);
            fate > 0.9f ? world.RemoveItem(item) : world.AddItem(item);
        }
        pairs.DeleteAll();
        const ItemPairs found = CollidingItems();
        ASSERT_GT(found.size(), 100u);
        ASSERT_EQ(found, BruteForce()) << pass;
        Collide();
        ASSERT_EQ(pairs.GetCount(), std::ssize(found));
    }

    pairs.DeleteAll();
    world.use_sap = false;
    EXPECT_EQ(Collide().size(), BruteForce().size());
    EXPECT_EQ(pairs.GetCount(), 0);
}

TEST_F(CollisionWorld, AnItemGoneToNaNHidesNoOther)
{
    for (int i = 0; i < 40; ++i)
        AddCuboid({static_cast<float>(i) * 0.9f, 1, 0});
    for (int i = 0; i < 2; ++i)
        MoveBy(items.front(), {std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(Collide().size(), 38u);
}

TEST_F(CollisionWorld, ShapesThatJustTouchOrCannotMeetEachOther)
{
    const auto floor = [&] { return MakeGeometry(engine, GridMesh(2, 1)); };
    const struct {
        const char* name;
        std::function<void(Colliders&)> build;
        std::size_t nodes;
    } cases[] = {
        {"cuboids face to face",
         [](Colliders& c) {
             c.AddCuboid({}), c.AddCuboid({1, 0, 0});
         },
         1},
        {"spheres side by side",
         [](Colliders& c) {
             c.AddSphere({}), c.AddSphere({1, 0, 0});
         },
         0},
        {"mesh on mesh",
         [&](Colliders& c) {
             c.AddMesh({}, floor()), c.AddMesh({0.3f, 0, 0}, floor());
         },
         0},
        {"shape without a type",
         [](Colliders& c) {
             c.AddSphere({0.2f, 0, 0});
             c.items.emplace_back().AddShape();
             c.world.AddItem(c.items.back());
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Colliders scene;
        c.build(scene);
        EXPECT_EQ(scene.Collide().size(), c.nodes);
        EXPECT_EQ(scene.world.GetCollisionMonitor().GetCount(), static_cast<int>(c.nodes));
    }
}

TEST_F(CollisionWorld, ItemsOfManyShapesTouchAsIfEveryPairWereTried)
{
    const auto add_clump = [&](int shape_count) -> GColItem& {
        GColItem& item = items.emplace_back();
        for (int i = 0; i < shape_count; ++i) {
            GColShape& shape = *item.AddShape();
            shape.type = i % 3 ? Type::Cuboid : Type::Sphere;
            shape.dimensions = random.Vector(0.2f, 1.5f);
            shape.position = i % 7 ? random.Vector(-3, 3) : nVector(); // Some in one place.
            shape.orientation = nMatrix3::FromEuler(random.Vector(-3, 3));
            shape.active = i % 9 != 0;
        }
        return item;
    };
    GColItem& a = add_clump(40);
    GColItem& b = add_clump(30);
    ShapePairSearch search;
    unsigned touching = 0;
    for (int pose = 0; pose < 40; ++pose) {
        SCOPED_TRACE(pose);
        for (GColItem* item : {&a, &b}) {
            const nMatrix3 turn = nMatrix3::FromEuler(random.Vector(-3, 3));
            item->SynchronizeState(random.Vector(-2, 2), &turn, nullptr);
            item->SynchronizeState(item->GetPosition() + random.Vector(-0.3f, 0.3f), nullptr, nullptr);
            nMinMax box;
            item->ComputeWorldMinMax(box);
        }
        if (pose == 39)
            FirstShape(b).world_box.max.y = std::numeric_limits<float>::quiet_NaN();

        std::vector<GColNode> tried_nodes(nodes.size());
        std::vector<GColContact> tried_contacts(contacts.size());
        GColBuffers swept(nodes, contacts, &search), tried(tried_nodes, tried_contacts);
        ASSERT_EQ(GCollide::PopulateItemCollision(a, b, swept), GCollide::PopulateItemCollision(a, b, tried));
        ASSERT_EQ(swept.GetNodeCount(), tried.GetNodeCount());
        EXPECT_LT(search.GetPairs().size(), 40u * 30 / 4);
        touching += swept.GetNodeCount();
        for (unsigned i = 0; i < swept.GetNodeCount(); ++i) {
            const GColNode &node = nodes[i], &expected = tried_nodes[i];
            ASSERT_TRUE(node.a == expected.a && node.b == expected.b && node.depth == expected.depth &&
                        Near(node.normal, expected.normal, 0) && node.contact_count == expected.contact_count)
                << i;
        }
    }
    EXPECT_GT(touching, 100u);
}

TEST_F(CollisionWorld, MasksAreTestedFromTheLowerXOnly)
{
    GColItem& right = AddCuboid({0.5f, 1, 0});
    GColItem& left = AddCuboid({0, 1, 0});
    right.self_mask = left.mask = 0;
    EXPECT_EQ(Collide().size(), 1u);
    MoveBy(right, {-1, 0, 0});
    EXPECT_EQ(Collide().size(), 0u);
    EXPECT_FALSE(left.collided);
}

TEST_F(CollisionWorld, ATeleportedItemIsFoundAtRestAndKeepsItsFlag)
{
    GColItem& target = AddCuboid({});
    MoveBy(target, {10, 0, 0});
    MoveBy(target, {});
    ASSERT_FALSE(target.active);
    GColItem& mover = AddCuboid({10, 0.9f, 0});
    EXPECT_EQ(Collide().size(), 1u);

    MoveBy(mover, {0, 5, 0});
    EXPECT_EQ(Collide().size(), 0u);
    EXPECT_TRUE(target.collided);
    EXPECT_FALSE(mover.collided);
}

TEST_F(CollisionWorld, TheWalkOverPairsSurvivesTheDeathOfItems)
{
    for (int i = 0; i < 6; ++i)
        AddSphere({static_cast<float>(i) * 0.9f, 1, 0});
    Collide();
    ASSERT_EQ(pairs.GetCount(), 5);

    int visits = 0;
    for (const GColPair& pair : pairs) {
        if (++visits == 3) {
            for (int i = 0; i < 3; ++i)
                items.pop_back();
            EXPECT_EQ(pair.higher.Get(), nullptr);
        }
        EXPECT_EQ(pair.lower.Get(), &items[visits - 1]);
    }
    EXPECT_EQ(visits, 3);

    ntPairListPool pool;
    EXPECT_EQ(pairs.Pool(pool)->lower.Get(), &items[0]);
    world.RemoveItem(items[0]);
    EXPECT_EQ(pairs.Pool(pool)->lower.Get(), &items[1]);
    EXPECT_EQ(pairs.Pool(pool), nullptr);
}

TEST_F(CollisionWorld, APairKeepsFourDistinctContacts)
{
    GColPair pair;
    pair.StoreContact({}, {0, 1, 0}, 1);
    pair.StoreContact({0.07f, 0, 0}, {0, 1, 0}, 2);
    pair.StoreContact({}, {1, 0, 0}, 3);
    for (const float x : {4.0f, 5.0f, 6.0f})
        pair.StoreContact({x, 0, 0}, {0, 1, 0}, x);
    EXPECT_EQ(pair.depths, (std::array<float, 4>{1, 3, 4, 5}));
}

TEST_F(CollisionWorld, AFullWorldRefusesItemsAndSaysSoOnce)
{
    world.SAP_Allocate(2);
    GColItem& sleeper = AddSphere({});
    EXPECT_TRUE(world.FreezeItem(sleeper, true));
    EXPECT_FALSE(world.FreezeItem(sleeper, true));
    for (int i = 0; i < 4; ++i)
        AddSphere({});
    EXPECT_EQ(world.GetItems().GetCount(), 2);
    EXPECT_FALSE(world.FreezeItem(sleeper, false));
    EXPECT_EQ(log.Count("is full"), 1);

    world.SAP_Allocate(1);
    EXPECT_EQ(world.GetSAPCapacity(), 2u);
    world.Free();
    EXPECT_TRUE(world.FreezeItem(sleeper, false));
}

TEST_F(CollisionWorld, ARaisedCapacityLetsThousandsMoreCollide)
{
    constexpr int count = 5000;
    NmlText settings("<GCollide=<SAPSize=5000>>");
    ASSERT_TRUE(world.FromMetaTag(settings, settings.Root(), true));
    for (int i = 0; i <= count; ++i)
        AddSphere({0, 1, static_cast<float>(i) * 0.75f});

    EXPECT_EQ(std::ssize(Collide()), count - 1);
    EXPECT_EQ(pairs.GetCount(), count - 1);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const GColItem& item) { return item.collided; }), count);
    EXPECT_FALSE(items.back().collided);
}

TEST_F(CollisionWorld, CoplanarPolygonsShareANodeThatIsKeptOrDroppedWhole)
{
    AddMesh({}, MakeGeometry(engine, GridMesh(1, 10)));
    AddCuboid({0, 0.4f, 0});
    AddSphere({3, 0.4f, -1});
    ASSERT_EQ(Collide().size(), 2u);
    EXPECT_EQ(nodes[0].contact_count, 4u);

    contacts = std::vector<GColContact>(3);
    pairs.DeleteAll();
    ASSERT_EQ(Collide().size(), 1u);
    EXPECT_EQ(nodes[0].a->type, Type::Sphere);
    EXPECT_EQ(nodes[0].first_contact, 0u);
    EXPECT_EQ(pairs.GetCount(), 2);

    nodes = {};
    EXPECT_EQ(Collide().size(), 0u);
    EXPECT_EQ(log.Count("being dropped"), 1);
}

TEST_F(CollisionWorld, BuffersTooSmallKeepWholeNodesInOrder)
{
    AddMesh({}, MakeGeometry(engine, GridMesh(6, 1)));
    for (int i = 0; i < 24; ++i) {
        const nVector position = random.Vector(-2.5f, 2.5f) * nVector(1, 0.1f, 1);
        i % 3 ? AddCuboid(position, random.Vector(0.4f, 1.5f)) : AddSphere(position, random.Float(0.2f, 0.6f));
    }
    const std::vector<GColNode> all(nodes.begin(), nodes.begin() + std::ssize(Collide()));
    ASSERT_GT(all.size(), 20u);
    const std::vector<GColContact> all_contacts(contacts.begin(),
                                                contacts.begin() + all.back().first_contact + all.back().contact_count);

    // Guards past the end of the room that a pass is given show any write beyond it.
    constexpr int guard = 8;
    const GColNode node_guard{.depth = 123};
    const GColContact contact_guard{.depth = 456};
    for (const int node_room : {0, 1, 5, 17, 1000})
        for (const int contact_room : {0, 1, 4, 9, 30, 100000}) {
            SCOPED_TRACE(testing::Message() << node_room << " nodes, " << contact_room << " contacts");
            std::vector<GColNode> some(node_room + guard, node_guard);
            std::vector<GColContact> some_contacts(contact_room + guard, contact_guard);
            const unsigned count = world.PopulateSystemCollision(std::span(some).first(node_room),
                                                                 std::span(some_contacts).first(contact_room));
            EXPECT_TRUE(
                std::all_of(some.begin() + node_room, some.end(), [](const GColNode& n) { return n.depth == 123; }));
            EXPECT_TRUE(std::all_of(some_contacts.begin() + contact_room, some_contacts.end(),
                                    [](const GColContact& c) { return c.depth == 456; }));

            // Each node kept is one that ample room gives, whole and in the same order.
            auto next = all.begin();
            for (const GColNode& node : std::span(some).first(count)) {
                next = std::find_if(next, all.end(), [&](const GColNode& full) {
                    return full.a == node.a && full.b == node.b && full.contact_count == node.contact_count &&
                           Near(full.normal, node.normal, 0) && full.depth == node.depth;
                });
                ASSERT_NE(next, all.end());
                for (unsigned i = 0; i < node.contact_count; ++i) {
                    const GColContact& kept = some_contacts[node.first_contact + i];
                    const GColContact& full = all_contacts[next->first_contact + i];
                    ASSERT_TRUE(Near(kept.point, full.point, 0) && kept.depth == full.depth);
                }
                ++next;
            }
            if (node_room >= std::ssize(all) && contact_room >= std::ssize(all_contacts)) {
                EXPECT_EQ(count, all.size());
            }
        }
}

TEST_F(CollisionWorld, APosedMeshIsHitHoweverDeepUntilItsGeometryIsFreed)
{
    nGeometry* geometry = MakeGeometry(engine, GridMesh(4, 10));
    GColItem& wall = AddMesh({}, geometry);
    const nMatrix3 facing_minus_x = nMatrix3::RotationMatrixZAxis(nMath::pi / 2);
    wall.SynchronizeState({5, 0, 0}, &facing_minus_x, nullptr);
    GColItem& box = AddCuboid({4.5f, 2.5f, 5}, {4, 4, 4});
    AddSphere({4.6f, -7, 2});
    ASSERT_GE(Collide().size(), 2u);
    EXPECT_TRUE(box.collided);
    for (const GColNode& node : Collide())
        if (node.a->type == Type::Sphere) {
            EXPECT_TRUE(Near(node.normal, {1, 0, 0}));
            EXPECT_TRUE(Near(contacts[node.first_contact].point, {5, -7, 2}));
        }

    delete geometry;
    GColTraceResult hit;
    EXPECT_TRUE(Collide().empty());
    EXPECT_FALSE(world.Raytrace({0, 9, 9}, {1, 0, 0}, hit));
}

TEST_F(CollisionWorld, RaysFindTheNearestShapeInFront)
{
    nGeometry* geometry = MakeGeometry(engine, BoxMesh({2, 2, 2}));
    const GColItem& mesh = AddMesh({10, 0, 0}, geometry);
    GColItem& cuboid = AddCuboid({20, 0, 0}, {8, 8, 2});
    const nMatrix3 turned = nMatrix3::RotationMatrixYAxis(nMath::pi / 2);
    const nVector doubled(2, 2, 2);
    cuboid.SynchronizeState({20, 0, 0}, &turned, &doubled);
    GColItem& sphere = AddSphere({30, 0, 0}, 2);
    sphere.self_mask = 2;

    const struct {
        nVector start;
        std::uint32_t mask;
        std::uint32_t flags;
        const GColItem* item;
        float distance;
        nVector normal;
    } cases[] = {
        {{0, 0.5f, 0}, 3, GCollide::TraceAll, &mesh, 9, {-1, 0, 0}},
        {{0, 0, 0}, 3, GCollide::TraceCuboid, &cuboid, 19, {-1, 0, 0}},
        {{12, 0, 0}, 3, GCollide::TraceAll, &cuboid, 7, {-1, 0, 0}},
        {{20.3f, 0.7f, 0.1f}, 3, GCollide::TraceAll, &cuboid, 0, {}},
        {{0, 1.2f, 0}, 2, GCollide::TraceAll, &sphere, 28.4f, {-0.8f, 0.6f, 0}},
        {{30, 0, 0}, 3, GCollide::TraceAll, &sphere, 2, {1, 0, 0}},
        {{33, 0, 0}, 3, GCollide::TraceAll, nullptr, -1, {}},
        {{0, 0, 0}, 1, GCollide::TraceSphere, nullptr, -1, {}},
    };
    GColTraceResult hit;
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(world.Raytrace(c.start, {3, 0, 0}, hit, c.mask, c.flags), c.item != nullptr);
        EXPECT_EQ(hit.shape, c.item ? &FirstShape(*c.item) : nullptr);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f * std::abs(c.distance));
        EXPECT_TRUE(Near(hit.normal, c.normal, 1e-3f));
        EXPECT_TRUE(!c.item || Near(hit.point, c.start + nVector(c.distance, 0, 0), 1e-3f));
        EXPECT_EQ(hit.material, c.item == &mesh ? geometry->GetMaterialFromIndex(0) : nullptr);
    }
    world.FreezeItem(sphere, true);
    EXPECT_FALSE(world.Raytrace({30, 0, 0}, {1, 0, 0}, hit));
}

TEST_F(CollisionWorld, RandomRaysHitWhatMarchingAlongThemFinds)
{
    std::vector<Solid> solids;
    for (int i = 0; i < 10; ++i) {
        GColItem& item = items.emplace_back();
        const nVector position = random.Vector(-5, 5);
        const nMatrix3 turn = nMatrix3::FromEuler(random.Vector(-3, 3));
        for (const Type type : {Type::Sphere, Type::Cuboid, Type::Mesh}) {
            GColShape& shape = *item.AddShape();
            shape.dimensions = random.Vector(0.5f, type == Type::Sphere ? 1.0f : 3.0f);
            if (type == Type::Mesh)
                shape.AsMesh(MakeGeometry(engine, BoxMesh(shape.dimensions)));
            shape.type = type;
            shape.position = random.Vector(-2, 2);
            shape.orientation = nMatrix3::FromEuler(random.Vector(-3, 3));
            solids.push_back({&shape, position + shape.position * turn, turn * shape.orientation});
        }
        item.SynchronizeState(position, &turn, nullptr);
        world.AddItem(item);
    }

    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const nVector start = random.Direction() * 15;
        const nVector direction = (random.Vector(-5, 5) - start) * random.Float(0.01f, 3);
        const GColTraceResult expected = March(solids, start, direction.Normalize());
        GColTraceResult hit;
        hits += world.Raytrace(start, direction, hit);
        ASSERT_EQ(hit.shape, expected.shape);
        EXPECT_NEAR(hit.distance, expected.distance, 2e-3f);
        EXPECT_TRUE(Near(hit.point, expected.point, 2e-3f));
        EXPECT_TRUE(Near(hit.normal, expected.normal, 0.03f));
        EXPECT_EQ(hit.material != nullptr, hit.shape && hit.shape->type == Type::Mesh);
    }
    EXPECT_GT(hits, 100);
}

TEST_F(CollisionWorld, DebugDrawingOutlinesUnfrozenShapesUnscaled)
{
    world.FreezeItem(AddSphere({}), true);
    AddMesh({0, 1, 0}, MakeGeometry(engine, GridMesh(1, 2)));
    const nVector tripled(3, 3, 3);
    GColItem& cuboid = AddCuboid({}, {2, 2, 2});
    cuboid.SynchronizeState({}, nullptr, &tripled, true);
    world.DBG_Item(renderer);
    ASSERT_EQ(renderer.lines.size(), 12u + 2 * 3);
    for (const auto& line : renderer.lines) {
        EXPECT_TRUE(Near(line.to.Abs(), {1, 1, 1}));
        EXPECT_EQ(line.color->r, 0.5f);
    }

    const GColShape* const highlighted[] = {&FirstShape(cuboid)};
    cuboid.DBG_Shape(renderer, highlighted);
    EXPECT_EQ(renderer.lines.back().color->b, 0.75f);
}

} // namespace
