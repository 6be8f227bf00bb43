#pragma once

#include "engine/item/light.h"
#include "scene/item/managed_item.h"

/// A light of a scene; see `nScene::AddLight`. Motions can also drive its diffuse colour and its range.
class nMLight final : public nMItem, public nLight {
public:
    /// A light too dim to be seen counts as inactive, whatever its flag.
    bool isActive() const override;
    bool GetChannelProperty(nChannelType channel, nAnimableProperty& property) override;
    void Setup() override;
    /// Hands the light to the renderer again.
    void Update() override;
    void Evaluate() override { ComputeMatrix(); }

    /// The tag is `<MLight>`.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

private:
    friend class nScene;

    explicit nMLight(nScene& owner);
};

template <>
struct ScriptHandle<nMLight> : HandleKind<SqSafePtrType::Light, nMItem> {
};
