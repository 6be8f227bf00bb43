#include "physics/body_owner.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/nml_text.h"
#include "support/physics/colliders.h"

namespace {

using Type = GColShape::Type;

class CollisionItem : public EngineTest, public BodyOwner {
protected:
    nItem* GetBaseItem() const override { return nullptr; }
    int GetUid() const override { return 0; }
    nEngine& GetEngine() const override { return mesh_loader; }
    bool isActive() const override { return true; }

    void ExpectBox(const nVector& min, const nVector& max)
    {
        nMinMax box;
        item.ComputeWorldMinMax(box);
        EXPECT_TRUE(Near(box.min, min));
        EXPECT_TRUE(Near(box.max, max));
    }

    nEngine& mesh_loader = engine;
    GColItem item{this};
    LogCapture log;
};

TEST_F(CollisionItem, TheBoxCoversTheLastMoveButNotAFirstPose)
{
    item.AddShape()->type = Type::Sphere;
    item.SynchronizeState({}, nullptr, nullptr);
    EXPECT_TRUE(Near(item.GetWorldBox().max, {1, 1, 1}));

    item.SynchronizeState({5e-7f, 5e-7f, 5e-7f}, nullptr, nullptr);
    EXPECT_FALSE(item.active);
    item.SynchronizeState({1e-6f, 0, 0}, nullptr, nullptr);
    EXPECT_TRUE(item.active);
    item.SynchronizeState({5, 0, 0}, nullptr, nullptr);
    ExpectBox({-1, -1, -1}, {6, 1, 1});

    item.Reset();
    item.SynchronizeState({0, 9, 0}, nullptr, nullptr);
    ExpectBox({-1, 8, -1}, {1, 10, 1});
}

TEST_F(CollisionItem, ScaleMovesEveryShapeButStretchesOnlyCuboids)
{
    GColShape& shape = *item.AddShape();
    shape.position = {1, 0, 0};
    const nMatrix3 x_to_y = nMatrix3::RotationMatrixZAxis(nMath::pi / 2);
    const nVector scale(3, 1, 1);
    item.SynchronizeState({0, 0, 7}, &x_to_y, &scale);

    shape.type = Type::Sphere;
    ExpectBox({-1, 2, 6}, {1, 4, 8});
    shape.type = Type::Cuboid;
    ExpectBox({-0.5f, 1.5f, 6.5f}, {0.5f, 4.5f, 7.5f});
    shape.AsMesh(MakeGeometry(engine, BoxMesh({4, 2, 2})));
    ExpectBox({-1, 1, 6}, {1, 5, 8});

    shape.active = false;
    item.SynchronizeState({50, 0, 0}, nullptr, nullptr);
    ExpectBox({-1, 1, 6}, {1, 5, 8});
}

TEST_F(CollisionItem, ShapesAreReadAndWrittenBack)
{
    files.Put("floor.nmg", GeometryText(GridMesh(1)));
    item.AddShape();
    ASSERT_TRUE(ReadFromText(item, R"(<GColItem=<SelfMask=-1><Mask=6><Shapes=
        <GColShape=<Active><Type="Sphere"><Radius=2><Mass=3><VStaticFriction=1><Damping=1>>
        <Stranger>
        <GColShape=<Type="Cuboid"><Scale=<X=1><Y=2><Z=3>><Restitution=0.5>>
        <GColShape=<Active><Type="Polymesh"><Polymesh="floor.nmg">>
        <GColShape=<Mesh="missing.nmg"><Type="Mesh">>>>)"));
    EXPECT_EQ(log.Count("Unknown tag"), 1);
    EXPECT_EQ(item.self_mask, 0xFFFFFFFFu);
    EXPECT_EQ(item.GetTotalMass(), 6);
    item.Setup();
    EXPECT_EQ(log.Count("has no mesh tree registered"), 1);

    const auto written = WrittenTag(item);
    std::vector<std::string> names;
    for (const nMetaTag& shape : written->GetTag("Shapes;")->Children())
        names.push_back(ChildNames(shape));
    const std::string material = "StaticFriction DynamicFriction Restitution";
    EXPECT_EQ(names,
              (std::vector{"Active Type Position Orientation Radius Mass " + material,
                           "Type Position Orientation Dimensions " + material,
                           "Active Type Position Orientation Mesh " + material, "Position Orientation " + material}));
    for (const char* part : {"<SelfMask=-1><Mask=6>", "<Radius=2.", "<Type=\"Mesh\">", "floor.nmg", "<Z=3."})
        EXPECT_NE(Describe(*written).find(part), std::string::npos) << part;
}

TEST_F(CollisionItem, WorldSettingsAreReadAndWrittenBack)
{
    const auto settle = [](const char* tags, bool read_settings = true) {
        GCollide world;
        NmlText text(tags);
        return world.FromMetaTag(text, text.Root(), read_settings) ? Describe(*WrittenTag(world)) : "refused";
    };
    EXPECT_EQ(settle("<GCollide=<SAPSize=5000>>"), "<GCollide=<UseSAP=1><SAPSize=5000>>");
    EXPECT_EQ(settle("<GCollide=<SAPSize=-5>>"), "<GCollide=<UseSAP=1><SAPSize=4096>>");
    EXPECT_EQ(settle("<GCollide=<UseSAP=0>>"), "<GCollide=<UseSAP=0>>");
    EXPECT_EQ(settle("<GCollide=<UseSAP=\"yes\"><SAPSize=5000>>"), "<GCollide=<UseSAP=0>>");
    EXPECT_EQ(settle("<GCollide=<UseSAP=0>>", false), "<GCollide=<UseSAP=1><SAPSize=4096>>");
    EXPECT_EQ(settle("<Tau>"), "refused");
}

} // namespace
