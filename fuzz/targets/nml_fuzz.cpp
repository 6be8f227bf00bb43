/*
 * Parses the input as a metafile, reads the values of its tags recursively, then requires that
 * whatever can be saved as text also loads again.
 */
#include "foundation/nml/parser.h"
#include "harness.h"
#include "support/foundation/memory_files.h"

namespace {

void ReadValues(const nMetaFile& file, const nMetaTag& tag)
{
    // Sized exactly as the tag reports, so that a longer copy would overrun the buffer.
    std::vector<std::uint8_t> bytes(tag.GetBinarySize());
    tag.GetBinaryData(bytes.data(), bytes.size());
    if (tag.GetShortcut())
        file.GetTag(tag.GetShortcut());
    for (const nMetaTag& child : tag.Children())
        ReadValues(file, child);
}

} // namespace

void Fuzz(std::string_view input)
{
    MemoryFiles files;
    files.Put("self", input);
    files.Put("other", R"(<NML=1.0><Text="text"><Joined=#append("more ", <Name;>)>)");

    // What a failed load keeps must be as sound as the rest.
    nMetaFile file;
    nMetaParser::Load("self", file);
    for (const nMetaTag& root : file.Roots(false))
        ReadValues(file, root);

    nMetaFile copy;
    // No text means that the file could not be saved, which is accepted.
    if (const std::optional<std::string> text = nMetaParser::SaveText(file))
        Require(nMetaParser::LoadText(*text, copy));
}
