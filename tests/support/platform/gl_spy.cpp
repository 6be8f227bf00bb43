#include "support/platform/gl_spy.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <utility>

namespace {

GlCalls calls;

/// Counts the calls through one of the loader's function pointers while it lives.
template <auto& function, int GlCalls::*counter>
class Tap {
public:
    explicit Tap(const char* name)
    {
        driver = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
        function = [](auto... arguments) {
            ++(calls.*counter);
            driver(arguments...);
        };
    }
    ~Tap() { function = driver; }

private:
    using Function = std::remove_reference_t<decltype(function)>;
    static inline Function driver = nullptr;
};

} // namespace

GlCalls CountGlCalls(const std::function<void()>& work)
{
    const Tap<glDrawElements, &GlCalls::draws> draws("glDrawElements");
    const Tap<glBufferData, &GlCalls::uploads> buffers("glBufferData");
    const Tap<glTexImage2D, &GlCalls::uploads> textures("glTexImage2D");
    const Tap<glCompileShader, &GlCalls::shaders_compiled> shaders("glCompileShader");
    work();
    return std::exchange(calls, {});
}

int CountGlObjects()
{
    // Drivers hand out names in order, and no test makes this many.
    constexpr GLuint last_name = 20'000;
    int count = 0;
    for (GLuint name = 1; name <= last_name; ++name)
        count += glIsBuffer(name) + glIsVertexArray(name) + glIsTexture(name);
    return count;
}
