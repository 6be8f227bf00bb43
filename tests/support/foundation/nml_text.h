#pragma once

#include "foundation/nml/parser.h"

#include <string>
#include <string_view>

/// A file parsed from NML text, which needs no header: `NmlText text("<Item=<Mass=2>>");`.
class NmlText : public nMetaFile {
public:
    /// Aborts when the text does not parse.
    explicit NmlText(std::string_view tags);

    /// The first root.
    nMetaTag& Root() const { return static_cast<nMetaTag&>(*GetRoots().GetHead()); }
};

/// A tree on one line, for comparisons: `<Item=<Mass=2.5><Count=3><Id="a"><Active>>`. A float always has a '.', and a
/// binary value shows only its size.
std::string Describe(const nMetaTag& tag);
std::string Describe(const nMetaFile& file);

/// The names of the children, in order and with a space between them.
std::string ChildNames(const nMetaTag& tag);

/// Has `object` read the first tag of `tags`.
template <typename T>
bool ReadFromText(T& object, std::string_view tags)
{
    NmlText text(tags);
    return object.FromMetaTag(text, text.Root());
}

template <typename T>
std::unique_ptr<nMetaTag> WrittenTag(const T& object)
{
    nMetaFile file;
    return object.AsMetaTag(file);
}
