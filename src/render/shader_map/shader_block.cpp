/*
 * Connects shading blocks, walks the graph below one of them and writes it as tags.
 * `GatherChildren` builds the list in which `BranchAsMetaTag` looks up its indices, so the list
 * has to hold the whole branch before that branch is written.
 */
#include "render/shader_map/shader_block.h"

#include "foundation/nml/fields.h"

#include <iterator>

namespace {

// clang-format off
constexpr const char* type_names[] = {
    "None", "Invalid", "Geometry Normal", "Geometry UV", "Geometry Skinning", "Geometry RGB", "Geometry Tangent Frame",
    "Texture", "Sampler 2D", "Constant", "Color", "Material Parameter", "Screen UV", "View Vector", "Normal Matrix",
    "Mix", "Add", "Multiply", "Subtract", "Divide", "Dot", "Cross", "Clamp", "Normalize", "Swizzle", "Build", "Sinus",
    "Cosinus", "Pow", "Unpack color to vector", "Pack vector to color", "Clock",
};
// clang-format on
static_assert(std::size(type_names) == static_cast<std::size_t>(nShaderBlock::BlockType::Clock) + 1);

// A block that is not in the list gets the list's length, which is no entry's place.
int IndexOf(const nShaderBlock* block, const nShaderBlockList& entries)
{
    int index = 0;
    for (const nShaderBlock* entry : entries) {
        if (entry == block)
            break;
        ++index;
    }
    return index;
}

} // namespace

const char* nShaderBlock::TypeName(BlockType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(type_names) ? type_names[index] : "Invalid";
}

// The type is checked as it stands at this call and not again when the block's own inputs change
// later. The block that was connected before is not deleted.
bool nShaderBlock::SetInput(unsigned i, nShaderBlock* block)
{
    const nShaderBlockPin* pin = GetInputPin(i);
    if (!pin || (block && !(block->GetOutputType() & pin->accepted_types)))
        return false;
    inputs[i] = block;
    return true;
}

const nShaderBlockPin* nShaderBlock::GetInputPin(unsigned i) const
{
    return i < GetInputCount() ? &description.input_pin[i] : nullptr;
}

void nShaderBlock::GatherChildren(nShaderBlockList& list)
{
    if (list.Contains(this))
        return;
    // Appended before the inputs are visited, so a product that reads one block twice gives the
    // product, then that block once.
    list.Append(this);
    for (nShaderBlock* input : inputs)
        if (input)
            input->GatherChildren(list);
}

std::unique_ptr<nMetaTag> nShaderBlock::ParamAsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Param");
    WriteParameters(out);
    return out.Finish();
}

// A block with several readers is written under each of them, with the same index.
std::unique_ptr<nMetaTag> nShaderBlock::BranchAsMetaTag(nMetaFile& file, const nShaderBlockList& entries) const
{
    nMetaWriter out(file, "Block");
    out.Write("Index", IndexOf(this, entries));
    if (GetInputCount() > 0) {
        nMetaWriter list = out.List("Input");
        // The tag for a missing input keeps the later inputs in their places.
        for (const nShaderBlock* input : std::span(inputs).first(GetInputCount()))
            list.Add(input ? input->BranchAsMetaTag(file, entries) : MakeTag(ShaderBlockNoneTagId));
    }
    return out.Finish();
}
