#pragma once

#include "engine/material/material.h"
#include "picture/picture.h"
#include "render/raytracer/ray_spread.h"
#include "render/raytracer/ray_trace.h"
#include "render/shader_map/shader_block_value.h"
#include "render/shader_map/shader_map.h"

class nLight;

/// What the ray tracer takes into account, and how many rays it may spend on it.
struct nRayConfiguration {
    /// Each bounce is a level of recursion, so there has to be a limit.
    static constexpr int max_gi_depth = 64;

    int shadow_depth = 32;        ///< The most surfaces that a shadow feeler passes through; beyond them is light.
    int reflection_budget = 12;   ///< Reflected rays in all that follows from one primary ray.
    int transmission_budget = 32; ///< Likewise for transmitted rays.
    int gi_depth = 1;             ///< Bounces of indirect light.
    int gi_spread_size = 8;       ///< A bounce takes the square of this many rays.
    int antialias_samples = 4;    ///< A refined pixel takes the square of this many rays.

    bool shadows = true;
    bool global_illumination = false;
    bool antialias = true;
    bool transparent_shadows = true; ///< Light passes through surfaces that are not opaque.
    bool reflections = true;
    bool refraction = true;
    bool gi_ambient = false; ///< The scene's ambient light stands in for the bounces beyond `gi_depth`.
    bool antialias_jitter = false;
    bool interlace = false;            ///< Two calls of `Trace` make one frame.
    bool interlace_start_phase = true; ///< A sequence starts with the even rows.
    bool interlace_fields = true;      ///< Each of the two calls traces only the rows that it contributes.

    float antialias_threshold = 0.015f; ///< The squared RGB distance to a neighbour at which a pixel is refined.
};

/// A ray in world space.
struct nRayRayGrid {
    nVector origin;
    nVector direction;
};

/// What is left of the budgets of one primary ray. All its reflected and transmitted rays draw on the same record.
struct nRayBounce {
    int gi_depth = 0;
    int reflections = 0;
    int transmissions = 0;
};

/// Renders what a scene's current camera sees, offline and on the calling thread, with shadows, reflection,
/// transmission and indirect light.
///
/// It needs meshes and texels in main memory, and retains none: objects whose mesh the renderer has released are left
/// out, and textures without pixels are magenta. Random numbers come from `nRand`.
class nRaytracer : public nWeakTarget {
public:
    enum class GeometryAttribute : int {
        Normal, ///< For shading, in the geometry's space.
        VertexColor,
    };

    /// Of the latest `Trace`. Feelers count only when shadows are transparent.
    struct Statistics {
        std::uint64_t rays = 0;
        std::uint64_t tests = 0; ///< Of triangles, in the objects that were hit.
    };

    explicit nRaytracer(nEngine& engine);

    const nRayConfiguration& GetConfiguration() const { return configuration; }
    /// Sample counts are raised to at least 1, and `gi_depth` is held to its limit. Draws new spreads; false when they
    /// would be too large, and there is no indirect light then.
    bool SetConfiguration(const nRayConfiguration& new_configuration);

    /// Takes the scene's visible objects (see `nSceneBIH`) and its active lights; call it again after they change.
    /// False, with no lights taken, when there is nothing to see.
    bool SetScene(const nScene* new_scene);
    /// Forgets the scene.
    void Free();

    /// Renders into `picture`, as `RGBA8`. The first call of an interlaced pair succeeds but leaves the picture empty.
    /// False without a scene or a camera, for a size that is empty or too large, and for an odd interlaced height.
    bool Trace(nPicture& picture, int width, int height);
    /// Makes the next `Trace` the first of a pair.
    void StartInterlacedSequence();
    const Statistics& GetStatistics() const { return statistics; }

    // Shading. These need a scene.

    /// `Raytrace` with full budgets.
    void PrimaryRay(const nRayRayGrid& ray, nColor& color);
    /// The colour seen along a ray.
    void Raytrace(const nRayRayGrid& ray, nColor& color, nRayBounce& bounce);
    /// The colour of a hit whose point, normal and material are filled in.
    void ComputeRadiance(nRayTrace& trace, nColor& color, nRayBounce& bounce);
    /// How much light, 0 to 1, travels `distance` along the unit `direction`. Only the fixed-function opacity of what
    /// lies between counts, not its shader map or its item's alpha.
    float ShadowFeel(const nVector& origin, const nVector& direction, float distance, int depth);

    // Sampling the surface at a hit. One without a material has the values of a new material.

    nVector SampleGeometryAttribute(const nRayTrace& trace, GeometryAttribute attribute) const;
    /// The channel's texel or, without a texture, the material's colour for it; white when it has none.
    nColor SampleMaterialAttribute(const nRayTrace& trace, nMaterial::Channel channel) const;
    /// The material's opacity times that of its opacity texture.
    float SampleMaterialOpacity(const nRayTrace& trace) const;
    /// The value of a sink of the material's shader map. Without one, the surface is opaque, untextured and unlit by
    /// itself.
    nVector SampleMaterialSink(const nRayTrace& trace, nShaderMap::ShaderSinkType sink) const;
    /// Leaves `result` alone for null, and for a block that has no value here: those that need a view or a tangent
    /// frame, and a UV set that the geometry lacks. Allocates nothing.
    void EvaluateShaderBlock(const nRayTrace& hit, const nShaderBlock* block, nShaderBlockValue& result) const;

private:
    class Frame;

    /// The light that arrives at a point, and the colours that the surface answers it with.
    struct Lighting {
        nColor diffuse;
        nColor specular;
    };
    struct Surface {
        nColor diffuse;
        nColor specular;
        nColor emission;
    };

    /// Each bounce of indirect light takes one of these at random, so that neighbouring pixels do not share a pattern.
    static constexpr unsigned spread_count = 32;

    void Render(Frame& frame);
    void Antialias(Frame& frame);
    nColor Supersample(const Frame& frame, int x, int y);
    /// Keeps the field in `picture`, or weaves it and the kept one into a frame.
    void Interlace(nPicture& picture);

    /// Finds the nearest hit in `hierarchy` and fills in all of `trace`; false for a miss.
    bool FindSurface(nSceneBIH& hierarchy, const nRayRayGrid& ray, float max_distance, nRayTrace& trace);
    nColor Shade(const nRayTrace& trace, nRayBounce& bounce);
    Lighting GatherDirectLight(const nRayTrace& trace);
    float GetVisibility(const nLight& light, const nRayTrace& trace);
    nColor GatherIndirectLight(const nRayTrace& trace, nRayBounce& bounce);
    nColor TraceTransmission(nRayTrace& trace, nRayBounce& bounce);
    nColor TraceReflection(const nRayTrace& trace, nRayBounce& bounce);

    const nMaterial& GetMaterial(const nRayTrace& trace) const
    {
        return trace.material ? *trace.material : default_material;
    }
    nVector SampleNormal(const nRayTrace& trace) const;
    nVector2 GetTextureCoordinates(const nRayTrace& trace, const nTextureStage& stage) const;
    Surface SampleShaderMapSurface(const nRayTrace& trace) const;
    Surface SampleFixedFunctionSurface(const nRayTrace& trace) const;

    nRayConfiguration configuration;
    std::array<nRaySpread, spread_count> spreads;
    const nMaterial default_material;

    ntWeakRef<const nScene> scene;
    nSceneBIH primary_hierarchy;
    nSceneBIH shadow_hierarchy;
    std::vector<ntWeakRef<nLight>> lights;

    Statistics statistics;
    nVector2 frame_size{1, 1}; ///< In pixels, while a frame is traced.
    bool phase = false;        ///< The next field has the even rows. Every frame toggles it, interlaced or not.
    nPicture kept_field;
};
