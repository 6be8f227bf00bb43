/*
 * Defines what sets the block classes apart: their pins, the type that they put out, their ids and
 * the parameters that they write. Each class has one constant description, which its blocks refer
 * to and which names the pin table that `SetInput` checks against. Output types are worked out by
 * asking the inputs, so a question at the top of a graph runs down to its leaves, and an
 * `Undefined` part generally makes its readers `Undefined` too.
 */
#include "render/shader_map/shader_blocks.h"

#include "foundation/nml/fields.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using Description = nShaderBlock::Description;
using ValueType = nShaderBlock::ValueType;

// These masks widen step by step. None of them has the `Undefined` bit, so `SetInput` refuses a
// block whose own inputs are not connected yet: build a graph from its leaves upwards when using
// it.
constexpr std::uint32_t colors = nShaderBlock::Vector3 | nShaderBlock::Vector4;
constexpr std::uint32_t vectors = nShaderBlock::Vector2 | colors;
constexpr std::uint32_t numbers = nShaderBlock::Float | vectors;
constexpr std::uint32_t factors = numbers | nShaderBlock::Matrix3 | nShaderBlock::Matrix4;

// A pin's place in its table is the input's index, and matches the order of the constructor's
// arguments: here 0 is the texture and 1 the coordinates.
constexpr nShaderBlockPin sampler_pins[] = {{"Texture", "Texture input.", nShaderBlock::Texture},
                                            {"UV Stream", "UV stream input.", nShaderBlock::Vector2}};
constexpr nShaderBlockPin mix_pins[] = {{"Input A", "Source input A.", numbers},
                                        {"Input B", "Source input B.", numbers},
                                        {"Input K", "Source input K.", nShaderBlock::Float}};
constexpr nShaderBlockPin add_pins[] = {{"Input A", "Source input A.", numbers},
                                        {"Input B", "Source input B.", numbers}};
constexpr nShaderBlockPin multiply_pins[] = {{"Input A", "Source input A.", factors},
                                             {"Input B", "Source input B.", factors}};
constexpr nShaderBlockPin normalize_pins[] = {{"Input", "Source input.", vectors}};
constexpr nShaderBlockPin swizzle_pins[] = {{"Input", "Source input to extract components from.", numbers}};
// Four pins is the limit set by `max_input_count`; a longer table would index past the array of
// inputs.
constexpr nShaderBlockPin build_pins[] = {{"Input X", "Source component of the built vector.", numbers},
                                          {"Input Y", "Source component of the built vector.", numbers},
                                          {"Input Z", "Source component of the built vector.", numbers},
                                          {"Input W", "Source component of the built vector.", numbers}};
constexpr nShaderBlockPin unpack_pins[] = {{"Input", "Vector in the [0;1] range.", colors}};
constexpr nShaderBlockPin pack_pins[] = {{"Input", "Vector in the [-1;1] range.", colors}};

// Indexed by the number of components, 0 to 4. No components at all gives `Undefined`.
constexpr ValueType type_by_component_count[] = {nShaderBlock::Undefined, nShaderBlock::Float, nShaderBlock::Vector2,
                                                 nShaderBlock::Vector3, nShaderBlock::Vector4};

// Six digits, because the selectors of a build block run up to 5; those of a swizzle block stop at
// 4.
constexpr std::string_view selector_digits = "012345";

/// One character of `alphabet` for each selector.
template <typename Selectors>
std::string Spell(const Selectors& selectors, std::string_view alphabet)
{
    // The selector is used directly as an index, so an alphabet needs a character for every
    // enumerator, in the order of the enum.
    std::string text;
    for (const auto selector : selectors)
        text += alphabet[selector];
    return text;
}

// The stem "UV" with the parameter 1 gives "UV1_".
nString MakeId(const char* stem, const std::string& parameters)
{
    return (stem + parameters + "_").c_str();
}

} // namespace

// `constinit` has the descriptions ready before any dynamic initialisation, so a block that is
// built by another file's static initialiser can already refer to one.
constinit const Description nGeometryNormalShaderBlock::kind{
    BlockType::GeometryNormal, "Normal Stream", {}, {"Normal", "Normal stream."}};
constinit const Description nGeometryUVShaderBlock::kind{BlockType::GeometryUV, "UV Stream", {}, {"UV", "UV stream."}};
constinit const Description nGeometryVertexColorShaderBlock::kind{
    BlockType::GeometryRGB, "Vertex Color Stream", {}, {"Color", "Vertex color stream."}};
constinit const Description nGeometryTangentFrameShaderBlock::kind{
    BlockType::GeometryTangentFrame, "Tangent Frame", {}, {"Tangent", "Tangent frame."}};
constinit const Description nTextureShaderBlock::kind{
    BlockType::Texture, "Texture", {}, {"Texture", "Texture object."}};
constinit const Description nSampler2dShaderBlock::kind{
    BlockType::Sampler2D, "Sampler 2D", sampler_pins, {"Texel", "Texture sample."}};
constinit const Description nConstantShaderBlock::kind{
    BlockType::Constant, "Constant", {}, {"Value", "Constant value."}};
constinit const Description nColorShaderBlock::kind{BlockType::Color, "Color", {}, {"Color", "Constant color."}};
constinit const Description nMaterialParamShaderBlock::kind{
    BlockType::MaterialParameter, "Material Parameter", {}, {"Parameter", "Material parameter."}};
constinit const Description nNormalMatrixShaderBlock::kind{
    BlockType::NormalMatrix, "Normal Matrix", {}, {"Normal Matrix", "Normal matrix."}};
constinit const Description nMixOperatorShaderBlock::kind{
    BlockType::Mix, "Mix", mix_pins, {"A*K+B*(1-K)", "Input A * Input K + Input B * (1.0 - Input K)."}};
constinit const Description nAddOperatorShaderBlock::kind{
    BlockType::Add, "Add", add_pins, {"A+B", "Input A + Input B."}};
constinit const Description nMulOperatorShaderBlock::kind{
    BlockType::Multiply, "Mul", multiply_pins, {"A*B", "Input A * Input B."}};
constinit const Description nNormalizeOperatorShaderBlock::kind{
    BlockType::Normalize, "Normalize", normalize_pins, {"Normalized", "Normalized input."}};
constinit const Description nSwizzleShaderBlock::kind{
    BlockType::Swizzle, "Swizzle", swizzle_pins, {"Swizzled", "Swizzled input."}};
constinit const Description nBuildShaderBlock::kind{BlockType::Build, "Build", build_pins, {"Built", "Built vector."}};
constinit const Description nUnpackColorToVectorShaderBlock::kind{
    BlockType::UnpackColorToVector, "Unpack Color", unpack_pins, {"Unpacked [-1;1]", "Vector in the [-1;1] range."}};
constinit const Description nPackVectorToColorShaderBlock::kind{
    BlockType::PackVectorToColor, "Pack Vector", pack_pins, {"Packed [0;1]", "Vector in the [0;1] range."}};

nString nGeometryUVShaderBlock::GetId() const
{
    return MakeId("UV", std::to_string(uv_set));
}

void nGeometryUVShaderBlock::WriteParameters(nMetaWriter& out) const
{
    out.Write("Channel", uv_set);
}

void nTextureShaderBlock::WriteParameters(nMetaWriter& out) const
{
    // The reference is weak, so the texture may be gone by now. In that case, or when it has no
    // source, the tag is left without a texture.
    if (texture && !texture->source.IsEmpty())
        out.Write("Texture", texture->source);
}

nString nSampler2dShaderBlock::GetId() const
{
    // The braces make a string of two characters, u before v: repeating in u alone gives
    // "Spl2dTF_".
    return MakeId("Spl2d", {wrap_u ? 'T' : 'F', wrap_v ? 'T' : 'F'});
}

void nSampler2dShaderBlock::WriteParameters(nMetaWriter& out) const
{
    out.Write("WrapU", wrap_u);
    out.Write("WrapV", wrap_v);
}

void nConstantShaderBlock::WriteParameters(nMetaWriter& out) const
{
    // The value is held as a vector whatever its type, so the type has to be written beside it.
    out.Write("Type", value_type);
    out.Add(value.AsMetaTag(out.GetFile(), "Value", true));
}

void nColorShaderBlock::WriteParameters(nMetaWriter& out) const
{
    out.Add(color.AsMetaTag(out.GetFile(), "Color", true));
}

nString nMaterialParamShaderBlock::GetId() const
{
    // The id holds the enumerator's number, `Opacity` giving "MatParm5_", so reordering the enum
    // changes the ids.
    return MakeId("MatParm", std::to_string(static_cast<unsigned>(parameter)));
}

ValueType nMaterialParamShaderBlock::GetOutputType() const
{
    // Being single numbers, these two fit the K input of a mix, which the four-component colours
    // do not.
    return parameter == Parameter::Glossiness || parameter == Parameter::Opacity ? Float : Vector4;
}

void nMaterialParamShaderBlock::WriteParameters(nMetaWriter& out) const
{
    out.Write("Param", parameter);
}

ValueType nMixOperatorShaderBlock::GetOutputType() const
{
    const ValueType type = GetInputType(0);
    // A and B must agree, and K must be a number. If A and B are both `Undefined`, so is the
    // result.
    return GetInputType(1) == type && GetInputType(2) == Float ? type : Undefined;
}

ValueType nMulOperatorShaderBlock::GetOutputType() const
{
    // The braced list makes `std::minmax` return values; its two-argument form would return
    // references to temporaries that are gone after this line.
    const auto [low, high] = std::minmax({GetInputType(0), GetInputType(1)});
    // The mask turns away two `Undefined` inputs, and also two matrices, although the pins accept
    // matrices.
    const bool alike = low == high && (high & numbers);
    // The vector types have lower bits than the matrix types, so after sorting the vector is in
    // `low` whichever input it came from. `Matrix3` times `Vector3` gives low 0x10 and high 0x40,
    // and the result is `Vector3`.
    const bool transforms = (low == Vector3 && high == Matrix3) || (low == Vector4 && high == Matrix4);
    return alike || transforms ? low : Undefined;
}

nString nSwizzleShaderBlock::GetId() const
{
    return MakeId("Swz", Spell(selectors, selector_digits));
}

ValueType nSwizzleShaderBlock::GetOutputType() const
{
    if (GetInputType(0) == Undefined)
        return Undefined;
    // Selectors X, Y, None, None leave 4 - 2 = 2 components, hence `Vector2`.
    return type_by_component_count[selectors.size() - std::count(selectors.begin(), selectors.end(), None)];
}

void nSwizzleShaderBlock::WriteParameters(nMetaWriter& out) const
{
    // X, Y, None, None is written as "xynn", while the id spells the same selectors as "1200".
    out.Write("Swizzle", Spell(selectors, "nxyzw").c_str());
}

nString nBuildShaderBlock::GetId() const
{
    return MakeId("Bld", Spell(selectors, selector_digits));
}

// Counts components from the front up to the first one that should be picked from an input but has
// none. With X, Y, Z, W and only the first two inputs connected the count stops at 2, which gives
// `Vector2`; a constant after the gap is not counted.
ValueType nBuildShaderBlock::GetOutputType() const
{
    unsigned count = 0;
    for (; count < selectors.size(); ++count) {
        // Zero and One come before X in the enum and need no input. Whatever is connected at such
        // a place does not affect the type.
        if (selectors[count] < X)
            continue;
        if (!GetInput(count))
            break;
        // A connected but undefined input spoils the whole vector instead of shortening it.
        if (GetInputType(count) == Undefined)
            return Undefined;
    }
    return type_by_component_count[count];
}

void nBuildShaderBlock::WriteParameters(nMetaWriter& out) const
{
    out.Write("Build", Spell(selectors, "01xyzw").c_str());
}
