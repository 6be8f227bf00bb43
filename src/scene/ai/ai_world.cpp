/*
 * Loads, finds, saves and draws the paths of a scene. Both ways of loading end in `ReadPath`,
 * which puts a new path into the list and then fills it from its tag, so loading adds to the paths
 * already there. What gets saved is the motion; the nodes are built from it again on reading.
 */
#include "scene/ai/ai_world.h"

#include "engine/device/renderer.h"
#include "foundation/nml/fields.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"

nAIPath* nAIWorld::GetPath(const char* name) const
{
    for (nAIPath* path : paths.Each<nAIPath>())
        if (path->motion.name == name)
            return path;
    return nullptr;
}

void nAIWorld::ReadPath(nMetaFile& file, const nMetaTag& tag)
{
    nAIPath* path = AddPath(std::make_unique<nAIPath>());
    path->motion.FromMetaTag(file, tag);
    // The result is ignored on purpose of lookup and saving: a motion without all three position
    // channels stays listed as a path with no nodes.
    path->BuildPath();
}

bool nAIWorld::LoadPathFromScene(const char* path)
{
    nMetaFile file;
    if (!nMetaParser::Load(path, file))
        return false;

    const nMetaTag* list = file.GetTag("Scene:Paths;");
    if (!list)
        list = file.GetTag("Scene:Motions;");
    if (!list)
        return false;

    ReadFields(file, *list, {{"Motion", [&](const nMetaTag& child) { ReadPath(file, child); }}}, IgnoreTag);
    LOG_PLAIN << GetPathCount() << " AI path(s) in world.";
    return true;
}

bool nAIWorld::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    for (const nMetaTag& child : tag.Children(&file)) {
        if (child.name == "Motion")
            ReadPath(file, child);
        else
            LOG_WARNING << "Unexpected tag '" << child.name << "' in <Paths>.";
    }
    return true;
}

std::unique_ptr<nMetaTag> nAIWorld::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Paths");
    for (const nAIPath* path : paths.Each<nAIPath>())
        out.Add(path->motion.AsMetaTag(file));
    return out.Finish();
}

void nAIWorld::DBG_Path(nRenderer& renderer) const
{
    for (const nAIPath* path : paths.Each<nAIPath>()) {
        const auto nodes = path->GetNodes();
        // Written as `i + 1 < size` because `size - 1` would wrap around for an empty path. Three
        // nodes give two segments.
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            renderer.DrawCross(nodes[i].position);
            renderer.Line3D(nodes[i].position, nodes[i + 1].position, nullptr);
        }
    }
}
