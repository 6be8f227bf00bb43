#pragma once

#include "foundation/nml/meta_file.h"

#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

// Maps the children of a tag to an object's fields, and back. A reader is a table:
//
//     constexpr nNamedFlag flag_names[] = {{"Ghost", 0x1}, {"Mobile", 0x2}, {"Moving", 0x2}};
//     constexpr ntNamedValue<Shape> shape_names[] = {{"Sphere", Shape::Sphere}, {"Cuboid", Shape::Cuboid}};
//
//     ReadFields(file, tag, {
//         {"Id", name},
//         {"Mass", mass},
//         {"Position", position},
//         {"Active", Presence(active)},
//         {"Flag", Flags(flags, flag_names)},
//         {"Type", Named(shape, shape_names)},
//         {"Radius", [&](const nMetaTag& child) { SetRadius(child.GetFloat()); }},
//         {"Obsolete", IgnoreTag},
//     });
//
// and a writer is a list:
//
//     nMetaWriter out(file, "Body");
//     out.Write("Id", name);
//     out.WriteUnless("Mass", mass, 1.0f);
//     out.WritePresence("Active", active);
//     out.WriteFlags("Flag", flags, flag_names);
//     out.WriteNamed("Type", shape, shape_names);
//     return out.Finish();
//
// A field may be a bool, an integer, an enumeration (as its number), a float, an `nString`, or an object with
// `FromMetaTag` and `AsMetaTag`. Any other type joins in by overloading `ReadValue` and `ValueAsTag`.

/// A row of a table of names. Later rows with the same value are aliases: read, but never written.
template <typename T>
struct ntNamedValue {
    const char* name;
    T value;
};

using nNamedFlag = ntNamedValue<std::uint32_t>;

/// The value that a table gives `name`, which may be null.
template <typename Table>
auto FindNamedValue(const Table& table, const char* name) -> std::optional<decltype(table[0].value)>
{
    for (const auto& row : table)
        if (name && std::string_view(name) == row.name)
            return row.value;
    return std::nullopt;
}

/// The first name that a table gives `value`, or null.
template <typename Table, typename T>
const char* FindValueName(const Table& table, const T& value)
{
    for (const auto& row : table)
        if (row.value == value)
            return row.name;
    return nullptr;
}

template <typename T>
concept MetaInteger = std::is_integral_v<T> || std::is_enum_v<T>;

/// A tag of the wrong type reads as -999, false or no text.
void ReadValue(nMetaFile& file, const nMetaTag& tag, bool& value);
void ReadValue(nMetaFile& file, const nMetaTag& tag, float& value);
void ReadValue(nMetaFile& file, const nMetaTag& tag, nString& value);

template <MetaInteger T>
void ReadValue(nMetaFile&, const nMetaTag& tag, T& value)
{
    value = static_cast<T>(tag.GetInt());
}

/// An object reads itself; whether it succeeds is ignored.
template <typename T>
requires std::is_class_v<T>
void ReadValue(nMetaFile& file, const nMetaTag& tag, T& value)
{
    if constexpr (requires { value.FromMetaTag(file, tag); })
        value.FromMetaTag(file, tag);
    else
        value.FromMetaTag(tag);
}

/// Something to do with a child tag.
using nMetaHandler = std::function<void(const nMetaTag&)>;

/// A row of a reader's table: a child's name, and the variable that takes its value or the handler that takes the tag.
struct nMetaField {
    template <typename Target>
    nMetaField(std::string_view child_name, Target&& target) : name(child_name)
    {
        if constexpr (std::is_invocable_v<Target, nMetaFile&, const nMetaTag&>)
            read = std::forward<Target>(target);
        else if constexpr (std::is_invocable_v<Target, const nMetaTag&>)
            read = [handler = std::forward<Target>(target)](nMetaFile&, const nMetaTag& tag) { handler(tag); };
        else {
            static_assert(std::is_lvalue_reference_v<Target>, "a field is a variable or a handler");
            read = [&target](nMetaFile& file, const nMetaTag& tag) { ReadValue(file, tag, target); };
        }
    }

    std::string_view name;
    std::function<void(nMetaFile&, const nMetaTag&)> read;
};

/// The handler that does nothing.
void IgnoreTag(const nMetaTag& tag);

/// Passes each child of `tag`, in order and with shortcuts followed, to the field of exactly its name. Any other child
/// goes to `other`; without one, the log gets "Unknown tag 'CHILD' in <TAG>.".
void ReadFields(nMetaFile& file, const nMetaTag& tag, std::initializer_list<nMetaField> fields,
                const nMetaHandler& other = {});

/// The bits that the children of `tag` name. Children that name none go to `other`.
std::uint32_t ReadFlags(const nMetaFile& file, const nMetaTag& tag, std::span<const nNamedFlag> names,
                        const nMetaHandler& other = IgnoreTag);

/// A field that is set by the mere presence of its tag.
template <typename T>
auto Presence(T& variable, std::type_identity_t<T> value = true)
{
    return [&variable, value](const nMetaTag&) { variable = value; };
}

/// A field that gains the bits that its tag's children name; it loses none.
template <std::integral T>
auto Flags(T& word, std::span<const nNamedFlag> names)
{
    return
        [&word, names](nMetaFile& file, const nMetaTag& tag) { word |= static_cast<T>(ReadFlags(file, tag, names)); };
}

/// Logs "Unknown WHAT 'TEXT'." for the string in `tag`.
void WarnOfUnknownName(const char* what, const nMetaTag& tag);

/// A field given by a string from `table`. Any other value leaves it as it is, with a warning when there is a `what`.
template <typename T, typename Table>
auto Named(T& variable, const Table& table, const char* what = nullptr)
{
    return [&variable, &table, what](const nMetaTag& tag) {
        if (const auto value = FindNamedValue(table, tag.GetString()))
            variable = *value;
        else if (what)
            WarnOfUnknownName(what, tag);
    };
}

/// A string without a buffer gives a tag of type none, which is not saved.
std::unique_ptr<nMetaTag> ValueAsTag(nMetaFile& file, const char* name, const char* value);
std::unique_ptr<nMetaTag> ValueAsTag(nMetaFile& file, const char* name, const nString& value);
std::unique_ptr<nMetaTag> ValueAsTag(nMetaFile& file, const char* name, float value);

template <MetaInteger T>
std::unique_ptr<nMetaTag> ValueAsTag(nMetaFile&, const char* name, T value)
{
    return MakeTag(name, static_cast<int>(value));
}

template <typename T>
auto ValueAsTag(nMetaFile& file, const char* name, const T& value) -> decltype(value.AsMetaTag(file, name))
{
    return value.AsMetaTag(file, name);
}

/// Builds a tag child by child.
class nMetaWriter {
public:
    /// Starts a new tag, which `Finish` hands out.
    nMetaWriter(nMetaFile& target_file, const char* name) : file(target_file), owned(MakeTag(name)), tag(*owned) {}
    /// Adds to a tag that has an owner already.
    nMetaWriter(nMetaFile& target_file, nMetaTag& existing) : file(target_file), tag(existing) {}

    nMetaFile& GetFile() const { return file; }

    /// Adds a finished child; null adds nothing.
    void Add(std::unique_ptr<nMetaTag> child) { tag.AddChild(std::move(child)); }
    /// Adds an empty child and returns a writer for it.
    nMetaWriter List(const char* name) { return {file, *tag.AddChild(MakeTag(name))}; }

    template <typename T>
    void Write(const char* name, const T& value)
    {
        Add(ValueAsTag(file, name, value));
    }

    template <typename T>
    void WriteUnless(const char* name, const T& value, const std::type_identity_t<T>& default_value)
    {
        if (value != default_value)
            Write(name, value);
    }

    /// An empty child, if `present`.
    void WritePresence(const char* name, bool present);
    /// A child with an empty tag for each bit of `word` that has a name; nothing at all when `word` is 0.
    void WriteFlags(const char* name, std::uint32_t word, std::span<const nNamedFlag> names);

    /// The name that `table` gives `value`, as a string. False, and nothing is written, when it has none.
    template <typename T, typename Table>
    bool WriteNamed(const char* name, const T& value, const Table& table)
    {
        const char* value_name = FindValueName(table, value);
        if (value_name)
            Write(name, value_name);
        return value_name != nullptr;
    }

    /// The new tag. The writer is spent afterwards.
    std::unique_ptr<nMetaTag> Finish() { return std::move(owned); }

private:
    nMetaFile& file;
    std::unique_ptr<nMetaTag> owned;
    nMetaTag& tag;
};
