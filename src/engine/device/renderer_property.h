#pragma once

#include "foundation/math/color.h"
#include "foundation/math/vector.h"

#include <array>

class nLight;
class nMLight;
struct nFrustum;

/// What a renderer can ask of the scene that it is drawing.
enum class nRendererPropertyId : int {
    NearestLights = 1,  ///< Up to `max_light_count` lights by nearness and priority, and the ambient colour.
    LightsInVolume = 2, ///< The lights that reach `position` and touch `volume`.
    AmbientColor = 3,
};

/// A request of the renderer and the scene's answer to it.
struct nRendererPropertyComm {
    static constexpr unsigned max_lights = 8;

    bool answered = false;
    void* user_data = nullptr; ///< The value that was installed with the callback.

    unsigned max_light_count = 0;
    nVector position;                 ///< Where the distance to a light is measured from.
    const nFrustum* volume = nullptr; ///< Null for everywhere.
    /// The search goes on behind this light, and leaves here where it stopped; null for either end of the list.
    nMLight* resume_light = nullptr;

    unsigned light_count = 0;
    nColor ambient_color;
    std::array<nLight*, max_lights> lights{};
};

/// Returns whether it knew the request.
using nRendererPropertyCallback = bool (*)(nRendererPropertyId id, nRendererPropertyComm& comm);
