/*
 * Writes the GLSL for a shading: the vertex shader lights channels and generates texture
 * coordinates, and the fragment shader runs the combiner stages, the alpha test and the fog. Both
 * are built from fixed text plus lines for the active parts, and both must get the same shading so
 * that their varyings match. `Simplify` first reduces a shading to what affects that text, and the
 * stage writer relies on it having removed references to inactive inputs.
 */
#include "platform/gx/host/shader_source.h"

#include <sstream>

namespace gx {
namespace {

// Matrices arrive as rows, so a transform is one dot product per row. Light n fills rows 2n
// (position) and 2n + 1 (colour), and bit n of the mask turns it on: mask 5 adds lights 0 and 2,
// from rows 0, 1, 4 and 5. The bound in `Direction` keeps a zero vector zero instead of dividing
// by zero. A normal gets w = 0, which leaves out any translation.
constexpr const char* vertex_preamble = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv0;
layout(location = 4) in vec2 uv1;
layout(location = 5) in vec2 uv2;
uniform vec4 projection[4];
uniform vec4 position_matrix[3];
uniform vec4 normal_matrix[3];
uniform vec4 texture_matrices[16];
uniform vec4 lights[16];
uniform vec4 ambient_colors[2]; // With the light mask in w.
uniform vec4 material_colors[2];

vec3 Transform(vec4 rows[3], vec4 v)
{
    return vec3(dot(rows[0], v), dot(rows[1], v), dot(rows[2], v));
}

vec3 Direction(vec3 v)
{
    return v * inversesqrt(max(dot(v, v), 1e-30));
}

vec3 Illumination(int channel, vec3 at)
{
    vec3 facing = Direction(Transform(normal_matrix, vec4(normal, 0.0)));
    vec3 sum = ambient_colors[channel].rgb;
    for (int i = 0, mask = int(ambient_colors[channel].w); mask != 0; i += 2, mask >>= 1)
        sum += float(mask & 1) * max(dot(facing, Direction(lights[i].xyz - at)), 0.0) * lights[i + 1].rgb;
    return min(sum, 1.0);
}
)";

// Leaves `main` open for the generated lines, which use `view`; `VertexShaderSource` closes it.
constexpr const char* vertex_transform = R"(void main()
{
vec4 view = vec4(Transform(position_matrix, vec4(position, 1.0)), 1.0);
gl_Position = vec4(dot(projection[0], view), dot(projection[1], view), dot(projection[2], view), dot(projection[3], view));
)";

constexpr const char* fragment_preamble = R"(#version 330 core
uniform sampler2D map0, map1, map2, map3, map4, map5, map6, map7;
uniform vec4 registers[3];
uniform vec4 alpha_reference[1];
uniform vec4 fog[2]; // The colour; then the start, and one over the length.
out vec4 pixel;
)";

// Uniforms cannot be written, so the stages work on these copies.
constexpr const char* fragment_start = R"(void main()
{
vec4 prev = registers[0], reg0 = registers[1], reg1 = registers[2], tex, ras;
)";

// Each in the order of its enumeration.
constexpr const char* color_inputs[] = {"vec3(0.0)", "vec3(1.0)", "prev.rgb", "reg0.rgb",
                                        "reg1.rgb",  "tex.rgb",   "tex.aaa",  "ras.rgb"};
constexpr const char* alpha_inputs[] = {"0.0", "1.0", "prev.a", "reg0.a", "tex.a", "ras.a"};
constexpr const char* register_names[] = {"prev", "reg0", "reg1"};
constexpr const char* material_sources[] = {"material", "color"};
// Texture coordinates are widened with 1.0 in both z and w, so a matrix can move them through its
// third or fourth column.
constexpr const char* tex_gen_sources[] = {"vec4(position, 1.0)", "vec4(normal, 1.0)",   "vec4(uv0, 1.0, 1.0)",
                                           "vec4(uv1, 1.0, 1.0)", "vec4(uv2, 1.0, 1.0)", "lit0"};
// `above` is the pixel's alpha minus the reference, both on a scale of 0 to 255.
constexpr const char* alpha_tests[] = {"false",       "above < 0.0",  "above == 0.0", "above <= 0.0",
                                       "above > 0.0", "above != 0.0", "above >= 0.0", "true"};

TevStage SimplifyStage(TevStage stage, const Shading& shading)
{
    // Map and coordinate go together: a coordinate that is not generated has no varying, and
    // naming it would break the shader.
    if (stage.map == GX_TEXMAP_NULL || stage.coordinate >= shading.active_tex_gens) {
        stage.map = GX_TEXMAP_NULL;
        stage.coordinate = GX_TEXCOORD_NULL;
    }
    // Folds the channel ids onto the channels that exist: with two channels, 4 becomes 0 and 5
    // becomes 1. The null id is tested unfolded, since it too would land on a channel.
    const int channel = stage.channel % channel_count;
    const bool has_channel = stage.channel != GX_COLOR_NULL && channel < shading.active_channels;
    stage.channel = has_channel ? static_cast<GXChannelID>(channel) : GX_COLOR_NULL;
    return stage;
}

void DeclareVaryings(std::ostream& out, const Shading& shading, const char* direction)
{
    // Names and types must be the same in both shaders, or they will not link.
    for (int i = 0; i < shading.active_channels; ++i)
        out << direction << " vec4 channel" << i << ";\n";
    for (int i = 0; i < shading.active_tex_gens; ++i)
        out << direction << " vec2 coordinate" << i << ";\n";
    if (shading.fog != GX_FOG_NONE)
        out << direction << " float depth;\n";
}

void WriteChannel(std::ostream& out, int index, const ChannelControl& control)
{
    // Colour and alpha choose separately between the material and the vertex colour. Light then
    // scales the colour alone, and alpha stays as chosen.
    out << "material = material_colors[" << index << "];\n"
        << "lit" << index << " = vec4(" << material_sources[control.color_source] << ".rgb, "
        << material_sources[control.alpha_source] << ".a);\n";
    if (control.lit)
        out << "lit" << index << ".rgb *= Illumination(" << index << ", view.xyz);\n";
    out << "channel" << index << " = lit" << index << ";\n";
}

void WriteTexGen(std::ostream& out, int index, const TexGen& tex_gen)
{
    out << "source = " << tex_gen_sources[tex_gen.source] << ";\ncoordinate" << index << " = ";
    // Matrix n is rows 2n and 2n + 1, so matrix 3 reads rows 6 and 7. The identity has no rows
    // here and must be caught first.
    if (tex_gen.type == GX_TG_SRTG || tex_gen.matrix == GX_IDENTITY)
        out << "source.xy;\n";
    else
        out << "vec2(dot(texture_matrices[" << 2 * tex_gen.matrix << "], source), dot(texture_matrices["
            << 2 * tex_gen.matrix + 1 << "], source));\n";
}

template <typename Input>
void WriteCombiner(std::ostream& out, const std::array<Input, 4>& inputs, const char* const* names)
{
    const auto [a, b, c, d] = inputs;
    // Computes d + a * (1 - c) + b * c, capped at 1: a = 0.2, b = 0.8, c = 0.5 and d = 0.6 give
    // 1.1, hence 1.0. The same text serves vec3 and float operands.
    out << "min(" << names[d] << " + mix(" << names[a] << ", " << names[b] << ", " << names[c] << "), 1.0);\n";
}

void WriteStage(std::ostream& out, const TevStage& stage)
{
    // A missing texture reads as white and a missing channel as zero.
    if (stage.map == GX_TEXMAP_NULL)
        out << "tex = vec4(1.0);\n";
    else
        out << "tex = texture(map" << int{stage.map} << ", coordinate" << int{stage.coordinate} << ");\n";

    if (stage.channel == GX_COLOR_NULL)
        out << "ras = vec4(0.0);\n";
    else
        out << "ras = channel" << int{stage.channel} << ";\n";

    out << register_names[stage.color_output] << ".rgb = ";
    WriteCombiner(out, stage.color, color_inputs);
    // Alpha goes to `prev` whatever register the colour goes to, so the final pixel takes its
    // alpha from there.
    out << "prev.a = ";
    WriteCombiner(out, stage.alpha, alpha_inputs);
}

} // namespace

Shading Simplify(const Shading& shading)
{
    // Whatever is not copied keeps its default value, so shadings that differ only there come out
    // equal and can share a program.
    Shading simple{shading.active_channels, shading.active_tex_gens, shading.active_stages, shading.alpha_compare,
                   shading.fog};
    for (int i = 0; i < shading.active_channels; ++i)
        simple.channels[i] = shading.channels[i];
    for (int i = 0; i < shading.active_tex_gens; ++i)
        simple.tex_gens[i] = shading.tex_gens[i];
    for (int i = 0; i < shading.active_stages; ++i)
        simple.stages[i] = SimplifyStage(shading.stages[i], shading);
    return simple;
}

std::string VertexShaderSource(const Shading& shading)
{
    std::ostringstream out;
    out << vertex_preamble;
    DeclareVaryings(out, shading, "out");
    // `lit0` gets a value even without active channels, because a texture coordinate may use it as
    // its source. For the same reason the channels are written before the coordinates.
    out << vertex_transform << "vec4 lit0 = vec4(0.0), lit1, material, source;\n";
    for (int i = 0; i < shading.active_channels; ++i)
        WriteChannel(out, i, shading.channels[i]);
    for (int i = 0; i < shading.active_tex_gens; ++i)
        WriteTexGen(out, i, shading.tex_gens[i]);
    // View space looks along negative z, so this is positive in front of the eye.
    if (shading.fog != GX_FOG_NONE)
        out << "depth = -view.z;\n";
    out << "}\n";
    return out.str();
}

std::string FragmentShaderSource(const Shading& shading)
{
    std::ostringstream out;
    out << fragment_preamble;
    DeclareVaryings(out, shading, "in");
    out << fragment_start;
    for (int i = 0; i < shading.active_stages; ++i)
        WriteStage(out, shading.stages[i]);
    // The last stage's colour register is the result, so at least one stage must be active.
    out << "pixel = vec4(" << register_names[shading.stages[shading.active_stages - 1].color_output]
        << ".rgb, prev.a);\n";
    // Rounds alpha back to a whole byte, which makes the equality tests exact: 0.5 becomes 128,
    // and against a reference of 128 `above` is 0.
    if (shading.alpha_compare != GX_ALWAYS)
        out << "float above = floor(pixel.a * 255.0 + 0.5) - alpha_reference[0].x;\n"
            << "if (!(" << alpha_tests[shading.alpha_compare] << ")) discard;\n";
    // Comes after the alpha test and leaves alpha alone. With a start of 100 and a length of 50, a
    // depth of 125 gives 25 * 0.02 = 0.5, an even mix.
    if (shading.fog != GX_FOG_NONE)
        out << "pixel.rgb = mix(pixel.rgb, fog[0].rgb, clamp((depth - fog[1].x) * fog[1].y, 0.0, 1.0));\n";
    out << "}\n";
    return out.str();
}

} // namespace gx
