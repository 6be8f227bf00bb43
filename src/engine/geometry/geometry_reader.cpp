/*
 * Loads a geometry from a tree of tags, in which several sections come in either a binary or an
 * ASCII form. FromMetaTag empties the geometry, lets ParseSections fill it, loads the proxies and
 * the plain fields, and announces the result. The sections run in a fixed order because the later
 * ones are measured against the vertices, polygons and bindings read before them. Binary parsers
 * rest on DecodeNumbers, which takes a tag whole or not at all; the ASCII lists go through
 * ReadList or AddAsciiPolygons. A bad section is mostly logged and passed over, and the load fails
 * only without a mesh or materials.
 */
#include "engine/engine.h"
#include "engine/geometry/geometry_format.h"
#include "engine/material/material.h"
#include "engine/resource/load_scope.h"
#include "foundation/core/byte_order.h"
#include "foundation/core/scope.h"
#include "foundation/nml/scanner.h"
#include "foundation/system/benchmark.h"
#include "foundation/system/log.h"

#include <algorithm>
#include <numeric>

namespace {

/// An ASCII list may hold fewer vertices than its count announces, but not so many fewer that a few bytes of a file
/// could claim all memory.
constexpr int max_unsupplied_vertices = 65536;

/// A section's "Data", and the counts that come before it; later ones have no effect.
struct CountedData {
    // An empty optional compares below any number, so `count > 0` also fails for a missing count,
    // and `count <= 0` holds for it.
    std::optional<int> count;
    int binding_count = 0;
    const nMetaTag* data = nullptr;
};

CountedData FindCountedData(const nMetaFile& file, const nMetaTag& section)
{
    CountedData found;
    for (const nMetaTag& child : section.Children(&file)) {
        if (child.name == "Count")
            found.count = child.GetInt();
        else if (child.name == "BindingCount")
            found.binding_count = child.GetInt();
        else if (child.name == "Data") {
            found.data = &child;
            break;
        }
    }
    return found;
}

/// The numbers in a binary tag. None unless it holds exactly `count` of them.
template <typename Number>
std::vector<Number> DecodeNumbers(const nMetaTag& data, std::size_t count)
{
    // Four vertices of 3 floats make 12 numbers or 48 bytes; a tag of 47 or 49 bytes gives
    // nothing. Callers can therefore take an empty result as failure whenever they asked for at
    // least one number.
    const std::uint32_t size = data.GetBinarySize();
    if (size != count * sizeof(Number))
        return {};

    std::vector<Number> numbers(count);
    if (!data.GetBinaryData(numbers.data(), size))
        return {};
    // Converts each number in place from the byte order of the file.
    for (Number& number : numbers)
        number = LoadBytes<Number>(&number, nGeometry::endian);
    return numbers;
}

/// `count` elements of `width` numbers each, or none.
template <typename Element, typename Number, std::size_t width>
std::vector<Element> DecodeElements(const nMetaTag& data, std::size_t count)
{
    const std::vector<Number> numbers = DecodeNumbers<Number>(data, count * width);
    std::vector<Element> elements;
    elements.reserve(numbers.size() / width);
    // The numbers are either complete or absent, so their count is a multiple of `width` and the
    // highest index stays in range.
    for (std::size_t i = 0; i < numbers.size(); i += width)
        if constexpr (width == 2)
            elements.emplace_back(numbers[i], numbers[i + 1]);
        else
            elements.emplace_back(numbers[i], numbers[i + 1], numbers[i + 2]);
    return elements;
}

std::vector<nVector> DecodeNormals(const nMetaTag& data, std::size_t count)
{
    std::vector<nVector> normals = DecodeElements<nVector, std::int8_t, 3>(data, count);
    // Rounding to bytes leaves a length slightly off 1, hence the second normalization: (90, 90,
    // 0) / 127 has a length of about 1.002.
    for (nVector& normal : normals)
        normal = (normal / geometry_format::normal_scale).Normalize();
    return normals;
}

/// Adds a polygon from a file, unless it is out of range.
bool AddCheckedPolygon(nGeometry& geometry, std::span<const std::uint32_t> indices, std::uint32_t material)
{
    const auto is_vertex = [&](std::uint32_t index) { return index < geometry.vertices.size(); };
    // Corner counts and material numbers are kept in 16 bits, where 70000 would turn into 4464. A
    // negative number from an ASCII tag arrives here as a huge unsigned one and is refused as
    // well. An empty index list passes.
    if (indices.size() > UINT16_MAX || material > UINT16_MAX || !std::all_of(indices.begin(), indices.end(), is_vertex))
        return false;
    geometry.AddPolygon(indices, static_cast<std::uint16_t>(material));
    return true;
}

bool AddBinaryPolygons(nGeometry& geometry, const CountedData& section)
{
    // ReadPolygons has checked that both the count and the data exist.
    const std::size_t polygon_count = *section.count;
    // Besides its indices, each polygon takes a word for the corner count and one for the
    // material. A triangle and a quad with 7 bindings need 2 * 2 + 7 = 11 words.
    const auto words = DecodeNumbers<std::uint32_t>(*section.data, 2 * polygon_count + section.binding_count);
    if (words.empty())
        return false;

    // Reserving only after decoding means that the announced counts have been matched against the
    // bytes really present.
    geometry.polygons.reserve(polygon_count);
    geometry.bindings.reserve(section.binding_count);
    for (std::span rest(words); !rest.empty();) {
        const std::size_t corners = rest[0];
        // The corner count comes from the file, so it is checked against the words left before
        // `subspan` uses it. Each pass consumes at least two words, which guarantees that the loop
        // ends.
        if (corners + 2 > rest.size() || !AddCheckedPolygon(geometry, rest.subspan(1, corners), rest[corners + 1]))
            return false;
        rest = rest.subspan(corners + 2);
    }
    return true;
}

bool AddAsciiPolygon(nGeometry& geometry, const nMetaFile& file, const nMetaTag& polygon)
{
    const nMetaTag* count = polygon.GetTag("Count;", &file);
    const nMetaTag* material = polygon.GetTag("Material;", &file);
    if (!count || !material) {
        LOG_ERROR << "Corrupt <Polygon> tag in <APolygon>.";
        // An empty polygon takes the place of the corrupt one, so that the polygons after it keep
        // their numbers. Reading goes on, but the totals checked in ReadPolygons must still come
        // out right.
        return AddCheckedPolygon(geometry, {}, 0);
    }

    std::vector<std::uint32_t> indices;
    for (const nMetaTag& child : polygon.Children(&file))
        if (child.name == "Index")
            indices.push_back(child.GetInt());
    // A polygon whose number of Index tags differs from its Count makes the whole list fail.
    return std::ssize(indices) == count->GetInt() && AddCheckedPolygon(geometry, indices, material->GetInt());
}

bool AddAsciiPolygons(nGeometry& geometry, const nMetaFile& file, const CountedData& section)
{
    for (const nMetaTag& polygon : section.data->Children(&file)) {
        // Surplus polygons are dropped, not treated as failure: the list already has the announced
        // length, which ReadPolygons accepts if the bindings match too.
        if (std::ssize(geometry.polygons) == section.count) {
            LOG_ERROR << "Corrupted <APolygon> tag, too many polygons.";
            break;
        }
        if (!AddAsciiPolygon(geometry, file, polygon))
            return false;
    }
    return true;
}

/// Keeps the polygons that `add` reads only if they are just what the section announces.
template <typename Add>
bool ReadPolygons(nGeometry& geometry, const CountedData& section, Add add)
{
    // The order of the tests matters: `add` dereferences the data and the count, so it may run
    // only after both are known to exist. The totals are compared last, once the polygons are in.
    if (section.data && section.count > 0 && section.binding_count > 0 && add() &&
        std::ssize(geometry.polygons) == section.count && std::ssize(geometry.bindings) == section.binding_count)
        return true;
    // Polygons read before the failure are removed too, so no partial mesh remains.
    geometry.polygons.clear();
    geometry.bindings.clear();
    return false;
}

/// The numbers of "b,b,b,b:w,w,w,w", with the weights scaled to a sum of 1. All zero for anything else.
nSkinWeight ParseSkinWeight(std::string_view text)
{
    std::array<int, 2 * nSkinWeight::influence_count> numbers{};
    const char* position = text.data();
    const char* const end = position + text.size();
    // Steps over one separator after each number, whether comma or colon, so bones and weights
    // land in one array, bones first. Text that ends before the last number gives the empty
    // result.
    for (int& number : numbers) {
        position = SkipSpace(position, end);
        if (position == end)
            return {};
        number = nString::atoi(position, end);
        position = NextEntry(position, end, true);
        if (position != end)
            ++position;
    }

    nSkinWeight skin;
    for (int i = 0; i < nSkinWeight::influence_count; ++i) {
        // Negative weights count as 0, so that they cannot cancel out others in the sum.
        const int weight = std::max(numbers[nSkinWeight::influence_count + i], 0);
        // The conversion to unsigned makes a negative bone number huge, so -1 and 70000 both end
        // up as 65535.
        skin.bones[i] = static_cast<std::uint16_t>(std::min<unsigned>(numbers[i], UINT16_MAX));
        skin.weights[i] = static_cast<float>(weight) / geometry_format::weight_scale;
    }
    // For "3,5,0,0:192,64,0,0" the weights are about 0.753 and 0.251, with a sum of 1.004;
    // dividing by it gives 0.75 and 0.25. A sum of 0 has to be caught before that division.
    const float sum = std::accumulate(skin.weights.begin(), skin.weights.end(), 0.0f);
    if (sum == 0.0f)
        return {};
    for (float& weight : skin.weights)
        weight /= sum;
    return skin;
}

/// A component of an ASCII colour or UV; 0 unless it is a float.
float GetComponent(const nMetaFile& file, const nMetaTag& value, const char* path)
{
    const nMetaTag* component = value.GetTypedTag(path, nMetaTag::Type::Float, &file);
    return component ? component->GetFloat() : 0.0f;
}

/// Reads a list's children into `elements`, as far as both go. Returns by how many the list is longer.
template <typename Element, typename Read>
std::ptrdiff_t ReadList(const nMetaFile& file, const nMetaTag& list, std::vector<Element>& elements, Read read)
{
    // Counting goes on past the end of `elements`: five children for three elements return 2. Two
    // children return -1, and the last element keeps the value that the caller gave it.
    std::ptrdiff_t count = 0;
    for (const nMetaTag& child : list.Children(&file)) {
        if (count < std::ssize(elements))
            elements[count] = read(child);
        ++count;
    }
    return count - std::ssize(elements);
}

/// Sets the geometry's `uv_count`, and returns the "Data" of each set.
std::vector<const nMetaTag*> FindUVSets(nGeometry& geometry, const nMetaFile& file, const nMetaTag& section)
{
    const nMetaTag* count = section.GetTag("Count;", &file);
    if (!count) {
        LOG_ERROR << "Could not locate Count tag in UV tag while loading '" << geometry.name << "'.";
        // `uv_count` is still 0 here, as ParseSections reset it.
        return {};
    }
    geometry.uv_count = count->GetInt();
    if (geometry.uv_count > nUVMapCount) {
        LOG_WARNING << "'" << geometry.name << "' requires more UV channels than this build can handle.";
        LOG_WARNING << "   Please increase nUVMapCount and recompile the engine to fully import this object.";
        geometry.uv_count = nUVMapCount;
    }

    // Data tags beyond `uv_count` are ignored. If there are fewer, `uv_count` keeps the announced
    // number and the sets without data stay empty.
    std::vector<const nMetaTag*> sets;
    for (const nMetaTag& child : section.Children(&file))
        if (child.name == "Data" && sets.size() < geometry.uv_count)
            sets.push_back(&child);
    return sets;
}

} // namespace

bool nGeometry::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    nBenchmark benchmark(true);
    LOG_INFO << "Loading geometry '" << file.name << "'.";
    // Checked before Free, so a tag of the wrong kind leaves the geometry as it was.
    if (tag.name != "Geometry")
        return false;

    const nLoadScope loading(*this);
    const ntScopedValue reading(being_read, true);
    Free();
    ParseSections(file, tag);
    if (const nMetaTag* proxy = tag.GetTag("LodProxy;", &file))
        lod_proxy = engine.LoadGeometry(proxy->GetString());
    if (const nMetaTag* proxy = tag.GetTag("ShadowProxy;", &file))
        shadow_proxy = engine.LoadGeometry(proxy->GetString());
    ReadFields(file, tag,
               {{"LodDistance", lod_distance}, {"LodNull", lod_null}, {"ShadowNull", shadow_null}, {"ZFar", z_far}},
               IgnoreTag);
    // The former content is gone by now, so after a failure the geometry holds only what could be
    // read.
    if (!HasMesh() || materials.empty())
        return false;

    EnforceValid();
    benchmark.Stop();
    LOG_INFO << "Done in " << benchmark.GetRawMs() << "ms. " << vertices.size() << " vertice, " << polygons.size()
             << " polygon(s), " << materials.size() << " material(s).";
    // Sent last, so that receivers see the geometry after EnforceValid and with its proxies and
    // fields in place.
    nGeometryMessage message{this};
    engine.BroadcastCoreMessage(nCoreMessage::GeometryRead, &message);
    return true;
}

void nGeometry::ParseSections(nMetaFile& file, const nMetaTag& tag)
{
    using Parser = void (nGeometry::*)(nMetaFile&, const nMetaTag&);
    // A section with only a binary form leaves the ASCII members null.
    struct Section {
        const char* path;
        Parser parse;
        const char* ascii_path = nullptr;
        Parser parse_ascii = nullptr;
    };
    // Whatever their order in the file, each section is checked against those above it here.
    static constexpr Section sections[] = {
        {"Materials;", &nGeometry::ParseMaterials},
        {"RenderWord;", &nGeometry::ParseRenderWord},
        {"Vertex;", &nGeometry::ParseVertex, "AVertex;", &nGeometry::ParseAsciiVertex},
        {"Polygon;", &nGeometry::ParsePolygon, "APolygon;", &nGeometry::ParseAsciiPolygon},
        {"PNormal;", &nGeometry::ParsePolygonNormal},
        {"VNormal;", &nGeometry::ParseVertexNormal},
        {"Skin;", &nGeometry::ParseSkin},
        {"RGB;", &nGeometry::ParseRGB, "ARGB;", &nGeometry::ParseAsciiRGB},
        {"UV;", &nGeometry::ParseUV, "AUV;", &nGeometry::ParseAsciiUV},
    };

    uv_count = 0;
    // The binary form wins if a file has both; the ASCII one is then not read at all.
    for (const Section& section : sections)
        if (const nMetaTag* found = tag.GetTag(section.path, &file))
            (this->*section.parse)(file, *found);
        else if (const nMetaTag* ascii = tag.GetTag(section.ascii_path, &file))
            (this->*section.parse_ascii)(file, *ascii);
}

void nGeometry::ParseMaterials(nMetaFile& file, const nMetaTag& section)
{
    for (const nMetaTag& child : section.Children(&file))
        if (child.name == "Material")
            materials.emplace_back(std::make_shared<nMaterial>(engine))->FromMetaTag(file, child);
}

void nGeometry::ParseRenderWord(nMetaFile& file, const nMetaTag& section)
{
    // Starts from zero, so only the flags named in the file are set. An unknown name costs a
    // warning but not the load.
    render_word = 0;
    for (const nMetaTag& child : section.Children(&file))
        if (const auto bit = FindNamedValue(geometry_format::render_word_names, child.name.c_str()))
            render_word |= *bit;
        else
            LOG_WARNING << "Unknown tag '" << child.name << "' in geometry '" << name << "'.";
}

void nGeometry::ParseVertex(nMetaFile& file, const nMetaTag& section)
{
    const CountedData found = FindCountedData(file, section);
    if (found.data && found.count > 0)
        vertices = DecodeElements<nVector, float, 3>(*found.data, *found.count);
    if (vertices.empty())
        LOG_ERROR << "Incomplete vertex chunk loading '" << name << "', expected vertex count integer tag.";
}

void nGeometry::ParseAsciiVertex(nMetaFile& file, const nMetaTag& section)
{
    const CountedData found = FindCountedData(file, section);
    // A count of 100000 with 40000 children is accepted, since 60000 are missing; with 30000
    // children 70000 are missing, and the section is refused before anything is allocated.
    if (!found.data || found.count <= 0 ||
        *found.count - found.data->GetChildren().GetCount() > max_unsupplied_vertices) {
        LOG_ERROR << "Incomplete vertex chunk loading '" << name << "', expected vertex count integer tag.";
        return;
    }

    // The announced size is set first, so vertices that the list does not supply keep their
    // default value and can still be named by polygons.
    vertices.resize(*found.count);
    const std::ptrdiff_t surplus = ReadList(file, *found.data, vertices, [](const nMetaTag& value) {
        nVector vertex;
        vertex.FromMetaTag(value);
        return vertex;
    });
    if (surplus > 0)
        LOG_ERROR << "Corrupter <AVertex> tag, more vertice than expected.";
}

void nGeometry::ParsePolygon(nMetaFile& file, const nMetaTag& section)
{
    const CountedData found = FindCountedData(file, section);
    // The reading is passed as a function so that ReadPolygons can test the counts before it
    // starts.
    if (!ReadPolygons(*this, found, [&] { return AddBinaryPolygons(*this, found); }))
        LOG_ERROR << "Incomplete polygon chunk loading '" << name << "'.";
}

void nGeometry::ParseAsciiPolygon(nMetaFile& file, const nMetaTag& section)
{
    const CountedData found = FindCountedData(file, section);
    if (!ReadPolygons(*this, found, [&] { return AddAsciiPolygons(*this, file, found); }))
        LOG_ERROR << "Incomplete polygon chunk loading '" << name << "'.";
}

void nGeometry::ParsePolygonNormal(nMetaFile& file, const nMetaTag& section)
{
    const CountedData found = FindCountedData(file, section);
    // The count may be left out here, since the number of polygons already fixes the size that the
    // data must have. An empty result is not final: ComputePolygonNormal fills the array when it
    // is called.
    if (found.data && (!found.count || found.count == std::ssize(polygons)))
        polygon_normals = DecodeNormals(*found.data, polygons.size());
    if (polygon_normals.empty())
        LOG_ERROR << "Incomplete polygon normal chunk loading '" << name << "'.";
}

void nGeometry::ParseVertexNormal(nMetaFile& file, const nMetaTag& section)
{
    const nMetaTag* count = section.GetTag("Count;", &file);
    const nMetaTag* data = section.GetTag("Data;", &file);
    if (!count || !data)
        return;

    // Normals are stored for each binding, not each vertex, so the count is compared with the
    // bindings. If they stay empty, ComputeVertexNormal can still make them.
    if (count->GetInt() == std::ssize(bindings))
        vertex_normals = DecodeNormals(*data, bindings.size());
    if (vertex_normals.empty())
        LOG_ERROR << "Incomplete vertex normal chunk loading '" << name << "'.";
}

void nGeometry::ParseSkin(nMetaFile& file, const nMetaTag& section)
{
    if (const nMetaTag* bones = section.GetTag("Bones;", &file))
        for (const nMetaTag& bone : bones->Children())
            bone_ids.emplace_back(bone.GetString());
    // Without bones the weights are not read, and `skin_weights` is left alone.
    if (bone_ids.empty()) {
        LOG_WARNING << "Invalid bone count in skin (0).";
        return;
    }

    if (const nMetaTag* weights = section.GetTag("Weights;", &file))
        for (const nMetaTag& weight : weights->Children())
            skin_weights.push_back(weight.GetString() ? ParseSkinWeight(weight.GetString()) : nSkinWeight());
    if (skin_weights.size() != vertices.size())
        LOG_WARNING << "Incoherent weight count (" << skin_weights.size() << " for " << vertices.size()
                    << " vertice (is the skin being declared before the vertice?)).";
    // Makes the array parallel to the vertices even after the warning: surplus weights are cut
    // off, and vertices without one get a default nSkinWeight.
    skin_weights.resize(vertices.size());
}

void nGeometry::ParseRGB(nMetaFile& file, const nMetaTag& section)
{
    const nMetaTag* data = section.GetTag("Data;", &file);
    if (!data) {
        LOG_ERROR << "Expected <Data> tag under <RGB> tag.";
        return;
    }

    // No count is read in this form; the size of the data alone decides. Six bindings need 6 * 3
    // floats, or 72 bytes.
    colors = DecodeElements<nColor, float, 3>(*data, bindings.size());
    if (colors.empty())
        LOG_ERROR << "Could not allocate RGB channel for geometry '" << name << "'.";
}

void nGeometry::ParseAsciiRGB(nMetaFile& file, const nMetaTag& section)
{
    const nMetaTag* count = section.GetTag("Count;", &file);
    const nMetaTag* data = section.GetTag("Data;", &file);
    if (!count || !data)
        return;
    if (count->GetInt() != std::ssize(bindings)) {
        LOG_ERROR << "Could not allocate RGB for geometry '" << name << "'.";
        return;
    }

    // Bindings that the list does not reach stay white. Unlike the binary form, a short list is
    // kept, with a warning.
    colors.assign(bindings.size(), nColor::White);
    const std::ptrdiff_t surplus = ReadList(file, *data, colors, [&](const nMetaTag& value) {
        return nColor(GetComponent(file, value, "R;"), GetComponent(file, value, "G;"),
                      GetComponent(file, value, "B;"));
    });
    if (surplus > 0)
        LOG_ERROR << "Too many <Value> tags in RGB list of geometry '" << name << "'.";
    if (surplus < 0)
        LOG_WARNING << "Not enough <Value> tags in RGB list of geometry '" << name << "'.";
}

void nGeometry::ParseUV(nMetaFile& file, const nMetaTag& section)
{
    const std::vector<const nMetaTag*> sets = FindUVSets(*this, file, section);
    // FindUVSets returns at most nUVMapCount sets, so the index stays within `uv_sets`.
    for (std::size_t set = 0; set < sets.size(); ++set) {
        // A set of the wrong size is left empty without harm to the others.
        uv_sets[set] = DecodeElements<nUV, float, 2>(*sets[set], bindings.size());
        if (uv_sets[set].empty())
            LOG_ERROR << "could not allocate UV channel for geometry '" << name << "'.";
    }
}

void nGeometry::ParseAsciiUV(nMetaFile& file, const nMetaTag& section)
{
    const std::vector<const nMetaTag*> sets = FindUVSets(*this, file, section);
    for (std::size_t set = 0; set < sets.size(); ++set) {
        // Every set found gets one UV for each binding, so a short list leaves default values at
        // its end; only a surplus is logged.
        uv_sets[set].resize(bindings.size());
        const std::ptrdiff_t surplus = ReadList(file, *sets[set], uv_sets[set], [&](const nMetaTag& value) {
            return nUV(GetComponent(file, value, "U;"), GetComponent(file, value, "V;"));
        });
        if (surplus > 0)
            LOG_ERROR << "Too many <Value> tags in UV channel " << set << " of geometry '" << name << "'.";
    }
}
