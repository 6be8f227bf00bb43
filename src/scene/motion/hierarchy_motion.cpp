/*
 * Loads and saves a named set of motions in numbered slots, where a slot may be empty. The count
 * is read first and sizes the set; each entry then fills the slot that its index names, and saving
 * writes the filled slots only.
 */
#include "scene/motion/hierarchy_motion.h"

#include "foundation/nml/fields.h"
#include "foundation/system/log.h"

void nHierarchyMotion::Allocate(unsigned count)
{
    motions = std::vector<std::unique_ptr<nMotion>>(count);
}

bool nHierarchyMotion::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "HierarchyMotion")
        return false;

    if (const nMetaTag* id = tag.GetTypedTag("Id;", nMetaTag::Type::String, &file))
        name = id->GetString();
    else
        LOG_WARNING << "Motion has no id.";

    const nMetaTag* count = tag.GetTypedTag("Count;", nMetaTag::Type::Int, &file);
    if (!count)
        return false;
    // A tag without a count has already returned, with the earlier motions kept, though the name
    // may have changed by then.
    Free();
    if (count->GetInt() < 0 || count->GetInt() > max_motion_count)
        return false;

    // The slots must exist before the entries are read, since each index is checked against them:
    // a count of 3 accepts 0 to 2.
    Allocate(count->GetInt());
    ReadFields(file, tag, {{"Entry", [&](const nMetaTag& entry) { ReadEntry(file, entry); }}}, IgnoreTag);
    return true;
}

void nHierarchyMotion::ReadEntry(nMetaFile& file, const nMetaTag& entry)
{
    const nMetaTag* index = entry.GetTypedTag("Index;", nMetaTag::Type::Int, &file);
    const nMetaTag* motion = entry.GetTag("Motion;", &file);
    if (!index || !motion) {
        LOG_ERROR << "Incomplete hierarchy entry tag.";
    } else if (index->GetInt() < 0 || index->GetInt() >= std::ssize(motions)) {
        LOG_ERROR << "Motion index out of bound.";
    } else {
        std::unique_ptr<nMotion>& place = motions[index->GetInt()];
        // A repeated index replaces the motion read earlier for that slot.
        place = std::make_unique<nMotion>("_");
        place->FromMetaTag(file, *motion);
    }
}

std::unique_ptr<nMetaTag> nHierarchyMotion::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "HierarchyMotion");
    out.Write("Id", name);
    out.Write("Count", GetCount());
    for (unsigned i = 0; i < GetCount(); ++i) {
        if (!motions[i])
            continue;
        nMetaWriter entry = out.List("Entry");
        entry.Write("Index", i);
        entry.Add(motions[i]->AsMetaTag(file));
    }
    return out.Finish();
}
