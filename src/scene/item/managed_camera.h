#pragma once

#include "engine/item/camera.h"
#include "scene/item/managed_item.h"

/// A camera of a scene; see `nScene::AddCamera`. Motions can also drive its zoom.
class nMCamera final : public nMItem, public nCamera {
public:
    bool GetChannelProperty(nChannelType channel, nAnimableProperty& property) override;
    void Update() override {}
    void Evaluate() override;

    /// The tag is `<MCamera>`.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

private:
    friend class nScene;

    explicit nMCamera(nScene& owner);
};

template <>
struct ScriptHandle<nMCamera> : HandleKind<SqSafePtrType::Camera, nMItem> {
};
