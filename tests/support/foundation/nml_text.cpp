/*
 * Parses short NML snippets for tests and prints tag trees back as one line of text. `Describe`
 * and `DescribeAll` call each other to go down the tree, and `DescribeValue` picks the form by the
 * tag's type.
 */
#include "support/foundation/nml_text.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string DescribeAll(const nMetaRange& tags)
{
    std::string text;
    for (const nMetaTag& tag : tags)
        text += Describe(tag);
    return text;
}

/// Up to six decimals.
std::string DescribeFloat(float value)
{
    std::string text = std::to_string(value);
    // Strips zeros but keeps one after the point: "2.500000" becomes "2.5", and "3.000000" stops
    // at "3.0", which keeps it distinct from the integer 3.
    while (text.ends_with('0') && !text.ends_with(".0"))
        text.pop_back();
    return text;
}

std::string DescribeValue(const nMetaTag& tag)
{
    using Type = nMetaTag::Type;
    switch (tag.GetType()) {
    case Type::None: return "?";
    // Leaves the switch for the empty string below, so the tag prints as its name alone, as in
    // `<Active>`.
    case Type::Empty: break;
    case Type::List: return "=" + DescribeAll(tag.Children());
    case Type::Int: return "=" + std::to_string(tag.GetInt());
    case Type::Float: return "=" + DescribeFloat(tag.GetFloat());
    case Type::String: return std::string("=\"") + tag.GetString() + '"';
    // The doubled sign sets a size apart from an integer: 16 bytes print as "==16".
    case Type::Binary: return "==" + std::to_string(tag.GetBinarySize());
    case Type::Shortcut: return std::string("=@\"") + tag.GetShortcut() + '"';
    }
    return "";
}

} // namespace

NmlText::NmlText(std::string_view tags)
{
    const std::string text = "<NML=1.0>" + std::string(tags);
    if (!nMetaParser::LoadText(text, *this, "text.nml")) {
        std::fprintf(stderr, "not valid NML: %s\n", text.c_str());
        std::abort();
    }
}

std::string Describe(const nMetaTag& tag)
{
    return "<" + std::string(tag.name) + DescribeValue(tag) + ">";
}

std::string Describe(const nMetaFile& file)
{
    return DescribeAll(file.Roots(false));
}

std::string ChildNames(const nMetaTag& tag)
{
    std::string names;
    for (const nMetaTag& child : tag.Children())
        names.append(names.empty() ? "" : " ").append(child.name.View());
    return names;
}
