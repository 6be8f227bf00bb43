/*
 * Converts both kinds of motion channel to and from tags. A plain channel is a curve plus the name
 * of the property it drives, looked up in one table for both directions. A quaternion channel is a
 * counted list of keys held as text: each key is parsed on its own, the total is checked against
 * the count, and a faulty list leaves the channel empty rather than half filled.
 */
#include "foundation/nml/fields.h"
#include "foundation/system/log.h"
#include "scene/motion/channel.h"

#include <cstring>

namespace {

// Files store these names, so changing one cuts off the files already saved with it. `ChannelNone`
// has no row, so writing such a channel ends in the warning in `AsMetaTag`.
constexpr ntNamedValue<nChannelType> channel_names[] = {
    {"Orientation", ChannelOrientation},
    {"PositionX", ChannelXPos},
    {"PositionY", ChannelYPos},
    {"PositionZ", ChannelZPos},
    {"RotationX", ChannelXRot},
    {"RotationY", ChannelYRot},
    {"RotationZ", ChannelZRot},
    {"ScaleX", ChannelXScl},
    {"ScaleY", ChannelYScl},
    {"ScaleZ", ChannelZScl},
    {"Quaternion", ChannelQuat},
    {"PivotX", ChannelXPiv},
    {"PivotY", ChannelYPiv},
    {"PivotZ", ChannelZPiv},
    {"DiffuseR", ChannelRDif},
    {"DiffuseG", ChannelGDif},
    {"DiffuseB", ChannelBDif},
    {"SpecularR", ChannelRSpc},
    {"SpecularG", ChannelGSpc},
    {"SpecularB", ChannelBSpc},
    {"DiffuseI", ChannelDiffuseIntensity},
    {"SpecularI", ChannelSpecularIntensity},
    {"ConeAngle", ChannelConeAngle},
    {"EdgeAngle", ChannelEdgeAngle},
    {"Alpha", ChannelAlpha},
    {"Zoom", ChannelZoomFactor},
    {"Range", ChannelRange},
    {"FogStart", ChannelFogStart},
    {"FogEnd", ChannelFogEnd},
    {"FogR", ChannelRFog},
    {"FogG", ChannelGFog},
    {"FogB", ChannelBFog},
};

/// Reads "time:x,y,z,w"; nothing when a separator is missing.
std::optional<nQuaternionKf> ParseKey(const char* text)
{
    nQuaternionKf key;
    // Each number ends at its separator and the next begins one character later: "0.5:0,0,0,1"
    // gives time 0.5, x, y and z 0, and w 1. The terminator is always found, so w takes whatever
    // text is left.
    const std::pair<float*, char> fields[] = {
        {&key.time, ':'}, {&key.value.x, ','}, {&key.value.y, ','}, {&key.value.z, ','}, {&key.value.w, '\0'}};
    for (const auto& [field, separator] : fields) {
        const char* end = std::strchr(text, separator);
        if (!end)
            return std::nullopt;
        *field = nString::atof(text, end);
        text = end + 1;
    }
    return key;
}

/// Adds the keys of a "Kf" list to `keys`; false when it is faulty.
bool ReadKeyList(const nMetaFile& file, const nMetaTag& list, std::vector<nQuaternionKf>& keys)
{
    nMetaPool pool;
    const nMetaTag* count = list.Pool(pool, &file);
    if (!count || count->name != "Count" || count->GetType() != nMetaTag::Type::Int)
        return false;

    while (const nMetaTag* child = list.Pool(pool, &file)) {
        if (!child->GetString())
            LOG_WARNING << "Invalid keyframe tag while parsing quaternion channel.";
        else if (const auto key = ParseKey(child->GetString()))
            keys.push_back(*key);
        else
            return false;
    }

    // A child without text was skipped above and is missing here: a count of 3 with two readable
    // keys and one skipped compares 2 with 3, and the list is refused.
    if (std::ssize(keys) != count->GetInt()) {
        LOG_ERROR << "<QChannel> is corrupted, discarding.";
        return false;
    }
    return true;
}

} // namespace

bool nChannel::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Channel")
        return false;

    ReadFields(file, tag, {{"Curve", static_cast<nCurve&>(*this)}, {"Id", Named(id, channel_names, "channel id")}});
    return true;
}

std::unique_ptr<nMetaTag> nChannel::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Channel");
    out.Add(nCurve::AsMetaTag(file));
    if (!out.WriteNamed("Id", id, channel_names))
        LOG_WARNING << "Unknown motion channel type (" << id << ").";
    return out.Finish();
}

bool nQuaternionChannel::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "QChannel")
        return false;

    bool keys_sound = true;
    const auto read_keys = [&](const nMetaTag& list) {
        // A further list replaces the keys of the one before. Emptying also resets the cached
        // segment, which must not point past the new keys.
        Empty();
        keys_sound = keys_sound && ReadKeyList(file, list, keys);
    };
    ReadFields(file, tag, {{"Kf", read_keys}});
    // Keys read before the fault are still in the channel at this point.
    if (!keys_sound)
        Empty();
    return keys_sound;
}

std::unique_ptr<nMetaTag> nQuaternionChannel::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "QChannel");
    nMetaWriter list = out.List("Kf");
    list.Write("Count", keys.size());
    for (const auto& [time, q] : keys)
        list.Write("Kf", nString::Format("%.3f:%.6f,%.6f,%.6f,%.6f", time, q.x, q.y, q.z, q.w));
    return out.Finish();
}
