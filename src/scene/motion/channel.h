#pragma once

#include "foundation/math/curve.h"
#include "foundation/math/quaternion.h"

#include <cstdint>

/// The property that a channel drives. Scripts see these numbers. Each kind of item binds those that apply to it; the
/// others are carried and saved, but drive nothing.
enum nChannelType : std::int32_t {
    ChannelNone,
    ChannelOrientation,
    ChannelXPos,
    ChannelYPos,
    ChannelZPos,
    ChannelXRot,
    ChannelYRot,
    ChannelZRot,
    ChannelXScl,
    ChannelYScl,
    ChannelZScl,
    ChannelQuat,
    ChannelXPiv,
    ChannelYPiv,
    ChannelZPiv,
    ChannelRDif,
    ChannelGDif,
    ChannelBDif,
    ChannelRSpc,
    ChannelGSpc,
    ChannelBSpc,
    ChannelDiffuseIntensity,
    ChannelSpecularIntensity,
    ChannelConeAngle,
    ChannelEdgeAngle,
    ChannelAlpha,
    ChannelZoomFactor,
    ChannelRange,
    ChannelFogStart,
    ChannelFogEnd,
    ChannelRFog,
    ChannelGFog,
    ChannelBFog,
};

/// A curve that drives one property of an item.
class nChannel : public nCurve {
public:
    explicit nChannel(nChannelType type = ChannelNone) : id(type) {}

    size_t MemoryFootPrint() const override;

    /// Writes the value at `time` and tells whether the channel is still running; see `nCurve::RawEvaluate`.
    bool Evaluate(float time, float* out, Behavior behavior = Behavior::Own, bool forward = true) const
    {
        return RawEvaluate(time, out, behavior, forward);
    }

    /// The tag "Channel"; false for any other.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    nChannelType id;
};

struct nQuaternionKf {
    float time = 0;
    nQuaternion value;
};

/// An orientation over time, interpolated spherically between keys.
class nQuaternionChannel {
public:
    /// Whoever fills the keys keeps them in time order.
    std::span<nQuaternionKf> GetKeys() { return keys; }
    std::span<const nQuaternionKf> GetKeys() const { return keys; }

    /// Replaces the keys by `count` default ones.
    void AllocateKf(unsigned count);
    void Empty() { AllocateKf(0); }

    /// Writes the orientation at `time`, held at either end, and tells whether the channel is still running: it is
    /// until the last key. Without keys it has finished and writes nothing.
    bool Evaluate(float time, nQuaternion& out) const { return EvaluateSlerp(time, out); }
    bool EvaluateSlerp(float time, nQuaternion& out) const;

    /// The tag "QChannel". False for any other, and for a faulty list of keys, which leaves the channel empty.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

private:
    size_t FindSegment(float time) const;

    std::vector<nQuaternionKf> keys;
    /// Where the last evaluation fell, so that playback finds its segment in a comparison or two.
    mutable size_t cached_segment = 0;
};
