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
