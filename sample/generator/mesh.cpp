/*
 * Builds meshes as lists of faces and turns them into geometry files. Free functions make the
 * basic shapes, the Mesh methods return changed copies (only += changes its own mesh), and
 * GeometryFile merges corners into shared vertices, gathers the materials and saves text. Faces
 * point to their surface without owning it, so a surface must outlive the meshes that use it, and
 * each face must have been given one before GeometryFile reads it.
 */
#include "mesh.h"

#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "engine/resource/texture.h"
#include "foundation/nml/parser.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

/// Faces that meet at less than about 65 degrees are shaded as one curve.
constexpr float smoothing_cosine = 0.42f;

// Takes the mesh by value, so changes land on a copy and the caller's mesh stays as it was.
template <typename Change>
Mesh WithEachCorner(Mesh mesh, Change change)
{
    for (Face& face : mesh.faces) {
        for (Corner& corner : face.corners)
            change(face, corner);
    }
    return mesh;
}

// Needs a first face with a corner. Starting from that corner, and not from zero, keeps the origin
// out of the box when the mesh lies elsewhere.
nMinMax Bounds(const Mesh& mesh)
{
    const nVector& first = mesh.faces.front().corners.front().position;
    nMinMax bounds{first, first};
    WithEachCorner(mesh, [&](Face&, Corner& corner) { bounds.Grow(corner.position); });
    return bounds;
}

void Describe(nMaterial& material, const Surface& surface)
{
    material.render_word = surface.flags;
    material.max_smoothing_angle = smoothing_cosine;
    material.self_illumination = {surface.glow, surface.glow, surface.glow};
    material.alpha_threshold = 0;

    nTexture* texture = nTexture::New(material.engine, surface.texture);
    material.stages[0] = {.active = true, .channel = nMaterial::Channel::Diffuse, .texture = texture};
    // The same texture feeds both stages, colour and opacity.
    if (surface.translucent)
        material.stages[1] = {.active = true, .channel = nMaterial::Channel::Opacity, .texture = texture};
}

/// Fills a geometry face by face.
class GeometryBuilder {
public:
    explicit GeometryBuilder(nGeometry& geometry) : geometry(geometry) { geometry.uv_count = 1; }

    // Positions are shared between faces but UVs are not: each corner adds one UV, in the same
    // order as its index, even when its vertex already exists.
    void Add(const Face& face)
    {
        std::vector<std::uint32_t> indices;
        for (const Corner& corner : face.corners) {
            indices.push_back(VertexAt(corner.position));
            geometry.uv_sets[0].push_back(corner.uv);
        }
        geometry.AddPolygon(indices, MaterialFor(*face.surface));
    }

private:
    std::uint32_t VertexAt(const nVector& position)
    {
        // Rounds to 1/1024 of a unit, so that corners that differ only by rounding errors share a
        // vertex: 0.5 and 0.5001 both give 512, while 0.501 gives 513.
        const auto snap = [](float value) { return std::lround(value * 1024); };
        // The size is taken before the insertion, so a new key gets the index at which its
        // position is pushed below.
        const auto [entry, is_new] = vertices.try_emplace({snap(position.x), snap(position.y), snap(position.z)},
                                                          static_cast<std::uint32_t>(vertices.size()));
        if (is_new)
            geometry.vertices.push_back(position);
        return entry->second;
    }

    std::uint16_t MaterialFor(const Surface& surface)
    {
        // Keyed by address: two surfaces with equal contents still make two materials.
        const auto [entry, is_new] = materials.try_emplace(&surface, static_cast<std::uint16_t>(materials.size()));
        if (is_new)
            Describe(*geometry.materials.emplace_back(std::make_shared<nMaterial>(geometry.GetEngine())), surface);
        return entry->second;
    }

    nGeometry& geometry;
    std::map<std::array<long, 3>, std::uint32_t> vertices;
    std::map<const Surface*, std::uint16_t> materials;
};

void AddSkin(nGeometry& geometry, const Rig& rig)
{
    for (const nVector& vertex : geometry.vertices) {
        // The renderer stops at the first weight of 0, so the stronger bone goes first.
        const float place = rig(vertex);
        const float nearest = std::round(place);
        const float other = place < nearest ? std::floor(place) : std::ceil(place);
        const float share = std::abs(place - nearest);
        geometry.skin_weights.push_back(
            {{1 - share, share}, {static_cast<std::uint16_t>(nearest), static_cast<std::uint16_t>(other)}});
        // Adds bones until the higher of the two exists: 1.3 needs bone0 to bone2.
        while (static_cast<float>(geometry.bone_ids.size()) <= std::ceil(place))
            geometry.bone_ids.emplace_back(("bone" + std::to_string(geometry.bone_ids.size())).c_str());
    }
}

} // namespace

Mesh Mesh::operator+(const Mesh& other) const
{
    return Mesh(*this) += other;
}

Mesh& Mesh::operator+=(const Mesh& other)
{
    // The other mesh must not be this one, since a vector cannot insert a range of itself.
    // Operator + copies first, so there both sides may be the same mesh.
    faces.insert(faces.end(), other.faces.begin(), other.faces.end());
    return *this;
}

Mesh Mesh::Deformed(const std::function<nVector(const nVector&)>& move) const
{
    return WithEachCorner(*this, [&](Face&, Corner& corner) { corner.position = move(corner.position); });
}

Mesh Mesh::Moved(float x, float y, float z) const
{
    return Deformed([&](const nVector& point) { return point + nVector(x, y, z); });
}

Mesh Mesh::Scaled(float x, float y, float z) const
{
    return Deformed([&](const nVector& point) { return point * nVector(x, y, z); });
}

Mesh Mesh::Turned(float x, float y, float z) const
{
    const nMatrix3 rotation = nMatrix3::FromEuler(nMath::Radians(x), nMath::Radians(y), nMath::Radians(z));
    return Deformed([&](const nVector& point) { return point * rotation; });
}

Mesh Mesh::InsideOut() const
{
    Mesh result = *this;
    // Reversing the corners flips the winding, and so the side from which a face is seen.
    for (Face& face : result.faces)
        std::reverse(face.corners.begin(), face.corners.end());
    return result;
}

Mesh Mesh::Painted(const Swatch& swatch, const Surface& surface) const
{
    const nMinMax bounds = Bounds(*this);
    // Keeps a flat mesh from dividing by zero.
    const float height = std::max(bounds.max.y - bounds.min.y, nMath::epsilon);
    // The middle of the swatch's column, so that filtering does not mix in its neighbours.
    const float u = (static_cast<float>(swatch.column) + 0.5f) / palette::column_count;
    // V runs from 0 at the top of the whole mesh to 1 at its bottom. Parts painted before they are
    // joined each get the full gradient; painted afterwards, they share one.
    return Projected(surface, [&](const nVector& point) { return nUV(u, (bounds.max.y - point.y) / height); });
}

Mesh Mesh::Striped(const Swatch& first, const Swatch& second, std::size_t run, const Surface& surface) const
{
    Mesh result = Painted(first, surface);
    const Mesh other = Painted(second, surface);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // With a run of 2, faces 0 and 1 keep the first swatch, 2 and 3 take the second, and so
        // on. A run of 0 would divide by zero.
        if (i / run % 2 == 1)
            result.faces[i] = other.faces[i];
    }
    return result;
}

Mesh Mesh::Textured(const Surface& surface, nUV repeat) const
{
    return WithEachCorner(*this, [&](Face& face, Corner& corner) {
        face.surface = &surface;
        // Scales the UVs that the corners already have, which Card sets and Loft does not.
        corner.uv = {corner.uv.u * repeat.u, corner.uv.v * repeat.v};
    });
}

Mesh Mesh::Projected(const Surface& surface, const std::function<nUV(const nVector&)>& project) const
{
    return WithEachCorner(*this, [&](Face& face, Corner& corner) {
        face.surface = &surface;
        corner.uv = project(corner.position);
    });
}

Mesh Mesh::Outlined(float scale) const
{
    // The grown copy is turned inside out, so with back faces culled only its far side shows, as a
    // dark rim. It grows from the origin, so a mesh should be centred there first and moved
    // afterwards.
    return *this + Scaled(scale, scale, scale).InsideOut().Painted(palette::ink, surface::unlit);
}

// Joins neighbouring rings with faces. The rings must all have as many points as the first. Faces
// are added column by column, so Striped with a run of one less than the number of rings colours
// whole columns.
Mesh Loft(const std::vector<std::vector<nVector>>& rings)
{
    Mesh mesh;
    const std::size_t columns = rings.front().size();
    for (std::size_t column = 0; column < columns; ++column) {
        for (std::size_t row = 0; row + 1 < rings.size(); ++row) {
            // The last column joins up with the first, which closes the tube.
            const std::size_t next = (column + 1) % columns;
            const nVector quad[] = {rings[row][column], rings[row + 1][column], rings[row + 1][next], rings[row][next]};

            // Where a ring has shrunk to a point, the face is a triangle.
            Face& face = mesh.faces.emplace_back();
            for (std::size_t i = 0; i < std::size(quad); ++i) {
                // Keeps a corner only if the next one differs, so each group of equal neighbours
                // leaves one corner.
                if (quad[i] != quad[(i + 1) % std::size(quad)])
                    face.corners.push_back({quad[i]});
            }
        }
    }
    return mesh;
}

// Turns the profile around the y axis: x is the radius and y the height. Listing the points in the
// opposite order flips the winding of the faces.
Mesh Lathe(const std::vector<nVector2>& profile, int segments)
{
    std::vector<std::vector<nVector>> rings;
    for (const nVector2& point : profile) {
        std::vector<nVector>& ring = rings.emplace_back();
        for (int segment = 0; segment < segments; ++segment) {
            // Stops one step short of the full turn, since Loft closes the ring itself.
            const float angle = 2 * nMath::pi * static_cast<float>(segment) / static_cast<float>(segments);
            ring.emplace_back(point.x * std::cos(angle), point.y, point.x * std::sin(angle));
        }
    }
    return Loft(rings);
}

Mesh Sphere(float radius, int segments)
{
    // The poles get a radius of exactly 0, not a computed sine, so that their rings shrink to one
    // point. With 8 segments there are rings at 45, 90 and 135 degrees between them; an odd count
    // would leave a wider gap at the top.
    std::vector<nVector2> profile{{0, -radius}};
    for (int ring = 1; ring < segments / 2; ++ring) {
        const float angle = 2 * nMath::pi * static_cast<float>(ring) / static_cast<float>(segments);
        profile.emplace_back(radius * std::sin(angle), -radius * std::cos(angle));
    }
    profile.emplace_back(0, radius);
    return Lathe(profile, segments);
}

Mesh Box(float width, float height, float depth)
{
    // A unit card in front of the origin, turned to make all six sides. Scaling comes last, so the
    // sides still meet, and each keeps UVs from 0 to 1 whatever its size.
    const Mesh side = Card(1, 1).Moved(0, 0, -0.5f);
    const Mesh cube = side + side.Turned(0, 90, 0) + side.Turned(0, 180, 0) + side.Turned(0, 270, 0) +
                      side.Turned(90, 0, 0) + side.Turned(-90, 0, 0);
    return cube.Scaled(width, height, depth);
}

Mesh Card(float width, float height)
{
    // Wound to face -z, which Box relies on to have its sides look outwards. It is 2 units wide,
    // hence the halves below.
    const Face square{{{{-1, -1, 0}, {0, 1}}, {{-1, 1, 0}, {0, 0}}, {{1, 1, 0}, {1, 0}}, {{1, -1, 0}, {1, 1}}}};
    return Mesh{{square}}.Scaled(width / 2, height / 2, 1);
}

std::string GeometryFile(const Mesh& mesh, const Rig& rig)
{
    nEngine engine;
    nGeometry geometry(engine);
    GeometryBuilder builder(geometry);
    for (const Face& face : mesh.faces)
        builder.Add(face);
    // Runs after all faces are added, because it writes one weight entry for each finished vertex.
    // An empty rig leaves the geometry without a skin.
    if (rig)
        AddSkin(geometry, rig);

    nMetaFile file;
    geometry.ToMetaFile(file);
    return nMetaParser::SaveText(file).value_or("");
}
