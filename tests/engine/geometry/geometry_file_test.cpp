/*
 * Builds NML text by hand, feeds it to an nGeometry and checks what is kept, refused or written
 * back. Small helpers assemble encoded data blocks and sections as strings, and the shared
 * constants combine these into one valid triangle. Read parses the text and passes it to the
 * fixture's geometry, Write goes the other way, and the captured log shows whether a problem was
 * reported. Tests that read more than once reuse the same geometry, so a new read must also
 * replace what the last one left.
 */
#include "engine/geometry/geometry.h"

#include "engine/material/material.h"
#include "foundation/nml/parser.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"

namespace {

using namespace std::string_literals;

// The header gives the length of the encoded text first and the decoded size second, so three yEnc
// bytes get 3:3@. The sizes are separate because encoded text may be longer than its result: one
// case below has 40 characters for 36 bytes.
std::string Data(const std::string& encoded, std::size_t size, const char* encoding = "@")
{
    return "<Data==" + std::to_string(encoded.size()) + ":" + std::to_string(size) + encoding + "\n" + encoded + ">";
}

/// yEnc adds 42 to each byte; none of the bytes used here needs an escape.
std::string Bytes(std::string bytes)
{
    // The parameter is a copy, so it is encoded in place. The cast lets a sum wrap within the
    // byte: 0x81 becomes 0xAB.
    for (char& byte : bytes)
        byte = static_cast<char>(byte + 42);
    return Data(bytes, bytes.size());
}

// Lays out each word with its low byte first, so 0x3F800000 becomes the bytes 00 00 80 3F. Counts,
// indices and floats can share one list, as floats are given by their bit patterns.
std::string Words(std::initializer_list<std::uint32_t> words)
{
    std::string bytes;
    for (const std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(word >> shift);
    return Bytes(bytes);
}

// Neither count is derived from the data, which lets a test pass counts that disagree with it. A
// record is a corner count, that many vertex indices and a material index, so the data should hold
// 2 * count + binding_count words: 2 * 1 + 3 = 5 for one triangle.
std::string Polygons(int count, int binding_count, const std::string& data, const char* section = "Polygon")
{
    return "<"s + section + "=<Count=" + std::to_string(count) + "><BindingCount=" + std::to_string(binding_count) +
           ">" + data + ">";
}

// The polygon in its spelled-out form. The outer counts stay at 1 and 3 whatever the children say.
std::string AsciiPolygon(const std::string& children)
{
    return Polygons(1, 3, "<Data=<Polygon=" + children + ">>", "APolygon");
}

// IEEE 754 bit patterns of 1.0f and 0.5f, because Words takes integers.
constexpr std::uint32_t one = 0x3F800000;
constexpr std::uint32_t half = 0x3F000000;

// One triangle with the corners (1, 2, 3), (0, 0, 0) and (1, 0, 0), in the second of two materials.
const std::string materials = "<Materials=<Material><Note><Material=<Id=\"oak\">>>";
// These strings are built at program start in the order written, so each must stay below the ones
// it is put together from.
const std::string vertex_data = Data("**\xAAi***j**jj**************\xAAi********", 36);
const std::string vertices = "<Vertex=<Count=3>" + vertex_data + ">";
// Corner count 3, vertices 0, 1 and 2, then material 1. The Note tag between the materials takes
// up no index, so 1 is oak.
const std::string polygons = Polygons(1, 3, Words({3, 0, 1, 2, 1}));
const std::string indices = "<Index=0><Index=1><Index=2>";
const std::string triangle = materials + vertices + polygons;

// A normal is three signed bytes scaled by 127: 0x81 is -127 and reads as -1. The s suffix keeps
// the zero bytes, at which a plain C string would end.
const std::string polygon_normal_data = Bytes("\0\0\x81"s);
const std::string vertex_normal_data = Bytes("\x7F\0\0\0\x7F\0\0\0\x81"s);
// Three colours of three floats take 36 bytes and three UV pairs take 24, so each can serve as
// data of the wrong size for the other.
const std::string color_data = Words({one, 0, 0, 0, half, 0, 0, 0, one});
const std::string uv_data = Words({0, half, one, 0, one, one});

class GeometryFile : public EngineTest {
protected:
    // Returns whether the geometry accepted the sections. Even text that should be refused has to
    // parse, so that false comes from the geometry and not from the parser. Clearing the log first
    // limits later checks to the messages of this read.
    bool Read(const std::string& sections)
    {
        log.Clear();
        nMetaFile file;
        EXPECT_TRUE(nMetaParser::LoadText("<NML=1.0><Geometry=" + sections + ">", file)) << log.GetText();
        return geometry.FromMetaFile(file);
    }

    std::string Write()
    {
        nMetaFile file;
        EXPECT_TRUE(geometry.ToMetaFile(file));
        return nMetaParser::SaveText(file).value_or("");
    }

    LogCapture log;
    nGeometry geometry{engine};
};

TEST_F(GeometryFile, AllFormsOfAMeshReadAlike)
{
    // Polygons may come before the vertices and materials they refer to. Each form also carries
    // something that must neither change the result nor cause a warning: an empty AVertex claiming
    // nine vertices beside the real Vertex, a Note and a second data block in a UV section whose
    // count is 1, and components left out of C and T tags, which count as 0.
    const std::string forms[] = {
        "<UV=<Count=1>" + uv_data + "><RGB=" + color_data + ">" + polygons + vertices + "<AVertex=<Count=9><Data>>",
        "<Vertex=<Count=3>" + Data("D  \" /P   $   $!                   \" /P          \n", 36, "") + ">" + polygons +
            "<RGB=" + color_data + "><UV=<Count=1><Note>" + uv_data + uv_data + ">",
        "<AVertex=<Count=3><Data=<V=<X=1><Y=2.0><Z=3>><V=<X=0><Y=0><Z=0>><V=<X=1><Y=0><Z=0>>>>" +
            AsciiPolygon("<Count=3><Material=1>" + indices) +
            "<ARGB=<Count=3><Data=<C=<R=1.0><G=1>><C=<G=0.5>><C=<B=1.0>>>>"
            "<AUV=<Count=1><Data=<T=<V=0.5>><T=<U=1.0>><T=<V=1.0><U=1.0>>>>"};
    for (const std::string& form : forms) {
        ASSERT_TRUE(Read(form + materials)) << log.GetText();
        EXPECT_EQ(geometry.vertices, (std::vector<nVector>{{1, 2, 3}, {0, 0, 0}, {1, 0, 0}}));
        EXPECT_EQ(geometry.bindings, (std::vector<std::uint32_t>{0, 1, 2}));
        EXPECT_EQ(geometry.materials.at(geometry.polygons.at(0).material)->name, "oak");
        EXPECT_EQ(geometry.colors, (std::vector<nColor>{{1, 0, 0}, {0, 0.5f, 0}, {0, 0, 1}}));
        EXPECT_EQ(geometry.uv_sets[0], (std::vector<nUV>{{0, 0.5f}, {1, 0}, {1, 1}}));
        EXPECT_TRUE(geometry.uv_sets[1].empty());
        EXPECT_FALSE(log.Contains("[!]")) << log.GetText();
    }
}

TEST_F(GeometryFile, TheWriterGivesBackTheSameBytesInItsOwnOrder)
{
    // The proxy is loaded by name while the mesh is read, so its file has to exist first.
    files.Put("far.nmg", GeometryText(BoxMesh()));
    ASSERT_TRUE(Read(triangle +
                     "<ZFar=0><LodNull=1><ShadowNull=1><ShadowNull=0><LodDistance=20><LodProxy=\"far.nmg\">" +
                     "<ShadowProxy=3><RenderWord=<UseNormal><Odd>><UV=<Count=1>" + uv_data + "><RGB=" + color_data +
                     "><PNormal=" + polygon_normal_data + "><VNormal=" + vertex_normal_data + "<Count=3>>" +
                     "<Skin=<Bones=<Id=0><Id=\"knee\">><Weights=<W=\"1,0,0,0:9,9,0,0\">>>"));
    EXPECT_EQ(geometry.polygon_normals.at(0), nVector(0, 0, -1));
    EXPECT_EQ(geometry.lod_proxy->bounds.max, nVector(0.5f, 0.5f, 0.5f));

    const std::string text = Write();
    // Each piece is searched for from where the last one was found, so the list fixes the order of
    // the output as well as its content. The bone whose id was a number comes back with an empty
    // name. The weights 9,9 come back as 127,127: each is 9 / 18 = 0.5 of the sum, and 0.5 * 255 =
    // 127.5 loses its fraction.
    const std::string expected[] = {"<UseNormal>",
                                    vertex_data,
                                    "<BindingCount=3>",
                                    Words({3, 0, 1, 2, 1}),
                                    polygon_normal_data,
                                    vertex_normal_data,
                                    "<Id=\"\">",
                                    "<Id=\"knee\">",
                                    "\"1,0,0,0:127,127,0,0\"",
                                    color_data,
                                    uv_data,
                                    "<LodProxy=\"far.nmg\">",
                                    "<LodDistance=20.0",
                                    "<LodNull=1>",
                                    "<ZFar=0.0",
                                    "<Id=\"oak\">"};
    std::size_t position = 0;
    for (const std::string& piece : expected) {
        position = text.find(piece, position);
        ASSERT_NE(position, std::string::npos) << piece << " in\n" << text;
    }

    ASSERT_TRUE(Read(triangle));
    // Reading the bare triangle must clear the optional parts of the first read, and parts that
    // are not set are not written.
    for (const char* absent : {"Lod", "Shadow", "ZFar", "Skin", "<UV", "RGB", "PNormal", "VNormal"})
        EXPECT_EQ(Write().find(absent), std::string::npos) << absent;
}

TEST_F(GeometryFile, ADamagedMeshIsRefused)
{
    // Some counts would slip through a plain size check. Three polygons with -1 bindings ask for 2
    // * 3 - 1 = 5 words, exactly what the data holds, so a negative count must be refused as such.
    // 2,000,000,000 of both ask for 6,000,000,000 words, which does not fit 32 bits. Material
    // 0x10000 would pass as 0 if cut to 16 bits. Vertex also needs its count ahead of its data,
    // while VNormal takes it on either side.
    const std::string damaged[] = {
        "<Vertex=" + vertex_data + "<Count=3>>" + polygons,
        "<Vertex=<Count=4>" + vertex_data + ">" + polygons,
        "<Vertex=<Count=3.0>" + vertex_data + ">" + polygons,
        "<Vertex=<Count=3><Data=\"text\">>" + polygons,
        "<Vertex=<Count=3>" + Data(std::string(40, '!'), 36, "") + ">" + polygons,
        "<AVertex=<Count=2000000000><Data>>" + polygons,
        "<AVertex=<Count=-3><Data>>" + polygons,
        vertices + Polygons(1, 3, Words({3, 0, 1, 3, 0})),
        vertices + Polygons(1, 3, Words({3, 0, 1, 2, 0x10000})),
        vertices + Polygons(1, 3, Words({4, 0, 1, 2, 0})),
        vertices + Polygons(1, 3, Words({2, 0, 1, 0, 0})),
        vertices + Polygons(1, 3, Words({0xFFFFFFFF, 0, 1, 2, 0})),
        vertices + Polygons(1, 3, Words({1, 0, 0, 0, 0})),
        vertices + Polygons(3, -1, Words({3, 0, 1, 2, 0})),
        vertices + Polygons(2000000000, 2000000000, Words({3, 0, 1, 2, 0})),
        vertices + AsciiPolygon("<Count=2><Material=0>" + indices),
        vertices + AsciiPolygon("<Count=3><Material=\"oak\">" + indices),
        vertices + AsciiPolygon("<Count=3>" + indices),
        vertices + AsciiPolygon("<Count=3><Material=0><Index=0><Index=1><Index=-1>"),
    };
    for (const std::string& sections : damaged) {
        EXPECT_FALSE(Read(materials + sections)) << sections;
        // A refusal leaves no polygons or bindings that could point at vertices or materials which
        // are not there.
        EXPECT_TRUE(geometry.polygons.empty() && geometry.bindings.empty()) << sections;
        EXPECT_TRUE(log.Contains("Incomplete")) << sections;
    }
}

TEST_F(GeometryFile, ADamagedOptionalSectionIsDropped)
{
    // A mesh can do without these sections, so a bad one costs only itself and a warning. Sizes
    // follow from the triangle: 3 bytes for its one polygon normal, 9 for three vertex normals, 36
    // for colours and 24 for each UV set.
    const std::string damaged[] = {"<PNormal=<Count=3>" + vertex_normal_data + ">",
                                   "<VNormal=<Count=1>" + polygon_normal_data + ">",
                                   "<VNormal=<Count=3>" + polygon_normal_data + ">",
                                   "<RGB=" + uv_data + ">",
                                   "<ARGB=<Count=9><Data>>",
                                   "<UV=<Count=1>" + color_data + ">",
                                   "<UV=" + uv_data + ">"};
    for (const std::string& section : damaged) {
        EXPECT_TRUE(Read(triangle + section)) << section;
        EXPECT_TRUE(geometry.polygon_normals.empty() && geometry.vertex_normals.empty() && geometry.colors.empty() &&
                    geometry.uv_sets[0].empty())
            << section;
        EXPECT_TRUE(log.Contains("[!]")) << section;
    }
}

TEST_F(GeometryFile, ShortListsArePaddedAndSurplusUVSetsIgnored)
{
    ASSERT_TRUE(Read(materials + "<AVertex=<Count=3><Data=<V=<X=1><Y=2><Z=3>>>>" + polygons +
                     "<ARGB=<Count=3><Data=<C>>><UV=<Count=5><Data>" + uv_data + uv_data + uv_data + ">"));
    EXPECT_EQ(geometry.vertices, (std::vector<nVector>{{1, 2, 3}, {}, {}}));
    // An empty C tag is a colour without any channels, hence black, while entries with no tag at
    // all are filled with white.
    EXPECT_EQ(geometry.colors, (std::vector{nColor::Black, nColor::White, nColor::White}));
    EXPECT_EQ(geometry.uv_count, 3u);
    // The empty data block still takes up set 0, so the next two blocks fill sets 1 and 2, and the
    // last one finds no set left.
    EXPECT_TRUE(geometry.uv_sets[0].empty());
    EXPECT_EQ(geometry.uv_sets[2].size(), 3u);
    EXPECT_TRUE(log.Contains("Not enough <Value> tags") && log.Contains("requires more UV channels"));
}

TEST_F(GeometryFile, SkinWeightsAreNormalisedOrElseZero)
{
    // The text puts bones before weights, the struct weights before bones. Weights of 100,100
    // become 100 / 200 = 0.5 each, and bone -1 is stored as UINT16_MAX. Weights that sum to 0
    // cannot be divided by their sum, so they give an all-zero entry, as does a short, non-text or
    // absent one.
    const std::pair<std::string, nSkinWeight> cases[] = {
        {"<W=\"3,0,0,0:255,0,0,0\">", {{1, 0, 0, 0}, {3, 0, 0, 0}}},
        {"<W=\"1,2,0,-1:100,100,0,0\">", {{0.5f, 0.5f, 0, 0}, {1, 2, 0, UINT16_MAX}}},
        {"<W=\"1,2,3,4:0,0,0,0\">", {}},
        {"<W=\"1,2,3,4:9,9,9\">", {}},
        {"<W=7>", {}},
        {"", {}}};
    for (const auto& [text, expected] : cases) {
        ASSERT_TRUE(Read(triangle + "<Skin=<Bones=<Id=\"hip\">><Weights=" + text + ">>"));
        // There is one entry per vertex even though the text holds at most one W tag.
        ASSERT_EQ(geometry.skin_weights.size(), 3u);
        EXPECT_EQ(geometry.skin_weights[0].weights, expected.weights) << text;
        EXPECT_EQ(geometry.skin_weights[0].bones, expected.bones) << text;
    }
    ASSERT_TRUE(Read(triangle + "<Skin=<Bones><Weights=" + cases[0].first + ">>"));
    EXPECT_FALSE(geometry.HasSkin());
}

TEST_F(GeometryFile, OnlyACompleteGeometryIsAnnounced)
{
    std::vector<nGeometry*> announced;
    const auto note = [](nCoreMessage, void* data, void* user) {
        static_cast<std::vector<nGeometry*>*>(user)->push_back(static_cast<nGeometryMessage*>(data)->geometry);
    };
    nCoreListener listener{note, &announced};
    engine.core_listeners.Add(&listener);

    nMetaFile file;
    // Without materials the polygon's index 1 refers to nothing, so the read fails and nothing is
    // announced.
    EXPECT_FALSE(Read(vertices + polygons));
    EXPECT_EQ(geometry.AsMetaTag(file), nullptr);
    EXPECT_TRUE(Read(triangle));
    // A tag with another name is turned down without touching the mesh, unlike a damaged Geometry,
    // which ends up empty.
    EXPECT_FALSE(geometry.FromMetaTag(file, nMetaTag("Scene")));
    EXPECT_TRUE(geometry.HasMesh());
    EXPECT_EQ(announced, std::vector{&geometry});
}

// Loading a.nmg loads b.nmg, which asks for a.nmg before that is finished. The engine must hand
// out the geometry it has already begun, or the two would load each other without end.
TEST_F(GeometryFile, GeometriesMayBeEachOthersProxies)
{
    files.Put("a.nmg", GeometryText(QuadMesh(), {}, "<LodProxy=\"b.nmg\">"));
    files.Put("b.nmg", GeometryText(QuadMesh(), {}, "<ShadowProxy=\"a.nmg\">"));
    nGeometry* a = engine.LoadGeometry("a.nmg");
    EXPECT_EQ(a->lod_proxy->shadow_proxy, a);

    // The proxy reference does not keep its target alive; it turns null when the target is
    // deleted.
    delete a->lod_proxy.Get();
    EXPECT_EQ(a->lod_proxy.Get(), nullptr);
}

} // namespace
