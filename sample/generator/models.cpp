// One unit is the marble's diameter. The sizes of whatever it can touch are repeated by the prefabs' collision shapes.

#include "assets.h"
#include "mesh.h"

#include <cmath>
#include <random>

namespace {

using namespace palette;

constexpr Surface lawn{"textures/lawn.tpl"};
constexpr Surface boards{"textures/boards.tpl"};
constexpr Surface crate{"textures/crate.tpl"};
constexpr Surface chequers{"textures/chequers.tpl", nMaterial::Shadeless | nMaterial::DoubleSided};
constexpr Surface sky{"textures/sky.tpl", nMaterial::Shadeless | nMaterial::NoFog};
// Translucent and without depth writes, so a shadow darkens what is already drawn and leaves the
// depth there alone.
constexpr Surface shade{"textures/shadow.tpl", nMaterial::Shadeless | nMaterial::NoZWrite, true};
constexpr Surface glint{"textures/sparkle.tpl", nMaterial::Shadeless | nMaterial::NoZWrite, true};
constexpr Surface jewel{.texture = "textures/palette.tpl", .glow = 0.15f};
constexpr Surface vapour{.texture = "textures/palette.tpl", .flags = nMaterial::Smoothing, .glow = 0.12f};

/// The standard's distributions differ between libraries; its generators do not.
float Between(std::minstd_rand& random, float low, float high)
{
    // The generator gives 1 to max(), never 0, so the fraction lies above 0 and reaches 1 at most.
    // Each call moves the generator on, so adding or reordering calls changes all later values.
    return nMath::Lerp(low, high, static_cast<float>(random()) / static_cast<float>(std::minstd_rand::max()));
}

Mesh Blob(float diameter)
{
    // The card is turned to lie flat, then lifted by 0.03 to keep it from fighting over depth with
    // ground at y = 0. Scaling a blob must leave y at 1 to keep that gap, as `Sweeper` does.
    return Card(diameter, diameter).Turned(90, 0, 0).Moved(0, 0.03f, 0).Textured(shade);
}

/// Open at both ends.
Mesh Post(float radius, float height)
{
    return Lathe({{radius, 0}, {radius, height}}, 6);
}

/// A square with round corners, as a ring for `Loft`.
std::vector<nVector> Shore(float size, float y)
{
    constexpr float rounding = 0.5f;
    const float straight = size / 2 - rounding;
    // One side and its corner, of which the other three are quarter turns. For size 12, `straight`
    // is 5.5: z runs through -3.3, -1.1, 1.1, 3.3 and 5.5 at x = 6, then come (5.85, 5.85) and
    // (5.5, 6). There is no point at z = -5.5, because the last point of the quarter before, once
    // turned, is that one. 0.15 is about 0.5 × (1 - cos 45°), which puts the middle of the corner
    // on its arc.
    const nVector quarter[] = {{size / 2, y, -straight * 0.6f}, {size / 2, y, -straight * 0.2f},
                               {size / 2, y, straight * 0.2f},  {size / 2, y, straight * 0.6f},
                               {size / 2, y, straight},         {size / 2 - 0.15f, y, size / 2 - 0.15f},
                               {straight, y, size / 2}};
    std::vector<nVector> ring;
    for (int side = 0; side < 4; ++side) {
        for (nVector point : quarter) {
            for (int turn = 0; turn < side; ++turn)
                point = {-point.z, y, point.x};
            ring.push_back(point);
        }
    }
    return ring;
}

/// A lawn at y = 0, on a rock that tapers away below.
Mesh Island(float size)
{
    const std::vector<nVector> edge = Shore(size, 0);
    const Mesh top = Loft({edge, std::vector<nVector>(edge.size())}).Projected(lawn, [](const nVector& point) {
        return nUV(point.x / 4, point.z / 4);
    });
    // The turf bulges out below the lawn and ends in the lawn's own `edge`, so no gap opens
    // between the two.
    const Mesh turf = Loft({Shore(size - 0.2f, -0.7f), Shore(size + 0.3f, -0.55f), Shore(size + 0.3f, -0.15f), edge});

    // The fixed seed gives the same rock on every run, so the generated files only change when the
    // code does.
    std::minstd_rand random(7);
    std::vector<std::vector<nVector>> rings{std::vector(edge.size(), nVector(0, -0.8f * size, 0))};
    // Each layer is a share of the width and a depth as a share of `size`. The depth varies by 15%
    // either way without layers crossing: 0.62 × 0.85 = 0.527 stays below 0.42 × 1.15 = 0.483, and
    // 0.62 × 1.15 = 0.713 stays above the tip at 0.8. The top layer, at 0.22 × 0.85 = 0.187 or
    // deeper, clears the ring at -0.7 only for sizes above about 3.75.
    for (const nVector2 layer : {nVector2(0.3f, 0.62f), {0.62f, 0.42f}, {0.88f, 0.22f}}) {
        for (nVector& point : rings.emplace_back(Shore(size, -layer.y * size))) {
            // One draw serves x and z, so a point moves straight towards or away from the axis. It
            // has a statement of its own because two draws in one argument list could happen in
            // either order.
            const float bulge = layer.x * Between(random, 0.88f, 1.08f);
            point = point * nVector(bulge, Between(random, 0.85f, 1.15f), bulge);
        }
    }
    // The same ring as the lowest one of the turf, so rock and turf meet exactly.
    rings.push_back(Shore(size - 0.2f, -0.7f));
    // Each part is painted before they are joined, since a swatch spans the height of the mesh it
    // is given.
    return top + turf.Painted(grass) + Loft(rings).Painted(rock, surface::faceted);
}

/// Centred, along z, with a post every two units.
Mesh Fence(float length)
{
    // The ball reaches down to 0.62 and so covers the open top of the post at 0.72.
    const Mesh post = Post(0.14f, 0.72f).Painted(cream) + Sphere(0.2f, 6).Moved(0, 0.82f, 0).Painted(coral);
    Mesh fence = Box(0.12f, 0.18f, length).Moved(0, 0.48f, 0).Painted(cream, surface::faceted);
    // `<=` gives the far end its post: a length of 12 has seven, from -6 to 6. The length must be
    // even for the last post to stand at the very end.
    for (int z = 0; static_cast<float>(z) <= length; z += 2)
        fence += post.Moved(0, 0, static_cast<float>(z) - length / 2);
    return fence;
}

/// From the origin along z, with its top at y = 0.
Mesh Walkway(float width, float length)
{
    const Mesh deck = Card(width, length).Turned(90, 0, 0).Textured(boards, {1, length / 4});
    // The top of the beams is at -0.19 + 0.175 = -0.015, just under the deck, so that the two
    // don't flicker through each other.
    const Mesh beams = Box(width, 0.35f, length).Moved(0, -0.19f, 0).Painted(wood, surface::faceted);
    return (deck + beams).Moved(0, 0, length / 2);
}

Mesh Bridge()
{
    return Walkway(4.3f, 12) + Fence(12).Moved(-2, 0, 6) + Fence(12).Moved(2, 0, 6);
}

Mesh Marble()
{
    constexpr int segments = 24;
    // 24 / 2 × 24 / 6 = 48 faces. A column of the sphere has 12, so a stripe is four columns wide
    // and six stripes go round. This relies on faces coming column by column and on an even number
    // of stripes, or two of one colour would meet.
    constexpr int faces_per_stripe = segments / 2 * segments / 6;
    // Follows the ball just above its surface: at radius 0.17 the ball is 0.470 high and the cap
    // 0.474.
    const Mesh cap = Lathe({{0.17f, 0.474f}, {0.09f, 0.5f}, {0, 0.508f}}, segments).Painted(gold);
    const Mesh ball = Sphere(0.5f, segments).Striped(blue, cream, faces_per_stripe).Outlined(1.08f);
    return (ball + cap + cap.Turned(180, 0, 0)).Turned(0, 0, 70);
}

Mesh GemStone()
{
    // Four profile points make three faces a column, so the run of 3 below changes colour at every
    // column. The number of segments has to stay even for the colours to alternate all the way
    // round.
    const Mesh stone = Lathe({{0, -0.5f}, {0.46f, 0.1f}, {0.28f, 0.36f}, {0, 0.36f}}, 6);
    return stone.Striped(ruby, rose, 3, jewel).Outlined(1.13f);
}

Mesh Pine()
{
    Mesh crown;
    // Each tier is a radius and a height for a cone 1.3 high. They start 0.8 apart and so overlap
    // by 0.5. The lowest starts at 0.7, below the open top of the trunk at 0.8.
    for (const nVector2 tier : {nVector2(1.2f, 0.7f), {0.95f, 1.5f}, {0.65f, 2.3f}})
        crown += Lathe({{0, 0}, {tier.x, 0}, {0, 1.3f}}, 7).Moved(0, tier.y, 0);
    return Post(0.22f, 0.8f).Painted(wood) + crown.Painted(pine, surface::faceted) + Blob(3);
}

Mesh CherryTree()
{
    const Mesh crown = Sphere(1.15f, 14).Moved(0, 2.4f, 0) + Sphere(0.8f, 12).Moved(0.9f, 1.9f, -0.2f) +
                       Sphere(0.75f, 12).Moved(-0.85f, 1.95f, -0.3f);
    return Post(0.22f, 1.6f).Painted(wood) + crown.Painted(blossom) + Blob(3.6f);
}

Mesh Mushroom()
{
    Mesh mushroom = Lathe({{0.5f, 0}, {0.55f, 0.2f}, {0.4f, 0.6f}}, 12).Painted(cream) +
                    Sphere(1, 16).Scaled(1, 0.55f, 1).Moved(0, 0.8f, 0).Painted(coral);
    const Mesh spot = Lathe({{0.2f, 0}, {0, 0.06f}}, 8).Painted(cream);
    // The cap is 0.8 + 0.55 × √(1 - 0.65²) ≈ 1.218 high at 0.65 from its axis, so a spot at 1.215
    // sits on it. The order matters: the spot tilts about its own centre, moves out, and only then
    // turns about the mushroom's axis, in steps of 72 degrees.
    for (int i = 0; i < 5; ++i)
        mushroom += spot.Turned(27, 0, 0).Moved(0, 1.215f, 0.65f).Turned(0, 72 * static_cast<float>(i), 0);
    return mushroom + spot.Moved(0, 1.33f, 0) + Blob(2.6f);
}

Mesh SpringPad()
{
    const Mesh rim = Lathe({{1.45f, 0}, {1.35f, 0.16f}, {1.1f, 0.16f}, {1.05f, 0.06f}}, 24).Striped(coral, cream, 6);
    // The stroke reaches from z = -0.735 to 0.115. Turned 45 degrees either way, two of them cross
    // near the origin and make the tip of the chevron there.
    const Mesh stroke = Box(0.24f, 0.04f, 0.85f).Moved(0, 0.08f, -0.31f);
    const Mesh chevron = (stroke.Turned(0, 45, 0) + stroke.Turned(0, -45, 0)).Painted(cream, surface::unlit);
    return rim + Lathe({{1.06f, 0.06f}, {0, 0.06f}}, 24).Painted(blue) + chevron.Moved(0, 0, 0.55f) + chevron;
}

/// A bar along x on a hub.
Mesh Sweeper()
{
    Mesh bar;
    for (int i = 0; i < 7; ++i) {
        const Mesh piece = Lathe({{0, 0}, {0.3f, 0}, {0.3f, 1}, {0, 1}}, 10).Moved(0, static_cast<float>(i) - 3.5f, 0);
        // Painted after the turn, so the swatch runs up the side of the bar instead of along it.
        bar += piece.Turned(0, 0, 90).Moved(0, 0.45f, 0).Painted(i % 2 == 0 ? coral : cream);
    }
    return bar + Lathe({{0.7f, 0}, {0.6f, 0.9f}, {0.35f, 1.15f}, {0, 1.2f}}, 14).Painted(gold) +
           Blob(1).Scaled(8.4f, 1, 1.3f);
}

Mesh Windmill()
{
    const Mesh door = Box(0.7f, 1.2f, 0.3f).Moved(0, 0.6f, -1.38f).Painted(blue, surface::faceted);
    return Lathe({{1.5f, 0}, {1, 4}}, 12).Painted(cream) + Lathe({{0, 4}, {1.35f, 4}, {0, 5.8f}}, 12).Painted(coral) +
           door + Blob(4.2f);
}

/// About the z axis.
Mesh Sails()
{
    const Mesh sail = Box(0.14f, 3, 0.14f).Moved(0, 1.5f, 0).Painted(wood, surface::faceted) +
                      Box(0.8f, 2.2f, 0.06f).Moved(0.45f, 1.9f, 0).Painted(gold, surface::unlit);
    return sail + sail.Turned(0, 0, 90) + sail.Turned(0, 0, 180) + sail.Turned(0, 0, 270) +
           Sphere(0.3f, 8).Painted(coral);
}

Mesh Balloon()
{
    const std::vector<nVector2> envelope = {{0.45f, 1.2f}, {1.3f, 2.2f}, {1.9f, 3.2f}, {2.05f, 4},
                                            {1.8f, 4.9f},  {1.1f, 5.6f}, {0, 5.9f}};
    const Mesh rope = Box(0.05f, 0.8f, 0.05f).Moved(0.4f, 0.85f, 0).Painted(ink);
    // Seven envelope points make six faces a column, so a run of 12 is two columns. Deriving it
    // from the size keeps the stripes straight when points are added.
    return Lathe(envelope, 24).Striped(coral, cream, 2 * (envelope.size() - 1)) + rope + rope.Turned(0, 180, 0) +
           Lathe({{0, 0}, {0.4f, 0}, {0.5f, 0.55f}, {0, 0.55f}}, 8).Painted(wood);
}

/// Two pillars, a chequered beam and a chequered line.
Mesh Gate()
{
    const Mesh pillar = Lathe({{0.45f, 0}, {0.3f, 0.4f}, {0.3f, 3.6f}}, 12).Painted(cream) + Blob(1.6f) +
                        Sphere(0.45f, 12).Moved(0, 3.8f, 0).Painted(gold) + Post(0.06f, 6).Painted(ink);
    // The beam's ends at ±2.75 reach into the pillars, whose inner sides are at ±2.7. The repeats
    // equal the widths, so the squares are as large on the beam as on the line. The line lies at
    // 0.02, under the pillars' shadows at 0.03.
    return pillar.Moved(-3, 0, 0) + pillar.Moved(3, 0, 0) +
           Card(5.5f, 1).Moved(0, 2.9f, 0).Textured(chequers, {5.5f, 1}) +
           Card(5, 1).Turned(90, 0, 0).Moved(0, 0.02f, 0).Textured(chequers, {5, 1});
}

/// A pennant from a pole at the origin along x. Bone n pulls on the cloth n units from the pole.
std::string FlagFile()
{
    constexpr int strips = 12;
    constexpr float length = 3;
    Mesh cloth;
    // Separate strips of 0.25 give the cloth corners along its length, without which it couldn't
    // bend between the bones.
    for (int i = 0; i < strips; ++i)
        cloth += Card(length / strips, 1.2f).Moved((static_cast<float>(i) + 0.5f) * length / strips, 0, 0);
    cloth = cloth.Deformed([](const nVector& point) { return point * nVector(1, 1 - 0.3f * point.x, 1); })
                .Striped(coral, gold, 3, surface::unlit);
    // The second copy shows the back of the cloth. x runs from 0 to 3, so the skeleton needs bones
    // 0 to 3; a corner at 1.25 follows bones 1 and 2.
    return GeometryFile(cloth + cloth.InsideOut(), [](const nVector& point) { return point.x; });
}

Mesh Cloud()
{
    const Mesh puffs = Sphere(3.6f, 14).Moved(0, 1.2f, 0) + Sphere(2.7f, 12).Moved(-3.8f, 0.6f, -0.8f) +
                       Sphere(2.5f, 12).Moved(3.7f, 0.5f, 0.6f) + Sphere(1.6f, 10).Moved(6.2f, 0.2f, -0.4f);
    // Flattens the underside more than the top. Both factors leave y = 0 where it is, so the puffs
    // don't tear there.
    const auto flatten = [](const nVector& point) { return point * nVector(1, point.y < 0 ? 0.35f : 0.85f, 1); };
    return puffs.Deformed(flatten).Painted(cloud, vapour);
}

Mesh SkyDome()
{
    constexpr float radius = 190;
    return Sphere(radius, 24).InsideOut().Projected(sky, [](const nVector& point) {
        // Runs from 0 at the zenith through 0.5 at the horizon to 1 at the bottom. Rounding can
        // take the quotient just past 1, where acos gives NaN, hence the clamp.
        return nUV(0.5f, std::acos(nMath::Clamp(point.y / radius, -1, 1)) / nMath::pi);
    });
}

} // namespace

void AddModels(Assets& assets)
{
    const std::pair<std::string, Mesh> models[] = {
        {"balloon", Balloon()},
        {"bridge", Bridge()},
        {"cherry_tree", CherryTree()},
        {"cloud", Cloud()},
        {"crate", Box(1.1f, 1.1f, 1.1f).Textured(crate)},
        {"fence_4", Fence(4)},
        {"fence_8", Fence(8)},
        {"fence_12", Fence(12)},
        {"gate", Gate()},
        {"gem", GemStone()},
        {"island", Island(12)},
        {"islet", Island(6)},
        {"marble", Marble()},
        {"mushroom", Mushroom()},
        {"pine", Pine()},
        {"plank", Walkway(2, 8)},
        {"sails", Sails()},
        {"shadow", Blob(1)},
        {"sky", SkyDome()},
        {"sparkle", Card(1, 1).Textured(glint)},
        {"spring", SpringPad()},
        {"sweeper", Sweeper()},
        {"windmill", Windmill()},
    };
    for (const auto& [name, mesh] : models)
        assets["meshes/" + name + ".nmg"] = GeometryFile(mesh);
    // Kept out of the table because it is the one model with a rig, which the loop doesn't pass.
    assets["meshes/flag.nmg"] = FlagFile();
}
