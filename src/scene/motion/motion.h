#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/core/weak_ref.h"
#include "scene/motion/channel.h"
#include "script/binder/script_type.h"

#include <forward_list>

/// A named animation of one item: scalar channels and at most one orientation channel.
class nMotion : public nLinkedListEntryId, public nWeakTarget {
public:
    explicit nMotion(const char* motion_name) { name = motion_name; }

    /// The new channel goes in front of the others, so reading a file reverses their order. It never moves.
    nChannel* AddChannel(nChannelType id);
    const std::forward_list<nChannel>& GetChannels() const { return channels; }
    unsigned GetChannelCount() const;
    /// The first channel that drives `id`, or null.
    const nChannel* GetChannelByID(nChannelType id) const;
    /// Null beyond the last channel.
    const nChannel* GetChannelFromPosition(unsigned index) const;

    /// The earliest and the latest knot of the scalar channels; false, with `range` untouched, when there is none.
    bool GetTimeRange(float range[2]) const;
    /// Where the last scalar channel ends; never negative.
    float GetLength() const;

    /// Sets x, y and z from the position channels; false, with `out` untouched, unless all three exist.
    bool EvaluatePosition(float time, nVector& out, nCurve::Behavior behavior = nCurve::Behavior::Own) const;

    /// The tag "Motion"; false for any other. Channels are added to those that the motion has.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    nQuaternionChannel quaternion_channel;
    bool has_quaternion = false; ///< Only then is `quaternion_channel` played and saved.

private:
    std::forward_list<nChannel> channels;
};

template <>
struct ScriptHandle<nMotion> : HandleKind<SqSafePtrType::Motion> {
};
