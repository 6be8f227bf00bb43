#pragma once

#include "foundation/core/nstring.h"
#include "foundation/core/value_list.h"
#include "foundation/math/vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class nMetaWriter;
class nShaderBlock;

using nShaderBlockList = ntLinkedList<nShaderBlock*>;

/// An input or the output of a block.
struct nShaderBlockPin {
    const char* name;
    const char* description;
    std::uint32_t accepted_types = 1; ///< `nShaderBlock::ValueType` bits; `Undefined` for an output.
};

/// A node of a shading graph: it makes one value from its parameters and from up to four other blocks.
///
/// A block may feed several inputs and owns none of its own; the `nShaderMap` that it is reachable from deletes it.
/// The graph must have no cycle.
class nShaderBlock {
public:
    /// Bits, so that a pin can accept several.
    enum ValueType : std::uint32_t {
        Undefined = 0x1, ///< Also the type of a block whose inputs are missing or do not fit.
        Float = 0x4,
        Vector2 = 0x8,
        Vector3 = 0x10,
        Vector4 = 0x20,
        Matrix3 = 0x40,
        Matrix4 = 0x80,
        Texture = 0x100,
    };

    /// Only those in shader_blocks.h have a class.
    enum class BlockType : std::uint32_t {
        None,
        GeometryNormal = 2,
        GeometryUV,
        GeometrySkinning,
        GeometryRGB,
        GeometryTangentFrame,
        Texture,
        Sampler2D,
        Constant,
        Color,
        MaterialParameter,
        ScreenUV,
        ViewVector,
        NormalMatrix,
        Mix,
        Add,
        Multiply,
        Subtract,
        Divide,
        Dot,
        Cross,
        Clamp,
        Normalize,
        Swizzle,
        Build,
        Sinus,
        Cosinus,
        Pow,
        UnpackColorToVector,
        PackVectorToColor,
        Clock,
    };

    /// What all blocks of one class have in common.
    struct Description {
        BlockType type;
        const char* label;
        std::span<const nShaderBlockPin> input_pin;
        nShaderBlockPin output_pin;
    };

    static constexpr unsigned max_input_count = 4;
    using Inputs = std::array<nShaderBlock*, max_input_count>;

    /// The tag that stands for an unconnected input.
    static constexpr const char* ShaderBlockNoneTagId = "None";

    virtual ~nShaderBlock() = default;
    nShaderBlock(const nShaderBlock&) = delete;
    nShaderBlock& operator=(const nShaderBlock&) = delete;

    BlockType GetType() const { return description.type; }
    /// The name written to files; "Invalid" for a number that is no type.
    static const char* TypeName(BlockType type);
    /// For display.
    nString GetLabel() const { return description.label; }
    /// A short text that tells the class and the parameters apart.
    virtual nString GetId() const = 0;

    unsigned GetInputCount() const { return static_cast<unsigned>(description.input_pin.size()); }
    /// Null when the input is unconnected or beyond the count.
    nShaderBlock* GetInput(unsigned i) const { return i < GetInputCount() ? inputs[i] : nullptr; }
    /// Null disconnects. False, and nothing changes, beyond the count or when the pin does not accept the block's type.
    bool SetInput(unsigned i, nShaderBlock* block);

    /// Null beyond the count.
    const nShaderBlockPin* GetInputPin(unsigned i) const;
    const nShaderBlockPin* GetOutputPin() const { return &description.output_pin; }
    /// Worked out from the inputs at every call.
    virtual ValueType GetOutputType() const = 0;

    /// Appends this block and all that it reads, each before its inputs, leaving out those that `list` holds.
    void GatherChildren(nShaderBlockList& list);
    /// The `<Param>` tag.
    std::unique_ptr<nMetaTag> ParamAsMetaTag(nMetaFile& file) const;
    /// The `<Block>` tag of this block and its inputs, which are named by their places in `entries`.
    std::unique_ptr<nMetaTag> BranchAsMetaTag(nMetaFile& file, const nShaderBlockList& entries) const;

    nVector2 position; ///< Its place in an editor.

protected:
    /// Unlike `SetInput` this takes inputs of any type, so that a graph with an undefined part is still whole.
    explicit nShaderBlock(const Description& kind, const Inputs& sources = {}) : description(kind), inputs(sources) {}

    /// `Undefined` for an unconnected input.
    ValueType GetInputType(unsigned i) const { return inputs[i] ? inputs[i]->GetOutputType() : Undefined; }

private:
    virtual void WriteParameters(nMetaWriter& /*out*/) const {}

    const Description& description;
    Inputs inputs;
};
