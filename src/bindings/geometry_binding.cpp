/*
 * Lets scripts read a geometry's name and materials, and hide or show it.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "engine/geometry/geometry.h"
#include "engine/material/material.h"

namespace {

// The pointers are borrowed: the geometry keeps its materials, and the vector lists their
// addresses in the same order, so place 0 is the geometry's first. Without materials it is empty.
std::vector<nMaterial*> GetMaterials(const nGeometry& geometry)
{
    std::vector<nMaterial*> materials;
    for (const auto& material : geometry.materials)
        materials.push_back(material.get());
    return materials;
}

} // namespace

void RegisterGeometryBinding(ScriptApi& api)
{
    api.BeginArea("Geometries");
    api.Function("GeometryGetName", ".u", "The geometry's name.", Getter(&nGeometry::name),
                 IfNull("INVALID GEOMETRY POINTER"));
    api.Function("GeometrySetHidden", ".ub", "Hides or shows it on every object.", Setter(&nGeometry::hidden));
    api.Function("GeometryGetMaterialList", ".u", "A new array of its materials.", GetMaterials);
    // The -1 sets a null geometry apart from one without materials; a loop from 0 up to the count
    // runs zero times for both.
    api.Function("GeometryGetMaterialCount", ".u", "How many materials it has.", &nGeometry::GetMaterialCount,
                 IfNull(-1));
    api.Function("GeometryGetMaterial", ".us", "Its first material of that name.", &nGeometry::GetMaterial);
    api.Function("GeometryGetMaterialFromIndex", ".ui", "Its material at that place, from 0.",
                 &nGeometry::GetMaterialFromIndex);
}
