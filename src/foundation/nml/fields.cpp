/*
 * Moves values between tags and variables. ReadFields hands each child to the first row of its
 * name, whose handler usually ends in a ReadValue overload; nMetaWriter goes the other way through
 * ValueAsTag. ReadFlags and WriteFlags share one kind of name table, so named bits survive a round
 * trip.
 */
#include "foundation/nml/fields.h"

#include "foundation/system/log.h"

#include <algorithm>

void ReadValue(nMetaFile&, const nMetaTag& tag, bool& value)
{
    value = tag.GetBool();
}

void ReadValue(nMetaFile&, const nMetaTag& tag, float& value)
{
    value = tag.GetFloat();
}

void ReadValue(nMetaFile&, const nMetaTag& tag, nString& value)
{
    value = tag.GetString();
}

void IgnoreTag(const nMetaTag&) {}

void ReadFields(nMetaFile& file, const nMetaTag& tag, std::initializer_list<nMetaField> fields,
                const nMetaHandler& other)
{
    // Following a shortcut yields its target, so rows are matched against the target's name, not
    // the shortcut's.
    for (const nMetaTag& child : tag.Children(&file)) {
        const auto is_named = [&](const nMetaField& candidate) { return candidate.name == child.name.View(); };
        if (const auto* field = std::find_if(fields.begin(), fields.end(), is_named); field != fields.end())
            field->read(file, child);
        else if (other)
            other(child);
        else
            LOG_WARNING << "Unknown tag '" << child.name << "' in <" << tag.name << ">.";
    }
}

// Unlike in ReadFields, `other` must hold a handler, since an empty std::function throws when
// called.
std::uint32_t ReadFlags(const nMetaFile& file, const nMetaTag& tag, std::span<const nNamedFlag> names,
                        const nMetaHandler& other)
{
    std::uint32_t word = 0;
    for (const nMetaTag& child : tag.Children(&file)) {
        if (const auto bits = FindNamedValue(names, child.name.c_str()))
            word |= *bits;
        else
            other(child);
    }
    return word;
}

void WarnOfUnknownName(const char* what, const nMetaTag& tag)
{
    LOG_WARNING << "Unknown " << what << " '" << tag.GetString() << "'.";
}

std::unique_ptr<nMetaTag> ValueAsTag(nMetaFile&, const char* name, const char* value)
{
    return MakeTag(name, value);
}

std::unique_ptr<nMetaTag> ValueAsTag(nMetaFile&, const char* name, const nString& value)
{
    return MakeTag(name, value.c_str());
}

std::unique_ptr<nMetaTag> ValueAsTag(nMetaFile&, const char* name, float value)
{
    return MakeTag(name, value);
}

void nMetaWriter::WritePresence(const char* name, bool present)
{
    if (present)
        Add(MakeTag(name));
}

void nMetaWriter::WriteFlags(const char* name, std::uint32_t word, std::span<const nNamedFlag> names)
{
    // A word whose bits all lack names passes this test and still gets an empty child.
    if (word == 0)
        return;

    nMetaWriter flags = List(name);
    for (const nNamedFlag& flag : names) {
        flags.WritePresence(flag.name, (word & flag.value) != 0);
        // Clearing written bits silences aliases: with Ghost 1, Mobile 2 and Moving 2, word 3
        // writes Ghost, then Mobile, and is 0 at Moving.
        word &= ~flag.value;
    }
}
