/*
 * Replaces a proxy item's reference to a scene file by the content of that file. `DoProxy` loads
 * the content as a group, places it at the item, hands the item's script parameters to one chosen
 * member and finally adds the content to the groups that list the item. The item itself stays as
 * the anchor.
 */
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "scene/item/managed_item.h"
#include "scene/scene.h"

#include <algorithm>

namespace {

constexpr int proxy_level = 1;

} // namespace

void nMItem::DoProxy()
{
    if (!proxy.enabled || proxy.expanded || proxy.scene_file.IsEmpty())
        return;
    const nEventScope running;
    const nSystemScope area(Area::Scene3D);
    // Set before loading, so a nested call returns at once and a failed load is not tried again.
    proxy.expanded = true;
    if (proxy.group_name.IsEmpty())
        proxy.group_name = name;

    proxy.group = LoadProxyContent();
    // The item may have been destroyed while its content was loading.
    if (!proxy.group || IsDestroyed())
        return;
    PlaceProxyContent(*proxy.group);
    PassParametersTo(*proxy.group);
    ShareGroupsWith(*proxy.group);
}

nGroup* nMItem::LoadProxyContent()
{
    const nString path = proxy.scene_file.CleanPath();
    // Stops endless nesting. If this item's ancestry is A, B, its content may use C, whose items
    // then carry A, B, C; naming A again is refused. Paths are cleaned first so that different
    // spellings compare equal.
    if (std::find(proxy.ancestry.begin(), proxy.ancestry.end(), path) != proxy.ancestry.end()) {
        LOG_ERROR << "Proxy item could not spawn '" << proxy.scene_file << "', the file contains itself.";
        return nullptr;
    }

    LOG_HEADING << "Item '" << name << "' instantiating '" << proxy.scene_file << "'.\n\n";
    nMetaFile file;
    if (!nMetaParser::Load(proxy.scene_file.c_str(), file))
        LOG_ERROR << "Proxy item could not spawn '" << proxy.scene_file << "', failed to load file.";
    nGroup* content = nullptr;
    if (const nMetaTag* root = file.GetTag("Scene;"))
        scene.FromMetaTagStoreGroup(file, *root, &content, proxy.load_flags, proxy_level);
    if (!content)
        return nullptr;

    content->name = proxy.group_name;
    for (nMItem* item : content->GetItems()) {
        // Each new item gets its own copy of the chain, since siblings may go on to load different
        // files.
        item->proxy.ancestry = proxy.ancestry;
        item->proxy.ancestry.push_back(path);
    }
    return content;
}

void nMItem::PlaceProxyContent(nGroup& content)
{
    // Content is laid out around its own origin, so the item's matrix goes on top. This must
    // precede `Setup` and `Reset`, which copy the placement into collision items and bodies.
    content.OffsetMatrix(base_item->GetMatrix());
    content.Setup();
    content.Reset(false);
}

void nMItem::PassParametersTo(const nGroup& content) const
{
    if (proxy.parameter_root.IsEmpty())
        return;
    nMItem* heir = content.FindItem(proxy.parameter_root.c_str());
    if (!heir) {
        LOG_ERROR << "proxy '" << name << "' cannot root script parameters to item '" << proxy.parameter_root
                  << "' as it does not exist.";
        return;
    }

    // Merely a warning: the parameters are handed over all the same.
    if (heir->script_unit.script.IsEmpty())
        LOG_WARNING << "Proxy '" << name << "' rooting script parameters to non-scripted item '" << proxy.parameter_root
                    << "'.";
    for (const nScriptParm& parameter : script_unit.parameters)
        heir->script_unit.AddParameter(parameter);
}

void nMItem::ShareGroupsWith(const nGroup& content) const
{
    // A group that lists this item twice still gets the content once.
    for (nGroupMember* entry : group_entries)
        if (entry == entry->group.FindEntry(this))
            entry->group.AppendGroup(content);
}
