/*
 * Keeps the scalar channels of a motion in a singly linked list and answers queries by walking it
 * from the front. Reading a tag fills that list through `AddChannel`, and evaluating a position
 * looks up its three channels by id. The orientation channel lives beside the list, so counts,
 * ranges and lengths leave it out.
 */
#include "scene/motion/motion.h"

#include "foundation/nml/fields.h"
#include "foundation/system/system.h"

nChannel* nMotion::AddChannel(nChannelType id)
{
    const nSystemScope area(Area::Scene3D);
    return &channels.emplace_front(id);
}

unsigned nMotion::GetChannelCount() const
{
    return static_cast<unsigned>(std::distance(channels.begin(), channels.end()));
}

const nChannel* nMotion::GetChannelByID(nChannelType id) const
{
    // As `AddChannel` inserts at the front, the channel added last wins when several share an id.
    for (const nChannel& channel : channels)
        if (channel.id == id)
            return &channel;
    return nullptr;
}

const nChannel* nMotion::GetChannelFromPosition(unsigned index) const
{
    // The index is compared before it is decremented: for 2 the tests see 2, 1 and 0, and the
    // third channel is returned.
    for (const nChannel& channel : channels)
        if (index-- == 0)
            return &channel;
    return nullptr;
}

bool nMotion::GetTimeRange(float range[2]) const
{
    if (channels.empty())
        return false;

    // The range starts from a real channel and not from zeros, which would pull the start of a
    // motion running from 2 to 5 down to 0.
    channels.front().GetTimeRange(range);
    for (const nChannel& channel : channels) {
        float own[2];
        channel.GetTimeRange(own);
        range[0] = std::min(range[0], own[0]);
        range[1] = std::max(range[1], own[1]);
    }
    return true;
}

float nMotion::GetLength() const
{
    float length = 0;
    for (const nChannel& channel : channels)
        length = std::max(length, channel.GetLength());
    return length;
}

bool nMotion::EvaluatePosition(float time, nVector& out, nCurve::Behavior behavior) const
{
    const nChannel* x = GetChannelByID(ChannelXPos);
    const nChannel* y = GetChannelByID(ChannelYPos);
    const nChannel* z = GetChannelByID(ChannelZPos);
    if (!x || !y || !z)
        return false;

    // Nothing is written before all three channels are known to exist, so a caller never gets a
    // half-filled vector.
    x->Evaluate(time, &out.x, behavior);
    y->Evaluate(time, &out.y, behavior);
    z->Evaluate(time, &out.z, behavior);
    return true;
}

bool nMotion::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Motion")
        return false;

    const auto read_channel = [&](const nMetaTag& child) { AddChannel(ChannelNone)->FromMetaTag(file, child); };
    const auto read_quaternion = [&](const nMetaTag& child) {
        quaternion_channel.FromMetaTag(file, child);
        has_quaternion = true;
    };
    ReadFields(file, tag, {{"Id", name}, {"Channel", read_channel}, {"QChannel", read_quaternion}});
    return true;
}

std::unique_ptr<nMetaTag> nMotion::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Motion");
    out.Write("Id", name);
    for (const nChannel& channel : channels)
        out.Add(channel.AsMetaTag(file));
    if (has_quaternion)
        out.Add(quaternion_channel.AsMetaTag(file));
    return out.Finish();
}
