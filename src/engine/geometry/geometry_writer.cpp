/*
 * Turns a geometry into a "Geometry" tag holding its flags, mesh sections, proxy names, distances
 * and materials. Bulk arrays pass through `WriteElements`, which flattens them into plain numbers,
 * and then `WriteNumbers`, which fixes the byte order and attaches the bytes. Skin data is written
 * as text instead. Optional mesh arrays get a section only when they hold something, so a missing
 * section stands for an empty array.
 */
#include "engine/geometry/geometry_format.h"
#include "engine/material/material.h"
#include "foundation/core/byte_order.h"
#include "foundation/core/convert.h"
#include "foundation/system/log.h"

namespace {

/// Adds a binary "Data" to a section.
template <typename Number>
void WriteNumbers(nMetaWriter& section, std::vector<Number> numbers)
{
    // The vector is taken by value because this rewrites it in place. Afterwards it holds bytes in
    // the file's order and is no longer fit for arithmetic.
    for (Number& number : numbers)
        StoreBytes<Number>(&number, number, nGeometry::endian);
    auto data = MakeTag("Data");
    data->SetBinary(numbers.data(), static_cast<std::uint32_t>(numbers.size() * sizeof(Number)),
                    nMetaTag::Binary::YEnc);
    section.Add(std::move(data));
}

/// Adds a "Data" of the numbers, given as an array, that `pack` makes of each element.
template <typename Element, typename Pack>
void WriteElements(nMetaWriter& section, const std::vector<Element>& elements, Pack pack)
{
    using Packed = std::invoke_result_t<Pack, Element>;
    // The array that `pack` returns fixes both the number type and the count per element: ten
    // vertices packed as x, y, z reserve thirty numbers.
    std::vector<typename Packed::value_type> numbers;
    numbers.reserve(elements.size() * std::tuple_size_v<Packed>);
    for (const Element& element : elements)
        for (const auto number : pack(element))
            numbers.push_back(number);
    WriteNumbers(section, std::move(numbers));
}

void WriteVertices(nMetaWriter section, const std::vector<nVector>& vertices)
{
    section.Write("Count", vertices.size());
    WriteElements(section, vertices, [](const nVector& v) { return std::array{v.x, v.y, v.z}; });
}

// Each polygon becomes a run of words: its corner count, its vertex indices, its material. A
// triangle on vertices 4, 5, 6 with material 1 gives 3, 4, 5, 6, 1. Runs vary in length, so they
// can only be walked from the start. The total is two words per polygon plus one per binding, here
// 2 + 3 = 5.
void WritePolygons(nMetaWriter section, const nGeometry& geometry)
{
    std::vector<std::uint32_t> words;
    words.reserve(2 * geometry.polygons.size() + geometry.bindings.size());
    for (const nPolygon& polygon : geometry.polygons) {
        words.push_back(polygon.binding_count);
        for (const std::uint32_t vertex : geometry.GetBindings(polygon))
            words.push_back(vertex);
        words.push_back(polygon.material);
    }
    section.Write("Count", geometry.polygons.size());
    section.Write("BindingCount", geometry.bindings.size());
    WriteNumbers(section, std::move(words));
}

// Each component is scaled and stored as one signed byte, three bytes per normal, so precision is
// lost. Whoever reads them must divide by the same scale, and changing it alters the meaning of
// files already written.
void WriteNormals(nMetaWriter section, const std::vector<nVector>& normals)
{
    section.Write("Count", normals.size());
    WriteElements(section, normals, [](const nVector& normal) {
        const nVector n = normal * geometry_format::normal_scale;
        return std::array{ToInteger<std::int8_t>(n.x), ToInteger<std::int8_t>(n.y), ToInteger<std::int8_t>(n.z)};
    });
}

// Four bone indices, a colon, then four scaled integer weights in the same order, so the first
// weight belongs to the first bone.
nString FormatSkinWeight(const nSkinWeight& skin)
{
    const auto weight = [&](int i) { return ToInteger(skin.weights[i] * geometry_format::weight_scale); };
    return nString::Format("%d,%d,%d,%d:%d,%d,%d,%d", skin.bones[0], skin.bones[1], skin.bones[2], skin.bones[3],
                           weight(0), weight(1), weight(2), weight(3));
}

void WriteSkin(nMetaWriter section, const nGeometry& geometry)
{
    // A bone without a name still needs its tag, or the numbers of all later ones would shift.
    nMetaWriter bones = section.List("Bones");
    for (const nString& id : geometry.bone_ids)
        bones.Write("Id", id.View().data());

    // The entries carry no index. Their order alone links them to `skin_weights`, so none may be
    // skipped.
    nMetaWriter weights = section.List("Weights");
    for (const nSkinWeight& skin : geometry.skin_weights)
        weights.Write("W", FormatSkinWeight(skin));
}

// No count is written here, unlike in the vertex and normal sections. It follows from the length
// of the data, at three numbers per colour.
void WriteColors(nMetaWriter section, const std::vector<nColor>& colors)
{
    WriteElements(section, colors, [](const nColor& c) { return std::array{c.r, c.g, c.b}; });
}

void WriteUVSets(nMetaWriter section, const nGeometry& geometry)
{
    section.Write("Count", geometry.uv_count);
    // `first` requires that `uv_count` is no larger than the number of sets in the array.
    for (const std::vector<nUV>& set : std::span(geometry.uv_sets).first(geometry.uv_count))
        if (set.empty())
            LOG_ERROR << "Cannot serialize UV channel as it does not exist.";
        else
            WriteElements(section, set, [](const nUV& uv) { return std::array{uv.u, uv.v}; });
}

void WriteMesh(nMetaWriter& out, const nGeometry& geometry)
{
    WriteVertices(out.List("Vertex"), geometry.vertices);
    WritePolygons(out.List("Polygon"), geometry);
    if (!geometry.polygon_normals.empty())
        WriteNormals(out.List("PNormal"), geometry.polygon_normals);
    if (!geometry.vertex_normals.empty())
        WriteNormals(out.List("VNormal"), geometry.vertex_normals);
    if (!geometry.bone_ids.empty())
        WriteSkin(out.List("Skin"), geometry);
    if (!geometry.colors.empty())
        WriteColors(out.List("RGB"), geometry.colors);
    if (geometry.uv_count > 0)
        WriteUVSets(out.List("UV"), geometry);
}

} // namespace

// Gives null for a geometry without a mesh or without materials, so callers must be ready for no
// tag at all.
std::unique_ptr<nMetaTag> nGeometry::AsMetaTag(nMetaFile& file) const
{
    if (!HasMesh() || materials.empty())
        return nullptr;

    nMetaWriter out(file, "Geometry");
    nMetaWriter flags = out.List("RenderWord");
    // Only bits listed in the name table are saved. A new flag needs an entry there to reach the
    // file.
    for (const nNamedFlag& flag : geometry_format::render_word_names)
        flags.WritePresence(flag.name, render_word & flag.value);
    WriteMesh(out, *this);

    // Proxies are stored by name, not embedded, so a reader has to find the geometry again from
    // that name.
    if (lod_proxy)
        out.Write("LodProxy", lod_proxy->name);
    if (shadow_proxy)
        out.Write("ShadowProxy", shadow_proxy->name);
    out.WriteUnless("LodDistance", lod_distance, default_lod_distance);
    out.WriteUnless("LodNull", lod_null, false);
    out.WriteUnless("ShadowNull", shadow_null, false);
    // A negative `z_far` is left out, while zero is written.
    if (z_far >= 0.0f)
        out.Write("ZFar", z_far);

    // Polygons refer to materials by index, so the table must keep the order of `materials`.
    nMetaWriter table = out.List("Materials");
    for (const auto& material : materials)
        table.Add(material->AsMetaTag(file));
    return out.Finish();
}
