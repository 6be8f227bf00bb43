#pragma once

#include <functional>

// What reaches the host's graphics driver. Both need the TV to be on.

struct GlCalls {
    int draws = 0;
    int uploads = 0; ///< Of buffers and of texture levels.
    int shaders_compiled = 0;
};

GlCalls CountGlCalls(const std::function<void()>& work);

/// The buffers, vertex arrays and textures that exist.
int CountGlObjects();
