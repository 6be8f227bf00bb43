/*
 * Checks what an nGeometry computes from its mesh: bounds, bone bounds, normals, tangents and
 * lookup tables. Most tests build a small shape with MakeGeometry, adjust its first material and
 * call one compute method or Setup, which picks the computations by the materials' flags. Normals
 * and tangents are stored per binding, not per vertex, so two triangles have six of each.
 */
#include "engine/geometry/geometry.h"

#include "engine/engine.h"
#include "engine/material/material.h"
#include "engine/resource/texture.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"

namespace {

class Geometry : public EngineTest {
protected:
    // Makes the first stage of material 0 a tangent-space normal map that reads the given UV set.
    // Update comes last so that it sees the finished stage.
    void AddNormalMap(nGeometry& geometry, std::uint8_t uv_set)
    {
        nMaterial& material = *geometry.materials[0];
        material.render_word |= nMaterial::NormalMapTangent;
        material.stages[0].active = true;
        material.stages[0].channel = nMaterial::Channel::Normal;
        files.Put("bumps.tga", "pixels");
        material.stages[0].texture = engine.LoadTexture("bumps.tga");
        material.stages[0].uv_set = uv_set;
        material.Update();
    }

    /// Two triangles at a right angle, facing +z and +y, hinged on the edge from vertex 0 to vertex 1.
    const TestMesh hinge{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}}, {}};
};

TEST_F(Geometry, MaterialsDecideWhatSetupComputes)
{
    // Smoothing asks for normals unless the material is Shadeless, while ForceVertexNormal asks
    // for them even then. A tangent-space normal map gets normals as well as tangents, though only
    // UseTangent is set.
    const struct {
        nMaterial::RenderWord material;
        std::uint32_t geometry;
    } cases[] = {{nMaterial::Smoothing, nGeometry::Lit},
                 {nMaterial::Smoothing | nMaterial::Shadeless, 0},
                 {nMaterial::ForceVertexNormal | nMaterial::Shadeless, nGeometry::Lit},
                 {nMaterial::NormalMapTangent, nGeometry::UseTangent},
                 {nMaterial::SoftBody, 0}};
    for (const auto& c : cases) {
        nGeometry& geometry = *MakeGeometry(engine, hinge);
        // A flag left from before, which Setup has to replace by what the materials ask for.
        geometry.render_word = nGeometry::UseNormal;
        geometry.materials[0]->render_word = c.material;
        geometry.Setup();

        EXPECT_EQ(geometry.render_word, c.geometry);
        EXPECT_EQ(geometry.soft, c.material != nMaterial::SoftBody);
        EXPECT_EQ(geometry.vertex_normals.size(), c.geometry ? 6u : 0u);
        EXPECT_EQ(geometry.vertex_tangents.size(), c.geometry == nGeometry::UseTangent ? 6u : 0u);
    }
}

TEST_F(Geometry, WhatSetupMeasuredOutlivesTheMesh)
{
    nGeometry& geometry = *MakeGeometry(engine, hinge.Moved({10, 0, 0}));
    geometry.bone_ids = {"hip", "knee", "unused"};
    // Each entry lists weights, then bones. Vertices 0 and 1 move with bone 0, and 1 and 2 with
    // bone 1. Bone 2 appears only with weight 0, so its bounds stay zero, and bone 7 does not
    // exist and must be skipped.
    geometry.skin_weights = {{{1}, {0, 2}}, {{0.5f, 0.5f}, {0, 1}}, {{1}, {1}}, {{1}, {7}}};
    geometry.lod_distance = 5;
    // The first Setup now drops the mesh, so the second one and ComputeBoneBounds find no vertices
    // and must leave the earlier results alone.
    renderer.release_meshes = true;
    geometry.Setup();
    geometry.Setup();
    geometry.ComputeBoneBounds();

    // Capacity rather than size shows that the memory was really given back.
    EXPECT_EQ(geometry.vertices.capacity() + geometry.bindings.capacity(), 0u);
    // The centre is the average of the vertices, (10 + 11 + 10 + 10) / 4 = 10.25, not the middle
    // of the bounds, which is 10.5.
    EXPECT_EQ(geometry.centre, nVector(10.25f, 0.25f, 0.25f));
    EXPECT_EQ(geometry.bounds.min, nVector(10, 0, 0));
    EXPECT_EQ(geometry.bounds.max, nVector(11, 1, 1));
    ASSERT_EQ(geometry.bone_bounds.size(), 3u);
    EXPECT_EQ(geometry.bone_bounds[0].max, nVector(11, 0, 0));
    EXPECT_EQ(geometry.bone_bounds[1].min, nVector(10, 0, 0));
    EXPECT_EQ(geometry.bone_bounds[1].max, nVector(11, 1, 0));
    EXPECT_EQ(geometry.bone_bounds[2].max, nVector());
    EXPECT_TRUE(geometry.materials.at(0)->render_word & nMaterial::Skinned);
    EXPECT_EQ(geometry.lod_distance, 5);
    EXPECT_NE(geometry.renderer_data, nullptr);

    // Releases the renderer data and resets skin and LOD distance to their defaults, but the
    // geometry keeps its name.
    geometry.Free();
    EXPECT_EQ(renderer.CountLiveData(), 0);
    EXPECT_FALSE(geometry.HasSkin());
    EXPECT_EQ(geometry.lod_distance, nGeometry::default_lod_distance);
    EXPECT_EQ(geometry.name, "mesh");
}

TEST_F(Geometry, IndexesPolygonsFilledInByHand)
{
    nGeometry geometry(engine);
    geometry.vertices.resize(4);
    // Only the corner counts are filled in. BuildPolyIndex adds them up, so the third polygon
    // starts at 3 + 4 = 7 and 10 bindings are needed in all.
    geometry.polygons = {{.binding_count = 3}, {.binding_count = 4}, {.binding_count = 3}};
    geometry.ComputeExtras();
    geometry.BuildPolyIndex();
    EXPECT_EQ(geometry.bindings.size(), 10u);
    EXPECT_EQ(geometry.polygons[2].first_binding, 7u);

    geometry.bindings = {0, 1, 3, 3, 0, 3, 0, 1, 3, 1};
    geometry.ComputeVertexToPolygon();
    // A polygon is listed once for each corner that uses the vertex, in ascending order. Polygon 1
    // has the corners 3, 0, 3, 0 and so appears twice for both. Vertex 2 is unused and gives an
    // empty range.
    const std::vector<std::uint32_t> expected[] = {{0, 1, 1}, {0, 2, 2}, {}, {0, 1, 1, 2}};
    for (std::uint32_t vertex = 0; vertex < 4; ++vertex) {
        const auto around = geometry.GetVertexPolygons(vertex);
        EXPECT_EQ(std::vector(around.begin(), around.end()), expected[vertex]);
    }
}

TEST_F(Geometry, FindsMaterialsByName)
{
    const LogCapture warnings;
    nGeometry& geometry = *MakeGeometry(engine, hinge, "door");
    geometry.AllocateMaterials(3);
    // With two materials of the same name, the first one is found.
    geometry.materials[1]->name = geometry.materials[2]->name = "oak";

    EXPECT_EQ(geometry.GetMaterial("oak"), geometry.GetMaterialFromIndex(1));
    EXPECT_EQ(geometry.GetMaterialFromIndex(3), nullptr);
    EXPECT_EQ(geometry.GetMaterial("ash"), nullptr);
    EXPECT_TRUE(warnings.Contains("Could not find material 'ash' in geometry 'door'."));
}

TEST_F(Geometry, SmoothsWithinEachMaterialsAngle)
{
    const nVector own(0, 0, 1);
    const nVector halfway = nVector(0, 1, 1).Normalize();
    // The limit is compared as a cosine. The two faces are at 90 degrees, cosine 0, and are
    // smoothed only if that is greater than the limit: -0.5 smooths, 0 and 0.99 do not. A limit of
    // 1 or more is replaced by -1 in the material, which smooths here.
    const struct {
        float given, stored;
        nVector on_hinge;
    } cases[] = {{0, 0, own}, {-0.5f, -0.5f, halfway}, {0.99f, 0.99f, own}, {1, -1, halfway}, {5, -1, halfway}};

    nGeometry& geometry = *MakeGeometry(engine, hinge);
    // No material 9 exists, so the second triangle's own corners get zero normals. Its face still
    // counts towards the smoothing of the first.
    geometry.polygons[1].material = 9;
    for (const auto& c : cases) {
        geometry.materials[0]->max_smoothing_angle = c.given;
        geometry.ComputeVertexNormal(true);
        EXPECT_EQ(geometry.vertex_normals, (std::vector<nVector>{c.on_hinge, c.on_hinge, own, {}, {}, {}})) << c.given;
        EXPECT_EQ(geometry.materials[0]->max_smoothing_angle, c.stored);
    }
}

TEST_F(Geometry, ShapesFaceOutwards)
{
    // Each shape comes with a point behind its surface: the middle for closed shapes, a point off
    // the plane for flat ones. The normal must point away from it. The box's nearest faces are 0.5
    // from the middle, hence the limit of 0.4.
    const std::pair<TestMesh, nVector> shapes[] = {
        {BoxMesh({1, 2, 3}), {}}, {SphereMesh(), {}}, {QuadMesh(), {0, 0, 1}}, {GridMesh(2), {0, -1, 0}}};
    for (const auto& [mesh, behind] : shapes) {
        nGeometry& geometry = *MakeGeometry(engine, mesh);
        geometry.ComputePolygonNormal();
        for (std::size_t p = 0; p < mesh.polygons.size(); ++p)
            EXPECT_GT(geometry.polygon_normals[p].Dot(geometry.GetCorner(geometry.polygons[p], 0) - behind), 0.4f);
    }
}

TEST_F(Geometry, TangentsFollowTheNormalMapsUVsAroundASphere)
{
    nGeometry& sphere = *MakeGeometry(engine, SphereMesh(1, 16));
    // Moves the UVs to set 2, so the test fails if tangents are taken from set 0 regardless of the
    // stage's setting.
    std::swap(sphere.uv_sets[0], sphere.uv_sets[2]);
    AddNormalMap(sphere, 2);
    sphere.ComputeVertexTangent();

    for (std::size_t i = 0; i < sphere.bindings.size(); ++i) {
        const nVector& point = sphere.vertices[sphere.bindings[i]];
        // Near the poles the direction east shrinks to nothing and the UVs converge, so there is
        // no clear tangent to compare.
        if (std::abs(point.y) > 0.9f)
            continue;
        const nVector eastwards = nVector(-point.z, 0, point.x).Normalize();
        const nTangentFrame& frame = sphere.vertex_tangents[i];
        // The radius is 1, so a point on the sphere is also its outward normal.
        ASSERT_GT(sphere.vertex_normals[i].Dot(point), 0.99f);
        ASSERT_GT(frame.tangent.Dot(eastwards), 0.99f);
        ASSERT_NEAR(frame.tangent.Dot(sphere.vertex_normals[i]), 0, 1e-5);
        // The binormal runs down the sphere: at (1, 0, 0) east is (0, 0, 1), and their cross
        // product is (0, -1, 0).
        ASSERT_GT(frame.binormal.Dot(point.Cross(eastwards)), 0.99f);
    }
}

TEST_F(Geometry, AMissingUVSetGivesZeroFramesAndOneWarning)
{
    nGeometry& box = *MakeGeometry(engine, BoxMesh(), "box");
    AddNormalMap(box, 1);
    const LogCapture warnings;
    box.ComputeVertexTangent();

    // One warning for the whole mesh, not one for each corner.
    EXPECT_EQ(warnings.Count("Missing UV sets to compute tangent frame in 'box'."), 1);
    EXPECT_EQ(box.vertex_tangents.at(23).tangent, nVector());
}

} // namespace
