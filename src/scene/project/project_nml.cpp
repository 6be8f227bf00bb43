/*
 * Translates between a project and its "Environment" tag. Reading empties the project's fields and
 * then hands each section to a handler chosen by its name; scenes pass through `NewScene`, which
 * keeps one record for each file. Writing puts out the same sections, with the table of type names
 * shared by both directions.
 */
#include "foundation/nml/fields.h"
#include "foundation/system/log.h"
#include "scene/project/project.h"

namespace {

constexpr ntNamedValue<nProjectScene::ProjectSceneType> type_names[] = {
    {"3d", nProjectScene::ProjectSceneTypeScene3d},
    {"2d", nProjectScene::ProjectSceneTypeScene2d},
};

/// Null when `tag` has no such string.
const char* FindString(const nMetaFile& file, const nMetaTag& tag, const char* path)
{
    const nMetaTag* child = tag.GetTypedTag(path, nMetaTag::Type::String, &file);
    return child ? child->GetString() : nullptr;
}

/// A field that appends the children named `entry_name` to `list`, and passes the others to `other`.
auto StringList(ntLinkedList<nString>& list, const char* entry_name, const nMetaHandler& other)
{
    // The returned handler outlives this call, so it copies `other`, which may be a temporary made
    // from a plain function. `list` is held by reference and must last until the tag has been
    // read.
    return [&list, entry_name, other](nMetaFile& file, const nMetaTag& tag) {
        ReadFields(file, tag, {{entry_name, [&](const nMetaTag& entry) { list.Append(entry.GetString()); }}}, other);
    };
}

void WarnOfUnknownFolder(const nMetaTag& tag)
{
    LOG_WARNING << "Unknown tag '" << tag.name << "' in <Folders> tag.";
}

void WriteStrings(nMetaWriter out, const char* entry_name, const ntLinkedList<nString>& list)
{
    for (const nString& text : list)
        out.Write(entry_name, text);
}

} // namespace

bool nProject::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Environment")
        return false;

    // Cleared only after the tag's name has matched, so a foreign tag leaves the project as it
    // was. Sections that the file lacks end up empty instead of keeping old entries. Loaded
    // instances have their own copy of the record and survive this.
    name.Empty();
    script.Empty();
    class_name.Empty();
    scenes.Clear();
    folders.Clear();
    includes.Clear();
    search_paths.Clear();
    LOG_PLAIN << "Parsing NML environment...";

    const auto read_scenes = [&](const nMetaTag& list) {
        for (const nMetaTag& entry : list.Children(&file))
            ReadScene(file, entry);
    };
    // Any child that holds a string counts, whatever its name, although `AsMetaTag` writes them
    // all as "Path".
    const auto read_search_paths = [&](const nMetaTag& list) {
        for (const nMetaTag& entry : list.Children(&file))
            if (entry.GetString())
                search_paths.Append(entry.GetString());
    };
    // The script unit's handler names the base class, because a plain `FromMetaTag` would call
    // this override, which refuses any tag but "Environment".
    ReadFields(file, tag,
               {
                   {"Name", name},
                   {"Scenes", read_scenes},
                   {"Folders", StringList(folders, "Folder", WarnOfUnknownFolder)},
                   {"Include", StringList(includes, "URI", IgnoreTag)},
                   {"SearchPaths", read_search_paths},
                   {"ScriptUnit", [&](const nMetaTag& unit) { nScriptUnit::FromMetaTag(file, unit); }},
               },
               IgnoreTag);
    return true;
}

void nProject::ReadScene(nMetaFile& file, const nMetaTag& tag)
{
    // The short form: a bare "URI" entry stands for a 3D scene without a folder.
    if (tag.name == "URI") {
        NewScene(tag.GetString(), nProjectScene::ProjectSceneTypeScene3d);
        return;
    }

    const char* uri = tag.name == "Scene" ? FindString(file, tag, "URI;") : nullptr;
    if (!uri)
        return;

    // A type that is not in the table falls back to 3D.
    const auto type = FindNamedValue(type_names, FindString(file, tag, "Type;"));
    nProjectScene* scene = NewScene(uri, type.value_or(nProjectScene::ProjectSceneTypeScene3d));
    // `NewScene` gives null while the project is busy. For a file listed twice it returns the
    // first record, so the second entry cannot change the type but does replace the folder.
    if (const char* folder = FindString(file, tag, "Folder;"); scene && folder)
        scene->folder = folder;
}

std::unique_ptr<nMetaTag> nProject::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Environment");
    out.Write("Name", name);
    // The base class must be named here too, or the function would call itself without end.
    out.Add(nScriptUnit::AsMetaTag(file));

    nMetaWriter scene_list = out.List("Scenes");
    // Scenes are written in the long form, so one that was read from a bare "URI" comes back as a
    // "Scene" entry with its type.
    for (const nProjectScene& scene : scenes) {
        nMetaWriter entry = scene_list.List("Scene");
        entry.Write("URI", scene.uri);
        entry.WriteUnless("Folder", scene.folder, {});
        entry.WriteNamed("Type", scene.type, type_names);
    }

    WriteStrings(out.List("Folders"), "Folder", folders);
    WriteStrings(out.List("Include"), "URI", includes);
    WriteStrings(out.List("SearchPaths"), "Path", search_paths);
    return out.Finish();
}
