/*
 * Deletes and writes out the graph that hangs from a map's sinks. Both jobs first gather the
 * reachable blocks into a list without duplicates, since sinks may share blocks.
 */
#include "render/shader_map/shader_map.h"

#include "foundation/nml/fields.h"

namespace {

// In the order of `ShaderSinkType`, as a sink's number picks its tag name.
constexpr const char* sink_names[nShaderMap::sink_count] = {"Normal",     "Diffuse",  "Modulate", "Specular",
                                                            "Glossiness", "Constant", "Opacity"};

// Entries carry no number: their order is what the indices in the branches refer to, so both must
// use the same list.
void WriteEntries(nMetaWriter out, const nShaderBlockList& blocks)
{
    for (const nShaderBlock* block : blocks) {
        nMetaWriter entry = out.List("Entry");
        entry.Write("Type", nShaderBlock::TypeName(block->GetType()));
        entry.Write("Pos", block->position);
        entry.Add(block->ParamAsMetaTag(out.GetFile()));
    }
}

} // namespace

nShaderBlock* nShaderMap::GetSink(ShaderSinkType sink) const
{
    const auto index = static_cast<std::size_t>(sink);
    return index < sink_count ? sinks[index] : nullptr;
}

void nShaderMap::Free()
{
    // Gathering ends before the first delete, because the walk reads the inputs of blocks and a
    // shared block must be deleted once.
    nShaderBlockList blocks;
    for (nShaderBlock* sink : sinks)
        GatherBlockList(blocks, sink);
    sinks = {};
    for (nShaderBlock* block : blocks)
        delete block;
}

void nShaderMap::GatherBlockList(nShaderBlockList& list, nShaderBlock* block)
{
    if (!block)
        return;
    // A shared block is walked again for each reader; `Add` keeps it from being listed twice.
    for (unsigned i = 0; i < block->GetInputCount(); ++i)
        GatherBlockList(list, block->GetInput(i));
    list.Add(block);
}

std::unique_ptr<nMetaTag> nShaderMap::AsMetaTag(nMetaFile& file) const
{
    nShaderBlockList blocks;
    for (nShaderBlock* sink : sinks)
        if (sink)
            sink->GatherChildren(blocks);

    nMetaWriter out(file, "ShaderMap");
    out.Write("Pos", position);
    WriteEntries(out.List("Map"), blocks);
    for (std::size_t i = 0; i < sink_count; ++i)
        if (sinks[i])
            out.List(sink_names[i]).Add(sinks[i]->BranchAsMetaTag(file, blocks));
    return out.Finish();
}
