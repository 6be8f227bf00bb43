/*
 * Reads and writes the part of a scene file that all kinds of item share, the `MItem` tag. A
 * concrete kind wraps it in a tag of its own beside its engine part: `ShellField` reads the shell
 * from there, and `WriteWithShell` writes both.
 */
#include "foundation/nml/fields.h"
#include "scene/item/managed_item.h"

bool nMItem::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "MItem")
        return false;

    // Puts back defaults before reading, as the file mentions several of these just when they are
    // set; an item read twice would otherwise keep old values. Clearing `expanded` lets `DoProxy`
    // run again.
    uid = no_uid;
    active = tool_specific = false;
    initial_matrix.reset();
    logic_phase = 0;
    proxy.enabled = proxy.expanded = false;
    proxy.group = nullptr;
    proxy.parameter_root.Empty();

    // Captures `bit` by value, because the returned handler is called after this lambda's
    // parameter is gone.
    const auto flag = [this](ItemFlag bit) { return [this, bit](const nMetaTag&) { item_flags.Add(bit); }; };
    const auto read_initial_matrix = [&](const nMetaTag& child) {
        // Reads in place. A failed read empties the optional again, so
        // `ResetToInitialTransformation` leaves the item alone instead of using a half-read
        // matrix.
        if (!initial_matrix.emplace().FromMetaTag(file, child))
            initial_matrix.reset();
    };
    ReadFields(file, tag,
               {
                   {"Id", name},
                   {"UId", uid},
                   {"Proxy", Presence(proxy.enabled)},
                   {"ProxyScene", proxy.scene_file},
                   {"ProxyGroup", proxy.group_name},
                   {"ProxyFlag", proxy.load_flags},
                   {"ProxyRootParamTo", proxy.parameter_root},
                   {"Active", Presence(active)},
                   {"ToolSpecific", Presence(tool_specific)},
                   {"Billboard", flag(ItemFlagBillboard)},
                   {"SolveOverlap", flag(ItemFlagSolveOverlap)},
                   {"Ghost", flag(ItemFlagGhost)},
                   {"InitialMatrix", read_initial_matrix},
                   {"Priority", priority},
                   {"ScriptLogicFq", script_logic_fq},
                   {"MotionPlayer", static_cast<nMotionPlayer&>(*this)},
                   {"ScriptUnit", script_unit},
                   {"GColItem", collision},
                   {"TauItem", body},
               });
    // An item needs a non-negative id to count as read, even if all other fields were fine.
    return uid >= 0;
}

std::unique_ptr<nMetaTag> nMItem::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "MItem");
    out.Write("Id", name.View().data());
    out.Write("UId", uid);
    out.WritePresence("Proxy", proxy.enabled);
    out.WriteUnless("ProxyScene", proxy.scene_file, {});
    out.WriteUnless("ProxyGroup", proxy.group_name, {});
    out.Write("ProxyFlag", proxy.load_flags);
    out.WriteUnless("ProxyRootParamTo", proxy.parameter_root, {});
    out.WritePresence("Active", active);
    out.WritePresence("ToolSpecific", tool_specific);
    out.WritePresence("Billboard", item_flags.Test(ItemFlagBillboard));
    out.WritePresence("SolveOverlap", item_flags.Test(ItemFlagSolveOverlap));
    out.WritePresence("Ghost", item_flags.Test(ItemFlagGhost));
    if (initial_matrix)
        out.Write("InitialMatrix", *initial_matrix);
    out.Write("Priority", priority);
    out.Write("ScriptLogicFq", script_logic_fq);
    // The qualified name matters: a plain `AsMetaTag` would mean this class's own method and
    // recurse.
    out.Add(nMotionPlayer::AsMetaTag(file));
    out.Add(script_unit.AsMetaTag(file));
    out.Add(collision.AsMetaTag(file));
    out.Add(body.AsMetaTag(file));
    return out.Finish();
}

nMetaField nMItem::ShellField()
{
    // Qualified, because a virtual call would land in the derived kind's reader, which rejects a
    // tag named `MItem`. The result is dropped, so a shell without a valid id does not fail the
    // whole item. The field holds `this` and must not outlive the item.
    return {"MItem", [this](nMetaFile& file, const nMetaTag& tag) { nMItem::FromMetaTag(file, tag); }};
}

std::unique_ptr<nMetaTag> nMItem::WriteWithShell(nMetaFile& file, const char* tag_name,
                                                 std::unique_ptr<nMetaTag> item_part) const
{
    nMetaWriter out(file, tag_name);
    // Also qualified: the derived `AsMetaTag` calls this method, and a virtual call would go round
    // in circles.
    out.Add(nMItem::AsMetaTag(file));
    out.Add(std::move(item_part));
    return out.Finish();
}
