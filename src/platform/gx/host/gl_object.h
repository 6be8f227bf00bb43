#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace gx {

/// Owns one OpenGL object. `create` and `destroy` are the variables that hold its glGen... and glDelete... functions.
template <auto& create, auto& destroy>
class GlObject {
public:
    GlObject() { create(1, &name); }
    GlObject(GlObject&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept
    {
        std::swap(name, other.name);
        return *this;
    }
    ~GlObject()
    {
        if (name)
            destroy(1, &name);
    }

    operator GLuint() const { return name; }

private:
    GLuint name = 0;
};

using GlBuffer = GlObject<glGenBuffers, glDeleteBuffers>;
using GlFramebuffer = GlObject<glGenFramebuffers, glDeleteFramebuffers>;
using GlRenderbuffer = GlObject<glGenRenderbuffers, glDeleteRenderbuffers>;
using GlSampler = GlObject<glGenSamplers, glDeleteSamplers>;
using GlTexture = GlObject<glGenTextures, glDeleteTextures>;
using GlVertexArray = GlObject<glGenVertexArrays, glDeleteVertexArrays>;

} // namespace gx
