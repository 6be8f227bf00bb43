/*
 * Builds a scene's content from the Scene tag of a metafile. The nScene methods load the file and
 * check the tag, then make an nSceneReader that serves for one reading. It reads items first,
 * since links, skins, groups and physics name them by the UIDs of the file, which
 * items_by_file_uid turns into pointers. The items' own UIDs are shifted by uid_base, which lets
 * several files share one scene. A part that is absent or masked out is skipped or logged and the
 * reading goes on; matrices are computed at the end.
 */
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "foundation/nml/fields.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "scene/item/item_kind.h"
#include "scene/item/item_prefetch.h"
#include "scene/item/managed_camera.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"

#include <limits>
#include <memory_resource>
#include <unordered_map>

/// One reading of a `<Scene>` tag into a scene.
class nSceneReader {
public:
    nSceneReader(nScene& target, nMetaFile& source, const nMetaTag& scene_tag, unsigned load_flags, int level)
        : scene(target), file(source), root(scene_tag), flags(load_flags), proxy_level(level)
    {
    }

    /// Returns the group that collects what was read, if one is wanted.
    nGroup* Read(bool make_group);

private:
    using Section = void (nSceneReader::*)(const nMetaTag&);

    /// Passes the section to `read`, if the file has it and all of `needed_flags` are set.
    void ReadSection(const char* path, Section read, unsigned needed_flags = 0);

    void ReadShaders(const nMetaTag& section);
    void ReserveUids(const nMetaTag* section);
    void ReadItems(const nMetaTag& section);
    void ReadItem(const nItemKind& kind, const nMetaTag& tag);
    void ReadLinks(const nMetaTag& section);
    void ReadLink(const nMetaTag& tag);
    void ReadSkins(const nMetaTag& section);
    nMObject* FindSkinnedObject(const nMetaTag& skin) const;
    void ReadBone(nMObject& object, const nMetaTag& tag, nMatrix4& bind);
    void ReadGroups(const nMetaTag& section);
    void ReadGroup(const nMetaTag& tag);
    void ReadScriptUnit(const nMetaTag& section) { scene.script_unit.FromMetaTag(file, section); }
    void ReadGlobals(const nMetaTag& section);
    void ReadPaths(const nMetaTag& section) { scene.ai_world.FromMetaTag(file, section); }
    void ReadCollision(const nMetaTag& section);
    void ReadPhysics(const nMetaTag& section);
    void ReadCurrentCamera(const nMetaTag& section);
    void ComputeMatrices();

    // Tells whether a UID could come from this file, not whether an item has it. With the UIDs 0,
    // 3 and 7 uid_count is 8, so 5 passes here and FindItem still returns null for it.
    bool IsInRange(int file_uid) const { return file_uid >= 0 && file_uid < uid_count; }
    /// The first item that was read with that UID, or null.
    nMItem* FindItem(int file_uid) const;
    const nMetaTag* FindInteger(const nMetaTag& parent, const char* path) const
    {
        return parent.GetTypedTag(path, nMetaTag::Type::Int, &file);
    }

    nScene& scene;
    nMetaFile& file;
    const nMetaTag& root;
    const unsigned flags;
    const int proxy_level;

    ntWeakRef<nGroup> store_group;
    std::vector<nMItem*> items_read;
    /// Keeps the index's nodes together. Strewn between the items, each would cost a lookup a trip to main memory.
    std::pmr::monotonic_buffer_resource index_memory;
    // Must stay below index_memory: members are destroyed in reverse order, and the map needs its
    // memory resource until its own end.
    std::pmr::unordered_map<int, nMItem*> items_by_file_uid{&index_memory};
    // Has 64 bits because the largest int, 2147483647, plus one no longer fits in 32 signed bits.
    std::int64_t uid_count = 1; ///< One more than the file's largest UID.
    /// Added to the file's UIDs. There is none when the sums would overflow: items are then numbered as they come.
    std::optional<int> uid_base;
};

nGroup* nSceneReader::Read(bool make_group)
{
    ReadSection("Shader;", &nSceneReader::ReadShaders);
    if (make_group)
        store_group = scene.AddGroup(file.name.c_str());
    // Called even without an Items section, and ahead of ReadItems, since ReadItem checks against
    // uid_count and adds uid_base.
    ReserveUids(root.GetTag("Items;", &file));
    ReadSection("Items;", &nSceneReader::ReadItems);
    ReadSection("Links;", &nSceneReader::ReadLinks);
    ReadSection("Skins;", &nSceneReader::ReadSkins);
    ReadSection("Groups;", &nSceneReader::ReadGroups, FlagLoadGroup);
    ReadSection("ScriptUnit;", &nSceneReader::ReadScriptUnit);
    // With no group wanted the needed flags are 0, which ReadSection finds met by whatever flags
    // are set. The globals of a scene read for a group thus need FlagLoadGlobals, those of a plain
    // load do not.
    ReadSection("Globals;", &nSceneReader::ReadGlobals, make_group ? unsigned{FlagLoadGlobals} : 0);
    ReadSection("Paths;", &nSceneReader::ReadPaths, FlagLoadPath);
    ReadSection("GCollide;", &nSceneReader::ReadCollision, FlagLoadCollision);
    ReadSection("Tau;", &nSceneReader::ReadPhysics, FlagLoadPhysic);
    if (store_group)
        LOG_PLAIN << "Group '" << store_group->name << "': " << store_group->GetItems().size() << " item(s), "
                  << store_group->GetConstraints().size() << " constraint(s).";
    ReadSection("CurrentCamera;", &nSceneReader::ReadCurrentCamera, FlagLoadSettings | FlagLoadCamera);
    ComputeMatrices();
    return store_group;
}

void nSceneReader::ReadSection(const char* path, Section read, unsigned needed_flags)
{
    const nMetaTag* section = root.GetTag(path, &file);
    // Compares with needed_flags instead of testing for non-zero, so that the current camera,
    // which needs two flags, is not read with just one.
    if (section && (flags & needed_flags) == needed_flags)
        (this->*read)(*section);
}

void nSceneReader::ReadShaders(const nMetaTag& section)
{
    nRenderer& renderer = scene.property_renderer ? *scene.property_renderer : scene.engine.GetRenderer();
    for (const nMetaTag& child : section.Children(&file)) {
        if (child.name != "Include" || !child.GetString())
            continue;
        scene.shader_libraries.emplace_back(child.GetString());
        renderer.LoadShaderLibrary(child.GetString());
    }
}

// Takes one block of UIDs for the whole file. With next_item_uid at 100 and 7 as the file's
// largest UID, uid_count is 8, the items get 100 to 107 and next_item_uid goes to 108. Gaps in the
// file's numbers stay gaps in the scene. Without a section the block still takes one UID.
void nSceneReader::ReserveUids(const nMetaTag* section)
{
    std::size_t item_count = 0;
    if (section) {
        for (const nMetaTag& item : section->Children(&file)) {
            ++item_count;
            if (const nMetaTag* uid = item.GetTag("MItem:UId;", &file))
                uid_count = std::max(uid_count, std::int64_t{uid->GetInt()} + 1);
        }
    }
    // Sized once, because a growing table would leave each old bucket array behind in
    // index_memory, which frees nothing before it is destroyed.
    items_by_file_uid.reserve(item_count);

    // Half of the range stays free for the items that are made one by one.
    constexpr std::int64_t max_reserved_uid = std::numeric_limits<int>::max() / 2;
    // The sum has 64 bits, so the test itself cannot overflow. On return next_item_uid is
    // untouched and uid_base empty, so items keep the UIDs that they were created with.
    if (scene.next_item_uid + uid_count > max_reserved_uid)
        return;
    uid_base = scene.next_item_uid;
    scene.next_item_uid += static_cast<int>(uid_count);
}

void nSceneReader::ReadItems(const nMetaTag& section)
{
    // Tool items are read in the edit and preview modes, and there just for the scene itself: a
    // proxy, at level 1 or more, goes without its own.
    const bool wants_tool_items =
        (nEngine::tool_mode == ToolEdit || nEngine::tool_mode == ToolPreview) && proxy_level < 1;
    for (const nMetaTag& tag : section.Children(&file)) {
        const auto* kind = std::find_if(std::begin(item_kinds), std::end(item_kinds),
                                        [&](const nItemKind& candidate) { return tag.name == candidate.tag_name; });
        if (kind == std::end(item_kinds))
            LOG_WARNING << "Unexpected <" << tag.name << "> sub-tag in <Items>.";
        else if ((flags & kind->load_flag) && (wants_tool_items || !tag.GetTag("MItem:ToolSpecific;", &file)))
            ReadItem(*kind, tag);
    }
}

void nSceneReader::ReadItem(const nItemKind& kind, const nMetaTag& tag)
{
    nMItem* item = scene.AddItemOfType(kind.type, nullptr);
    // The item's UID is cleared before FromMetaTag and swapped back after it, so that what comes
    // out is the file's UID. An item that gets no shifted UID below keeps the one from its
    // creation.
    const int creation_uid = std::exchange(item->uid, nMItem::no_uid);
    item->FromMetaTag(file, tag);
    // Done ahead of the UID check, so that an item with a corrupt UID still gets its matrix
    // computed and joins the group.
    items_read.push_back(item);
    if (store_group)
        store_group->Add(item);

    const int file_uid = std::exchange(item->uid, creation_uid);
    if (!IsInRange(file_uid)) {
        LOG_WARNING << "Corrupt item '" << item->name << "' source UID (" << file_uid << "/" << uid_count
                    << ") while parsing scene '" << file.name << "'.";
        return;
    }
    // Entered before the uid_base test: lookups go by the file's UIDs and work without a reserved
    // block. With a duplicate UID, emplace leaves the earlier entry in place.
    items_by_file_uid.emplace(file_uid, item);
    if (!uid_base)
        return;
    item->uid = *uid_base + file_uid;
    // Gives the creation UID back if it was the last one handed out. Say the item was made with
    // 108, next_item_uid is 109 and the item moved to 103: next_item_uid returns to 108 for the
    // next item. If reading the item took further UIDs, 108 stays unused.
    if (scene.next_item_uid - 1 == creation_uid)
        scene.next_item_uid = creation_uid;
}

nMItem* nSceneReader::FindItem(int file_uid) const
{
    // Loading a resource lets a loading screen run, and its script can destroy items.
    const auto found = items_by_file_uid.find(file_uid);
    return found != items_by_file_uid.end() && !found->second->IsDestroyed() ? found->second : nullptr;
}

void nSceneReader::ReadLinks(const nMetaTag& section)
{
    for (const nMetaTag& child : section.Children(&file)) {
        if (child.name == "Link")
            ReadLink(child);
        else
            LOG_WARNING << "Unexpected <" << child.name << "> sub-tag in <Links>.";
    }
}

void nSceneReader::ReadLink(const nMetaTag& tag)
{
    // Both start as no_uid, so that a tag that lacks a field can be told from one that names a
    // masked-out item.
    int child_uid = nMItem::no_uid;
    int parent_uid = nMItem::no_uid;
    for (const nMetaTag& field : tag.Children(&file)) {
        if (field.name == "Item")
            child_uid = field.GetInt();
        else if (field.name == "Link")
            parent_uid = field.GetInt();
        else
            LOG_WARNING << "Unexpected <" << field.name << "> sub-tag in <Link>.";
    }

    const nMItem* child = FindItem(child_uid);
    const nMItem* parent = FindItem(parent_uid);
    if (child_uid == nMItem::no_uid || parent_uid == nMItem::no_uid)
        LOG_WARNING << "Incomplete link tag.";
    else if (!child || !parent)
        LOG_WARNING << "Link item masked out during import.";
    else
        child->GetBaseItem()->SetLink(parent->GetBaseItem());
}

void nSceneReader::ReadSkins(const nMetaTag& section)
{
    for (const nMetaTag& skin : section.Children(&file)) {
        nMObject* object = skin.name == "Skin" ? FindSkinnedObject(skin) : nullptr;
        if (!object)
            continue;
        // Made anew for each skin, so that a faulty matrix can take over numbers from bones of the
        // same skin but not from another object's.
        nMatrix4 bind;
        for (const nMetaTag& bone : skin.Children(&file))
            if (bone.name == "Bone")
                ReadBone(*object, bone, bind);
    }
}

nMObject* nSceneReader::FindSkinnedObject(const nMetaTag& skin) const
{
    // All the lookups run first, each giving null if the one before it did, and the chain below
    // reports the first that failed. The order counts: item->name is read just where item is known
    // to be there.
    const nMetaTag* uid = FindInteger(skin, "UId;");
    nMItem* item = uid ? FindItem(uid->GetInt()) : nullptr;
    auto* object = dynamic_cast<nMObject*>(item);
    if (!uid)
        LOG_ERROR << "Incomplete skin information, object UID is missing.";
    else if (!IsInRange(uid->GetInt()))
        LOG_ERROR << "Invalid skin information, item UID out of bound.";
    else if (!item)
        LOG_ERROR << "Incomplete skin information, item UID does not exist (" << uid->GetInt() << ").";
    else if (!object)
        LOG_ERROR << "Invalid skin information, item UID does not refer to a skinned object ('" << item->name << "').";
    else if (object->GetBones().GetCount() == 0)
        LOG_ERROR << "Invalid skin information, object '" << item->name << "' is not bound to a skinned geometry.";
    else
        return object;
    return nullptr;
}

/// What a faulty matrix lacks stays as the previous bone left it in `bind`.
void nSceneReader::ReadBone(nMObject& object, const nMetaTag& tag, nMatrix4& bind)
{
    const nMetaTag* index = FindInteger(tag, "Index;");
    const nMetaTag* uid = FindInteger(tag, "UId;");
    const nMetaTag* matrix = tag.GetTag("BindMatrix;", &file);
    if (!index || !uid || !matrix) {
        LOG_ERROR << "Invalid bone information, incomplete bone tag.";
    } else if (static_cast<unsigned>(index->GetInt()) >= object.GetBones().GetCount()) {
        // The cast catches negative indices as well: -1 becomes 4294967295 and fails the same
        // comparison.
        LOG_ERROR << "Invalid bone information, bone index out of bound.";
    } else if (!IsInRange(uid->GetInt())) {
        LOG_ERROR << "Invalid bone information, item UID out of bound.";
    } else if (const nMItem* bone = FindItem(uid->GetInt())) {
        if (!bind.FromMetaTag(file, *matrix))
            LOG_WARNING << "Invalid bone binding matrix.";
        object.BindBone(index->GetInt(), bone->GetBaseItem(), &bind);
    } else {
        LOG_ERROR << "Invalid bone information, item UID does not exist.";
    }
}

void nSceneReader::ReadGroups(const nMetaTag& section)
{
    for (const nMetaTag& child : section.Children(&file))
        if (child.name == "Group")
            ReadGroup(child);
}

void nSceneReader::ReadGroup(const nMetaTag& tag)
{
    const nMetaTag* id = tag.GetTag("Id;", &file);
    if (!id) {
        LOG_WARNING << "Could not read group, no identifier found.";
        return;
    }
    nGroup* group = scene.AddGroup(id->GetString());
    for (const nMetaTag& member : tag.Children(&file))
        if (member.name == "Item" && !group->Add(FindItem(member.GetInt())))
            LOG_WARNING << "Group member masked out during import.";
}

void nSceneReader::ReadGlobals(const nMetaTag& section)
{
    // Reset first, so that a file without VisualisationScale does not keep the scale of an earlier
    // load. The other fields get no such reset here.
    scene.visualisation_scale = 1;
    ReadFields(file, section,
               {
                   {"BackgroundColor", scene.background_color},
                   {"AmbientColor", scene.ambient_color},
                   {"AmbientIntensity", scene.ambient_intensity},
                   {"TargetExposure", scene.target_exposure},
                   {"VisualisationScale", scene.visualisation_scale},
                   {"FogNear", scene.fog_near},
                   {"FogFar", scene.fog_far},
                   {"FogColor", scene.fog_color},
               },
               IgnoreTag);
}

void nSceneReader::ReadCollision(const nMetaTag& section)
{
    scene.collision_world.FromMetaTag(file, section, (flags & FlagLoadSettings) != 0);
}

void nSceneReader::ReadPhysics(const nMetaTag& section)
{
    const auto find_body = [this](int file_uid) {
        nMItem* item = FindItem(file_uid);
        return item ? &item->body : nullptr;
    };
    scene.physics.FromMetaTag(file, section, find_body, [this](TauConstraint& constraint) {
        if (store_group)
            store_group->Add(&constraint);
    });
}

void nSceneReader::ReadCurrentCamera(const nMetaTag& section)
{
    // Looks in the scene, not in the index of this reading. If nothing is found, or something
    // other than a camera, the cast gives null and the current camera stays.
    if (auto* camera = dynamic_cast<nMCamera*>(scene.Find(section.GetString())))
        scene.SetCurrentCamera(camera);
}

void nSceneReader::ComputeMatrices()
{
    // A proxy's file changes no item but its own, and a scene may hold thousands of proxies.
    if (proxy_level > 0) {
        for (nMItem* item : items_read)
            item->GetBaseItem()->ComputeMatrix();
        return;
    }
    scene.items.ForEach(nItemPrefetch::Placement, [](nMItem& item) { item.GetBaseItem()->ComputeMatrix(); });
}

bool nScene::FromMetaTagStoreGroup(nMetaFile& file, const nMetaTag& tag, nGroup** store_group, unsigned flags,
                                   int proxy_level)
{
    // Tested before anything changes, so a wrong tag leaves the scene and store_group alone. Later
    // problems are logged and the result is still true.
    if (tag.name != "Scene")
        return false;
    const nEventScope loading;
    const nSystemScope area(Area::Scene3D);
    nBenchmark stopwatch(true);
    LOG_HEADING << "Parsing metascene '" << file.name << "'\n\n";
    SetFilePath(file.name.c_str());
    ui.ResetCommandList();

    nGroup* group = nSceneReader(*this, file, tag, flags, proxy_level).Read(store_group != nullptr);
    if (store_group)
        *store_group = group;

    stopwatch.Stop();
    LOG_PLAIN << "Done loading scene in " << stopwatch.GetRawMs() << "ms.";
    return true;
}

bool nScene::FromMetaFileStoreGroup(const char* path, nGroup** store_group, unsigned flags, int proxy_level)
{
    nMetaFile file;
    if (!nMetaParser::Load(path, file))
        return false;
    const nMetaTag* root = file.GetTag("Scene;");
    if (!root) {
        LOG_ERROR << "No <Scene> tag in '" << path << "'.";
        return false;
    }

    // Copied before the load, since the scripts that may run in it could free or change the
    // caller's string.
    const nString group_name = path;
    FromMetaTagStoreGroup(file, *root, store_group, flags, proxy_level);
    if (store_group && *store_group)
        (*store_group)->name = group_name;
    return true;
}

bool nScene::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    return FromMetaTagStoreGroup(file, tag, nullptr, FlagLoadAll);
}

bool nScene::PreloadResources(const char* path)
{
    const nEventScope loading;
    LOG_HEADING << "Preloading scene '" << path << "' resources...";
    nMetaFile file;
    if (!nMetaParser::Load(path, file))
        return false;
    const nMetaTag* section = file.GetTag("Scene:Items;");
    if (!section)
        return true;

    for (const nMetaTag& item : section->Children(&file)) {
        const nMetaTag* geometry = item.GetTypedTag("Object:Geometry;", nMetaTag::Type::String, &file);
        if (geometry && item.name == "MObject")
            engine.LoadGeometry(geometry->GetString());
    }
    return true;
}
