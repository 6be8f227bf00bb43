#pragma once

#include "foundation/nml/meta_file.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class nStream;

/// Reads and writes NML text:
///
///     <NML=1.0>
///     <List=
///         <Empty> <Int=-3> <Float=0.5> <String="text"> <Shortcut=@"List:Int;">
///         <Joined=#append("more ", <List:String;>)>
///         #include("other.nml")
///     >
///
/// A binary value is `<Name==ENCODED:RAW`, an '@' if it is yEnc rather than UU, a line feed, the bytes and '>'.
class nMetaParser {
public:
    /// How deeply tags may nest, through includes as well. A deeper tree is neither read nor written.
    static constexpr unsigned max_depth = 256;
    /// How many bytes of text the directives of one load may bring in, so that a small file cannot multiply itself
    /// without end, nor a large one fill the memory. An included file is measured before it is read: one larger than
    /// what is left is a failed include. A reference in `#append` past that fails its file.
    static constexpr std::size_t max_expansion = 64 << 20;
    /// How many tags the included files of one load may bring in. Past that the whole load fails: a small file,
    /// included many times by files that are included many times, would fill the memory.
    static constexpr std::size_t max_expanded_tags = 1 << 20;

    /// Replaces the content of `file`. On failure it keeps the tags read so far; an include that fails is only logged.
    /// `#append` looks in `parent`, the including file, for what `file` lacks.
    static bool Load(const char* path, nMetaFile& file, const nMetaFile* parent = nullptr);
    /// Null on failure.
    static std::unique_ptr<nMetaFile> Load(const char* path);
    /// `Load` of text that is in memory already.
    static bool LoadText(std::string_view text, nMetaFile& file, const char* name = nullptr);
    /// Parses the first tag of [begin, end) into `tag`, which is new, and stores the position behind it in `*next`.
    static bool ParseTag(nMetaTag* tag, const nMetaFile& file, const char* begin, const char* end, const char** next,
                         const nMetaFile* parent = nullptr);

    /// Creates or replaces the file at `path`, which is left untouched when the tree cannot be written.
    static bool Save(const char* path, const nMetaFile& file);
    /// The text that `Save` writes; none when the tree is too deep or a name holds a character that ends a token.
    ///
    /// Floats get six decimals; NaN becomes 0 and infinity the largest float. A quote or a final backslash that would
    /// break its string gets a backslash in front, which reading does not remove.
    static std::optional<std::string> SaveText(const nMetaFile& file);
    /// Writes one tag with its children, indented by `depth` tabs.
    static bool SaveTag(nStream& stream, const nMetaTag* tag, unsigned depth = 0);
};
