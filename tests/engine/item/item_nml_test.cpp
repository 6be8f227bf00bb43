/*
 * Reads items, cameras, lights and objects from NML text, then checks their state, the text they
 * write back and what they log. The tests share one fixture whose members live in the engine of
 * the base class. Comparing whole texts fixes the order and number format of the written tags as
 * well as their values. Some tests read twice into the same member, since a second read shows
 * which settings fall back to a default and which stay.
 */
#include "engine/item/camera.h"
#include "engine/item/light.h"
#include "engine/item/object.h"
#include "engine/resource/texture.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/nml_text.h"

namespace {

class ItemNmlTest : public EngineTest {
protected:
    /// What a camera, light or object writes besides its placement.
    template <typename T>
    static std::string WriteSettings(const T& written)
    {
        const auto tag = WrittenTag(written);
        // Exactly one nested Item has to go, which also proves that the placement was written
        // once; what remains is the settings alone.
        EXPECT_EQ(tag->DeleteChildren("Item"), 1);
        return Describe(*tag);
    }

    LogCapture log;
    nItem item{engine};
    nCamera camera{engine};
    nLight light{engine};
    nObject object{engine};
};

TEST_F(ItemNmlTest, APlacementIsReadAndWritten)
{
    const std::string text =
        "<Item=<OffsetMatrix=<R0=<X=1.0><Y=0.0><Z=0.0><W=0.0>><R1=<X=0.0><Y=1.0><Z=0.0><W=0.0>>"
        "<R2=<X=0.0><Y=0.0><Z=1.0><W=0.0>><R3=<X=1.0><Y=0.0><Z=0.0><W=1.0>>>"
        "<Position=<X=0.0><Y=0.0><Z=5.0>><Rotation=<X=0.5><Y=0.0><Z=0.0>><Scale=<X=2.0><Y=2.0><Z=2.0>>"
        "<OrientationQuaternion=<X=0.0><Y=0.0><Z=1.0><W=0.0>>"
        "<OrientationMatrix=<R0=<X=0.0><Y=1.0><Z=0.0>><R1=<X=-1.0><Y=0.0><Z=0.0>><R2=<X=0.0><Y=0.0><Z=1.0>>>"
        "<ItemFlag=<Invisible><LinkOnlyPosition>><Target=<X=4.0><Y=5.0><Z=6.0>>"
        "<TargetOffsetRotation=<X=1.0><Y=1.0><Z=1.0>><OrientationMethod=\"Matrix\"><RotationOrder=\"XZY\">>";
    ASSERT_TRUE(ReadFromText(item, text));
    EXPECT_EQ(Describe(*WrittenTag(item)), text);

    // The offset puts the origin at (1, 0, 0), the scale makes that (2, 0, 0), the orientation
    // matrix turns x into y for (0, 2, 0), and the position adds 5 along z.
    EXPECT_TRUE(Near(item.GetMatrix().GetTranslation(), nVector(0, 2, 5)));
    EXPECT_TRUE(Near(item.GetTarget(), nVector(4, 5, 6)));
    // InverseDirty is still set because GetMatrix above refreshed the world matrix but not its
    // inverse, so this check has to follow that call.
    EXPECT_EQ(item.flags.word, nItem::Invisible | nItem::LinkOnlyPosition | nItem::InverseDirty);
    EXPECT_EQ(item.GetRotationOrder(), nMath::rOrder::XZY);
    // The External method has no written form, so its tag is left out altogether.
    item.SetOrientationMethod(nItem::OrientationMethod::External);
    EXPECT_EQ(WrittenTag(item)->GetTag("OrientationMethod;"), nullptr);
}

TEST_F(ItemNmlTest, ReadingStartsFromRestButKeepsTheTargetAndTheLinks)
{
    const nVector target(7, 8, 9);
    item.SetTarget(&target);
    item.SetScale({3, 3, 3});
    item.alpha = 0.5f;
    camera.SetLink(&item);
    // Gives the camera a cached matrix, so that the check after the read fails unless reading the
    // item also marks what is linked to it.
    camera.ComputeMatrix();

    ASSERT_TRUE(ReadFromText(item, "<Item=<OffsetPosition=<X=1><Y=2><Z=3>><ItemFlag=<Odd>><RotationOrder=\"xyz\">"
                                   "<OrientationMethod=1><Odd>>"));
    // A plain (1, 2, 3) shows that the old scale is gone, as 3 would have made the offset (3, 6,
    // 9), and that the kept target no longer turns the item.
    EXPECT_EQ(camera.GetMatrix(), nMatrix4::TranslationMatrix({1, 2, 3}));
    EXPECT_EQ(item.alpha, 1);
    EXPECT_TRUE(Near(item.GetTarget(), target));
    // Names are matched by case: "XZY" is known, "xyz" is not.
    EXPECT_TRUE(log.Contains("Unknown rotation order 'xyz'."));
    // The tag holds a number instead of a string, so the name in the message is blank.
    EXPECT_TRUE(log.Contains("Unknown orientation method ''."));
    // Odd stands both among the flags and directly under Item, yet just one message of this form
    // is expected.
    EXPECT_EQ(log.Count("Unknown tag 'Odd'"), 1);
}

TEST_F(ItemNmlTest, NewItemsWriteLittleAndRefuseForeignTags)
{
    // The root tag has to match by name and case: even "item" is refused by an item, and an object
    // refuses a bare Item.
    EXPECT_FALSE(ReadFromText(item, "<item=<Position=<X=1><Y=1><Z=1>>>"));
    EXPECT_FALSE(ReadFromText(camera, "<Light=<ZNear=3>>"));
    EXPECT_FALSE(ReadFromText(light, "<Camera=<ZNear=3>>"));
    EXPECT_FALSE(ReadFromText(object, "<Item=<CacheGeometry=0>>"));

    // Position, Rotation and Scale are missing from the list because a new item has them at rest.
    EXPECT_EQ(ChildNames(*WrittenTag(item)),
              "OrientationQuaternion OrientationMatrix ItemFlag Target TargetOffsetRotation RotationOrder");
    EXPECT_EQ(WriteSettings(camera), "<Camera=<ZFar=50000.0>>");
    EXPECT_EQ(WriteSettings(light), "<Light=<VolumetricSampleStep=0.5><VolumetricThickness=8.0><ZNear=0.001>>");
    EXPECT_EQ(ChildNames(*WrittenTag(object)), "Item");
}

TEST_F(ItemNmlTest, ACameraIsReadAndWritten)
{
    const std::string text = "<Camera=<ZNear=2.0><ZFar=100000.0><ZoomFactor=1.5><ViewportOrigin=<X=0.25><Y=0.0>>"
                             "<ViewportSize=<X=1.0><Y=0.5>><Orthographic><OrthographicWidth=8.0>"
                             "<OrthographicHeight=6.0><FStop=2.8><FocalDistance=12.0>>";
    ASSERT_TRUE(ReadFromText(camera, text));
    EXPECT_EQ(WriteSettings(camera), text);

    ASSERT_TRUE(ReadFromText(camera, "<Camera=<ZNear=0.05><Item=<Position=<X=1><Y=2><Z=3>>>>"));
    EXPECT_TRUE(Near(camera.GetPosition(), nVector(1, 2, 3)));
    // The 0.05 read is raised to 0.2, the nearest plane that reading lets a camera have.
    EXPECT_EQ(camera.GetNearClippingPlane(), 0.2f);
    // FStop and FocalDistance drop to 0 when their tags are absent, while the zoom and the
    // orthographic switch keep what the first read gave them.
    EXPECT_EQ(camera.fstop + camera.focal_distance, 0);
    EXPECT_EQ(camera.zoom, 1.5f);
    EXPECT_TRUE(camera.orthographic);
}

TEST_F(ItemNmlTest, ALightIsReadAndWritten)
{
    // Together with the look below, this is what a second read without these tags leaves alone;
    // the shadow, volume, clip and projection settings are lost.
    const std::string kept = "<Falloff=\"InvDist2\"><Range=30.0>";
    const std::string look = "<Diffuse=<X=1.0><Y=0.5><Z=0.0>><Specular=<X=0.0><Y=0.25><Z=1.0>><DiffuseIntensity=2.0>"
                             "<SpecularIntensity=3.0><ConeAngle=0.25><EdgeAngle=0.125><Shader=\"glow\">";
    const std::string text = "<Light=<Type=\"Spot\"><Shadow=\"PMap\"><ShadowRange=50.0><ShadowBias=0.5>"
                             "<ShadowDistribution=0.75><Volumetric><VolumetricSampleStep=1.5><VolumetricThickness=4.0>"
                             "<ZNear=2.0>" +
                             kept + "<VolumeRange=40.0><ClipDistance=60.0><ProjectionMap=\"slide.tga\">" + look + ">";
    ASSERT_TRUE(ReadFromText(light, text));
    EXPECT_EQ(WriteSettings(light), text);
    EXPECT_EQ(light.type, nLight::Type::Spot);
    EXPECT_EQ(light.diffuse_color, nColor(1, 0.5f, 0));

    engine.DeleteResources();
    ASSERT_TRUE(ReadFromText(light, "<Light=<Type=\"Sun\"><VolumeRange=0><ZNear=0.001>>"));
    // The near plane of 0.001 is raised to 0.1 on reading, although a new light has 0.001 and
    // writes it. The unknown type leaves no Type tag, so the light is no longer a spot.
    EXPECT_EQ(WriteSettings(light),
              "<Light=<VolumetricSampleStep=0.5><VolumetricThickness=8.0><ZNear=0.1>" + kept + look + ">");
    EXPECT_TRUE(log.Contains("Bogus light type 'Sun'."));
}

TEST_F(ItemNmlTest, AnObjectSharesItsGeometryUnlessToldNotTo)
{
    files.Put("box.nmg", GeometryText(BoxMesh()));
    nObject twin(engine), loner(engine);
    ASSERT_TRUE(ReadFromText(object, "<Object=<Geometry=\"box.nmg\">>"));
    ASSERT_TRUE(ReadFromText(twin, "<Object=<Geometry=\"box.nmg\">>"));
    // CacheGeometry comes last here and still governs the Geometry tag before it, so the order of
    // the tags does not matter.
    ASSERT_TRUE(ReadFromText(loner, "<Object=<Geometry=\"box.nmg\"><Occluder=\"box.nmg\"><CacheGeometry=0>>"));

    ASSERT_TRUE(object.GetGeometry()->HasMesh());
    EXPECT_EQ(twin.GetGeometry(), object.GetGeometry());
    EXPECT_NE(loner.GetGeometry(), object.GetGeometry());
    // The switch covers the geometry alone: the occluder is still the shared copy that the first
    // object loaded.
    EXPECT_EQ(loner.occluder.Get(), object.GetGeometry());
    EXPECT_EQ(WriteSettings(loner), "<Object=<CacheGeometry=0><Geometry=\"box.nmg\"><Occluder=\"box.nmg\">>");

    // A Geometry tag without a string clears the geometry the object had.
    ASSERT_TRUE(ReadFromText(object, "<Object=<Geometry=3>>"));
    EXPECT_EQ(object.GetGeometry(), nullptr);
}

} // namespace
