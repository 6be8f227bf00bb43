#pragma once

#include "engine/item/object.h"
#include "scene/item/managed_item.h"

/// An object of a scene; see `nScene::AddObject`.
class nMObject final : public nMItem, public nObject {
public:
    void Update() override {}
    void Evaluate() override;

    /// The tag is `<MObject>`.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    /// The `nHierarchyMotion`s that scripts can play on the bones; owned.
    nLinkedListId skin_motions;

private:
    friend class nScene;

    explicit nMObject(nScene& owner);

    void Retire() override;
    void ReadSkinMotions(nMetaFile& file, const nMetaTag& tag);
};

template <>
struct ScriptHandle<nMObject> : HandleKind<SqSafePtrType::Object, nMItem> {
};
