/*
 * Joins a scene item to an engine object and owns the hierarchy motions for its bones. Those
 * motions are saved in a list of their own, beside the shell and the object part, and are deleted
 * when the item retires.
 */
#include "scene/item/managed_object.h"

#include "foundation/nml/fields.h"
#include "foundation/system/log.h"
#include "scene/motion/hierarchy_motion.h"
#include "scene/scene.h"

nMObject::nMObject(nScene& owner) : nMItem(owner, ItemTypeObject), nObject(owner.GetEngine())
{
    SetBaseItem(*this);
}

void nMObject::Retire()
{
    skin_motions.DeleteAll();
    nMItem::Retire();
}

void nMObject::Evaluate()
{
    ComputeMatrix();
    UpdateSkin();
}

bool nMObject::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "MObject")
        return false;
    ReadFields(file, tag,
               {
                   ShellField(),
                   {"Object", static_cast<nObject&>(*this)},
                   {"SkinMotion", [&](const nMetaTag& child) { ReadSkinMotions(file, child); }},
               });
    return true;
}

void nMObject::ReadSkinMotions(nMetaFile& file, const nMetaTag& tag)
{
    for (const nMetaTag& child : tag.Children(&file)) {
        // The motion joins the list before it is read and the result is not used, so one whose tag
        // has no count still stays in the list.
        if (child.name == "HierarchyMotion")
            skin_motions.Add(std::make_unique<nHierarchyMotion>())->FromMetaTag(file, child);
        else
            LOG_WARNING << "Unexpected tag '" << child.name << "' in <SkinMotion>.";
    }
}

std::unique_ptr<nMetaTag> nMObject::AsMetaTag(nMetaFile& file) const
{
    auto tag = WriteWithShell(file, "MObject", nObject::AsMetaTag(file));
    // An object without skin motions gets no list tag at all.
    if (!skin_motions.IsEmpty()) {
        nMetaWriter list = nMetaWriter(file, *tag).List("SkinMotion");
        for (const nHierarchyMotion* motion : skin_motions.Each<nHierarchyMotion>())
            list.Add(motion->AsMetaTag(file));
    }
    return tag;
}
