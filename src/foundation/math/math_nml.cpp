/*
 * Converts vectors, colours, quaternions and matrices to metadata tags and back. Writing gives a
 * list tag with named children, and a matrix nests one vector tag per row. Reading goes by
 * position and compares no names, while an nMetaPool keeps the place in the list from one call to
 * the next. Values are stored as they are read, so a reader that returns false may already have
 * changed its object.
 */
#include "foundation/math/color.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/quaternion.h"
#include "foundation/nml/fields.h"

namespace {

constexpr const char* component_names[] = {"X", "Y", "Z", "W"};
constexpr const char* row_names[] = {"R0", "R1", "R2", "R3"};

// Takes at most four components, since the index runs through `component_names` without a check.
std::unique_ptr<nMetaTag> WriteComponents(const char* name, std::initializer_list<float> components)
{
    auto tag = MakeTag(name);
    size_t i = 0;
    for (const float component : components)
        tag->AddChild(MakeTag(component_names[i++], component));
    return tag;
}

/// Fills the components from the children in order, and returns how many it filled.
size_t ReadComponents(const nMetaTag& tag, const nMetaFile* file, std::initializer_list<float*> components)
{
    nMetaPool pool;
    size_t count = 0;
    // A component without a child keeps its old value: with two children and four pointers, the
    // last two stay untouched and the result is 2.
    for (float* component : components) {
        const nMetaTag* child = tag.Pool(pool, file);
        if (!child)
            break;
        *component = child->GetFloat();
        ++count;
    }
    return count;
}

/// Passes `count` children in order to `set_row(index, row)`; false when they run out.
template <typename SetRow>
bool ReadRows(const nMetaFile& file, const nMetaTag& tag, unsigned count, SetRow set_row)
{
    nMetaPool pool;
    for (unsigned i = 0; i < count; ++i) {
        const nMetaTag* child = tag.Pool(pool, &file);
        if (!child)
            return false;
        // The result of `FromMetaTag` is not used, because the identity row already supplies
        // whatever the tag lacks. A row 1 that holds just the value 5 becomes (5, 1, 0, 0).
        nVector row = nMatrix4::static_identity.GetRow(i, false);
        row.FromMetaTag(*child);
        set_row(i, row);
    }
    return true;
}

} // namespace

std::unique_ptr<nMetaTag> nVector::AsMetaTag(nMetaFile&, const char* name, bool with_w) const
{
    name = name ? name : "Vector";
    return with_w ? WriteComponents(name, {x, y, z, w}) : WriteComponents(name, {x, y, z});
}

bool nVector::FromMetaTag(const nMetaTag& tag)
{
    // Three children are enough; w then keeps the value it had before the call.
    return ReadComponents(tag, nullptr, {&x, &y, &z, &w}) >= 3;
}

std::unique_ptr<nMetaTag> nVector2::AsMetaTag(nMetaFile&, const char* name) const
{
    return WriteComponents(name ? name : "Vector2", {x, y});
}

bool nVector2::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    return ReadComponents(tag, &file, {&x, &y}) == 2;
}

std::unique_ptr<nMetaTag> nColor::AsMetaTag(nMetaFile& file, const char* name, bool with_alpha) const
{
    // A null name therefore ends up as "Vector", and the children are called X, Y, Z and W, not
    // after the channels.
    return AsVector().AsMetaTag(file, name, with_alpha);
}

bool nColor::FromMetaTag(const nMetaTag& tag)
{
    return ReadComponents(tag, nullptr, {&r, &g, &b, &a}) >= 3;
}

std::unique_ptr<nMetaTag> nQuaternion::AsMetaTag(nMetaFile&, const char* name) const
{
    return WriteComponents(name ? name : "Quaternion", {x, y, z, w});
}

bool nQuaternion::FromMetaTag(nMetaFile&, const nMetaTag& tag)
{
    return ReadComponents(tag, nullptr, {&x, &y, &z, &w}) == 4;
}

std::unique_ptr<nMetaTag> nMatrix3::AsMetaTag(nMetaFile& file, const char* name) const
{
    auto tag = MakeTag(name ? name : "Mtx3");
    for (unsigned i = 0; i < 3; ++i)
        tag->AddChild(GetRow(i).AsMetaTag(file, row_names[i]));
    return tag;
}

bool nMatrix3::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    return ReadRows(file, tag, 3, [this](unsigned i, const nVector& row) { SetRow(i, row); });
}

std::unique_ptr<nMetaTag> nMatrix4::AsMetaTag(nMetaFile& file, const char* name) const
{
    auto tag = MakeTag(name ? name : "Mtx4");
    // Asks for the stored fourth element instead of a 1, so that a projection keeps its last line.
    for (unsigned i = 0; i < 4; ++i)
        tag->AddChild(GetRow(i, false).AsMetaTag(file, row_names[i], true));
    return tag;
}

bool nMatrix4::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    return ReadRows(file, tag, 4, [this](unsigned i, const nVector& row) { SetRow(i, row, false); });
}

std::unique_ptr<nMetaTag> nMatrix4WithInverse::AsMetaTag(nMetaFile& file, const char* name) const
{
    return matrix.AsMetaTag(file, name);
}

bool nMatrix4WithInverse::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (!matrix.FromMetaTag(file, tag))
        return false;
    inverse = matrix.FastInverse();
    return true;
}
