/*
 * Turns a shading into a linked program and feeds it the constants of each draw. `ProgramCache`
 * finds or builds the program and makes it current, which must come before `Program::Send`, since
 * OpenGL sets uniforms on the current program. Uniform names, row counts and packing here have to
 * agree with the shader text.
 */
#include "platform/gx/host/programs.h"

#include "platform/gx/host/shader_source.h"
#include "platform/os/exit.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>

namespace gx {
namespace {

void AttachShader(GLuint program, GLenum kind, const std::string& source)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // The shader is only marked here; it lives on for as long as it is attached to the program.
    glDeleteShader(shader);
}

[[noreturn]] void StopWithLinkError(GLuint program)
{
    char reason[1024] = {};
    glGetProgramInfoLog(program, sizeof reason, nullptr, reason);
    OSPanic("gx", __LINE__, (std::string("The graphics driver refused a shader: ") + reason).c_str());
}

GLuint Link(const Shading& shading)
{
    const GLuint program = glCreateProgram();
    AttachShader(program, GL_VERTEX_SHADER, VertexShaderSource(shading));
    AttachShader(program, GL_FRAGMENT_SHADER, FragmentShaderSource(shading));
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        StopWithLinkError(program);
    return program;
}

/// From view space to the host's clip space, where depth runs from -w to w. The picture is drawn upside down, which
/// puts its top row first in memory and the origin of viewports and scissors at its top left.
std::array<Row, 4> HostProjection(const Projection& p)
{
    // The console's clip depth runs from -w to 0, so the host's is 2 * z + w: -w stays -w, and 0
    // becomes w. In perspective w is -z of view space, which puts the added w in the third column
    // as -1; otherwise w is 1 and it joins the constant.
    if (p.type == GX_PERSPECTIVE)
        return {{{p.x_scale, 0, p.x_offset, 0},
                 {0, -p.y_scale, -p.y_offset, 0},
                 {0, 0, 2 * p.z_scale - 1, 2 * p.z_offset},
                 {0, 0, -1, 0}}};
    return {{{p.x_scale, 0, 0, p.x_offset},
             {0, -p.y_scale, 0, -p.y_offset},
             {0, 0, 2 * p.z_scale, 2 * p.z_offset + 1},
             {0, 0, 0, 1}}};
}

template <std::size_t size>
std::array<Row, size> ToRows(const std::array<GXColor, size>& colors)
{
    std::array<Row, size> rows;
    std::transform(colors.begin(), colors.end(), rows.begin(), ToRow);
    return rows;
}

std::array<Row, channel_count> AmbientWithLightMasks(const Constants& constants)
{
    std::array<Row, channel_count> rows = ToRows(constants.ambient_colors);
    // The mask takes the place of the ambient alpha, which the shader does not read, and is turned
    // back into an integer there.
    for (int i = 0; i < channel_count; ++i)
        rows[i].back() = constants.light_masks[i];
    return rows;
}

Row FogRange(const Constants& constants)
{
    constexpr float shortest = 1e-6f;
    // The shader multiplies by the inverse length: 10 to 60 gives {10, 0.02}. An end at or before
    // the start counts as a tiny length, so fog sets in at once and nothing divides by zero.
    return {constants.fog_start, 1 / std::max(constants.fog_end - constants.fog_start, shortest)};
}

} // namespace

Program::Program(const Shading& shading) : name(Link(shading))
{
    MakeCurrent();
    for (int map = 0; map < GX_MAX_TEXMAP; ++map) {
        const GLint location = glGetUniformLocation(name, ("map" + std::to_string(map)).c_str());
        // The location is negative for a sampler that the linked program does not use, so `maps`
        // names just the textures worth binding. Sampler N reads texture unit N.
        if (location >= 0) {
            glUniform1i(location, map);
            maps |= 1u << map;
        }
    }
}

void Program::Send(const Constants& constants)
{
    projection.Set(HostProjection(constants.projection));
    position_matrix.Set(constants.position_matrices[constants.matrix_slot]);
    normal_matrix.Set(constants.normal_matrices[constants.matrix_slot]);
    texture_matrices.Set(constants.texture_matrices);
    lights.Set(constants.lights);
    ambient_colors.Set(AmbientWithLightMasks(constants));
    material_colors.Set(ToRows(constants.material_colors));
    registers.Set(ToRows(constants.registers));
    alpha_reference.Set({Row{static_cast<float>(constants.alpha_reference)}});
    fog.Set({ToRow(constants.fog_color), FogRange(constants)});
}

Program& ProgramCache::Use(const Shading& shading)
{
    // `current` mirrors OpenGL's own current program, so a `glUseProgram` elsewhere would make
    // this shortcut wrong.
    if (current && shading == current_shading)
        return *current;

    const Shading simple = Simplify(shading);
    // Shadings that differ only in unused parts share one program. It is built in place, and the
    // map never moves its elements, so `current` stays valid as the map grows.
    Program& program = programs.try_emplace(simple, simple).first->second;
    if (&program != current)
        program.MakeCurrent();
    current = &program;
    current_shading = shading;
    return program;
}

std::size_t ProgramCache::Hash::operator()(const Shading& shading) const
{
    // The hash reads raw bytes, so padding could give equal shadings different hashes.
    static_assert(std::has_unique_object_representations_v<Shading>);
    return std::hash<std::string_view>()({reinterpret_cast<const char*>(&shading), sizeof shading});
}

} // namespace gx
