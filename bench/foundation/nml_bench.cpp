/*
 * Measures the speed of the NML text parser and how it scales. The input is made by saving one
 * typical item with the library's own writer and repeating its text inside a list. Both budgets go
 * through ParseSeconds, which aborts if the text does not parse.
 */
#include "budget.h"
#include "foundation/nml/fields.h"
#include "foundation/nml/parser.h"

#include <cstdlib>

namespace {

constexpr std::size_t megabyte = 1'000'000;

/// An item as scenes have them: many small tags, mostly floats.
std::unique_ptr<nMetaTag> MakeItem(nMetaFile& file)
{
    nMetaWriter item(file, "Item");
    item.Write("Id", "level/props/crate");
    item.Write("UId", 12345);
    item.WritePresence("Active", true);
    for (const char* name : {"Position", "Rotation", "Scale"}) {
        nMetaWriter vector = item.List(name);
        for (const char* axis : {"X", "Y", "Z"})
            vector.Write(axis, -12.625f);
    }
    return item.Finish();
}

/// One list of items, of about `size` bytes.
std::string MakeScene(std::size_t size)
{
    nMetaFile file;
    file.AddRoot(MakeItem(file));
    const std::string saved = *nMetaParser::SaveText(file);
    // Drops the header that precedes the item in the saved file, as the scene text brings its own.
    const std::string item = saved.substr(saved.find("<Item"));

    std::string text = "<NML=1.0>\n<Scene=\n";
    // Whole items are appended, so the text overshoots the size by less than one item plus the
    // closing bracket.
    while (text.size() < size)
        text += item;
    return text + ">\n";
}

double ParseSeconds(std::size_t size)
{
    const std::string text = MakeScene(size);
    nMetaFile file;
    const auto parse = [&] {
        if (!nMetaParser::LoadText(text, file))
            std::abort();
    };
    // The previous tree is freed off the clock, leaving parsing alone in the figure.
    return Seconds([&] { file.Free(); }, parse);
}

} // namespace

BUDGET(NmlParseSpeed, "NML parsing", AtLeast(50, "MB/s"))
{
    // Ten megabytes in 0.2 s gives 50.
    return 10 / ParseSeconds(10 * megabyte);
}

BUDGET(NmlParseGrowth, "NML parsing, 10 MB against 1 MB", AtMost(15, "x"))
{
    return ParseSeconds(10 * megabyte) / ParseSeconds(megabyte);
}
