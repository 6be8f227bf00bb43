#pragma once

#include "platform/gx/host/gl_object.h"
#include "platform/gx/state.h"

#include <unordered_map>

namespace gx {

/// An array of vec4 that is sent only when it changes, and only if the program reads it.
template <std::size_t size>
class Uniform {
public:
    Uniform(GLuint program, const char* name) : location(glGetUniformLocation(program, name)) {}

    void Set(const std::array<Row, size>& rows)
    {
        if (location < 0 || rows == sent)
            return;
        sent = rows;
        glUniform4fv(location, size, sent.front().data());
    }

private:
    GLint location;
    std::array<Row, size> sent{};
};

/// The shaders of one shading. A new program is the current one.
class Program {
public:
    explicit Program(const Shading& shading);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { glDeleteProgram(name); }

    void MakeCurrent() const { glUseProgram(name); }
    void Send(const Constants& constants);

    /// A bit for each texture map that the program samples.
    unsigned GetMaps() const { return maps; }

private:
    const GLuint name;
    unsigned maps = 0;
    Uniform<4> projection{name, "projection"};
    Uniform<3> position_matrix{name, "position_matrix"};
    Uniform<3> normal_matrix{name, "normal_matrix"};
    Uniform<2 * GX_MAX_TEXMTX> texture_matrices{name, "texture_matrices"};
    Uniform<2 * GX_MAX_LIGHTS> lights{name, "lights"};
    Uniform<channel_count> ambient_colors{name, "ambient_colors"};
    Uniform<channel_count> material_colors{name, "material_colors"};
    Uniform<GX_MAX_TEVREG> registers{name, "registers"};
    Uniform<1> alpha_reference{name, "alpha_reference"};
    Uniform<2> fog{name, "fog"};
};

class ProgramCache {
public:
    /// Makes the shading's program current, compiling it the first time.
    Program& Use(const Shading& shading);

private:
    struct Hash {
        std::size_t operator()(const Shading& shading) const;
    };

    std::unordered_map<Shading, Program, Hash> programs;
    Program* current = nullptr;
    Shading current_shading; ///< As it was asked for, not simplified.
};

} // namespace gx
