#include "render/raytracer/raytracer.h"

#include "foundation/core/convert.h"
#include "foundation/core/scope.h"
#include "foundation/system/benchmark.h"
#include "foundation/system/log.h"
#include "foundation/system/rand.h"
#include "scene/item/managed_light.h"
#include "scene/scene.h"

namespace {

/// How far an antialias sample may stray, as a share of the distance between two.
constexpr float jitter_reach = 0.125f;
/// Indirect light arrives from the whole hemisphere above a surface: up to this angle from its normal, in radians.
constexpr float hemisphere_angle = nMath::pi / 2;

nColor Saturate(const nColor& color)
{
    const auto clamp = [](float c) { return c > 0 ? std::min(c, 1.0f) : 0.0f; };
    return {clamp(color.r), clamp(color.g), clamp(color.b), clamp(color.a)};
}

/// Half the width and height of the picture, in camera space at the depth of the zoom.
nVector2 GetHalfExtent(const nCamera& camera, const nVector2& size)
{
    const float aspect = (camera.aspect_ratio > 0 ? camera.aspect_ratio : 1.0f) * nCamera::global_aspect_ratio;
    if (camera.aspect_reference_vertical)
        return {size.x / size.y / aspect, 1};
    return {1, size.y / aspect / size.x};
}

/// Makes `frame` of the even rows of one picture and the odd rows of another. `fields` have only those rows.
void Weave(nPicture& frame, const nPicture& even, const nPicture& odd, bool fields)
{
    const unsigned rows_per_source_row = fields ? 2 : 1;
    frame.AllocAs(even.GetWidth(), even.GetHeight() * rows_per_source_row, nPixelFormat::RGBA8);
    const std::size_t row_bytes = frame.GetData().size() / frame.GetHeight();
    for (unsigned y = 0; y < frame.GetHeight(); ++y)
        std::copy_n((y % 2 == 0 ? even : odd).PixelAt(0, y / rows_per_source_row), row_bytes, frame.PixelAt(0, y));
}

void LogSpeed(float ms, std::uint64_t rays)
{
    constexpr float ms_per_second = 1000;
    const float rate = ms > 0 ? ms_per_second * static_cast<float>(rays) / ms : 0;
    LOG_PLAIN << "Raytracing done. Took " << ms << " ms. Ray/s = " << rate;
}

} // namespace

/// The colours of a frame or a field while it is traced, and the rays that go through them.
class nRaytracer::Frame {
public:
    Frame(nCamera& camera, const nVector2& size, int column_count, int row_count)
        : columns(column_count), rows(row_count), colors(std::size_t(columns) * std::size_t(rows))
    {
        const nMatrix4& matrix = camera.GetMatrix();
        const nVector2 half = GetHalfExtent(camera, size);
        eye = matrix.GetTranslation();
        top_left = matrix.ApplyRotation({-half.x, half.y, camera.zoom});
        column_step = matrix.ApplyRotation({2 * half.x / size.x, 0, 0});
        row_step = matrix.ApplyRotation({0, -2 * half.y / size.y, 0});
    }

    /// Has the rows stand for every other row of the picture.
    void MakeField(bool even)
    {
        first_row = even ? 0 : 1;
        row_stride = 2;
    }

    /// The ray through the top-left corner of a pixel, or through the point that far right of and below it, measured in
    /// pixels of the whole picture.
    nRayRayGrid GetRay(int x, int y, float right = 0, float down = 0) const
    {
        const nVector across = column_step * (static_cast<float>(x) + right);
        const nVector along = row_step * (static_cast<float>(first_row + y * row_stride) + down);
        return {eye, (top_left + along + across).Normalize()};
    }

    nColor& At(int x, int y) { return colors[y * columns + x]; }
    const nColor& At(int x, int y) const { return colors[y * columns + x]; }

    /// Whether a pixel, which is not on the border, differs from a neighbour by at least that squared distance.
    bool IsEdge(int x, int y, float threshold) const
    {
        const auto differs = [&](const nColor& other) { return (At(x, y) - other).AsVector().Len2() >= threshold; };
        return differs(At(x - 1, y)) || differs(At(x, y - 1)) || differs(At(x + 1, y)) || differs(At(x, y + 1));
    }

    void Store(nPicture& picture) const
    {
        picture.AllocAs(columns, rows, nPixelFormat::RGBA8);
        std::uint8_t* out = picture.GetData().data();
        for (const nColor& color : colors)
            for (const float component : {color.r, color.g, color.b, color.a})
                *out++ = ToInteger<std::uint8_t>(255 * component);
    }

    float GetRowStride() const { return static_cast<float>(row_stride); }

    const int columns;
    const int rows;

private:
    std::vector<nColor> colors;
    nVector eye;
    nVector top_left; ///< From the eye.
    nVector column_step;
    nVector row_step;
    int first_row = 0;
    int row_stride = 1;
};

nRaytracer::nRaytracer(nEngine& engine) : default_material(engine)
{
    SetConfiguration({});
}

bool nRaytracer::SetConfiguration(const nRayConfiguration& new_configuration)
{
    configuration = new_configuration;
    configuration.gi_depth = std::min(configuration.gi_depth, nRayConfiguration::max_gi_depth);
    configuration.gi_spread_size = std::max(configuration.gi_spread_size, 1);
    configuration.antialias_samples = std::max(configuration.antialias_samples, 1);

    const auto size = static_cast<unsigned>(configuration.gi_spread_size);
    bool computed = true;
    for (nRaySpread& spread : spreads)
        computed = spread.Compute(size, size, hemisphere_angle);
    return computed;
}

bool nRaytracer::SetScene(const nScene* new_scene)
{
    Free();
    scene = new_scene;
    if (!primary_hierarchy.SetScene(scene, false) || !shadow_hierarchy.SetScene(scene, true))
        return false;

    for (nMLight* light : scene->GetLights()) {
        if (light->isActive()) {
            light->ComputeMatrix();
            lights.emplace_back(light);
        }
    }
    return true;
}

void nRaytracer::Free()
{
    primary_hierarchy.Free();
    shadow_hierarchy.Free();
    lights.clear();
    scene = nullptr;
}

void nRaytracer::StartInterlacedSequence()
{
    phase = configuration.interlace_start_phase;
    kept_field.Free();
}

bool nRaytracer::Trace(nPicture& picture, int width, int height)
{
    nCamera* camera = scene ? scene->GetCurrentCamera() : nullptr;
    if (!camera || width <= 0 || height <= 0 || (configuration.interlace && height % 2 != 0))
        return false;
    const bool is_field = configuration.interlace && configuration.interlace_fields;
    const int rows = is_field ? height / 2 : height;
    if (std::uint64_t(width) * std::uint64_t(rows) > nPicture::max_bytes / sizeof(nColor))
        return false;

    const ntScopedValue size(frame_size, {static_cast<float>(width), static_cast<float>(height)});
    Frame frame(*camera, frame_size, width, rows);
    if (is_field)
        frame.MakeField(phase);
    Render(frame);

    frame.Store(picture);
    if (configuration.interlace)
        Interlace(picture);
    phase = !phase;
    return true;
}

void nRaytracer::Render(Frame& frame)
{
    statistics = {};
    primary_hierarchy.ResetStats();
    nBenchmark stopwatch(true);

    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.columns; ++x)
            PrimaryRay(frame.GetRay(x, y), frame.At(x, y));
    if (configuration.antialias)
        Antialias(frame);

    stopwatch.Stop();
    LogSpeed(stopwatch.GetRawMs(), primary_hierarchy.GetRayCount());
}

void nRaytracer::Antialias(Frame& frame)
{
    // In place: a pixel is compared with left and upper neighbours that are refined already.
    for (int y = 1; y < frame.rows - 1; ++y)
        for (int x = 1; x < frame.columns - 1; ++x)
            if (frame.IsEdge(x, y, configuration.antialias_threshold))
                frame.At(x, y) = Supersample(frame, x, y);
}

nColor nRaytracer::Supersample(const Frame& frame, int x, int y)
{
    const auto n = static_cast<float>(configuration.antialias_samples);
    const auto jitter = [&] { return configuration.antialias_jitter ? nRand::FRand(jitter_reach / n) : 0.0f; };

    nColor sum;
    for (int i = 0; i < configuration.antialias_samples; ++i) {
        const float down = static_cast<float>(i) / n + jitter() * frame.GetRowStride();
        for (int j = 0; j < configuration.antialias_samples; ++j) {
            nColor sample;
            PrimaryRay(frame.GetRay(x, y, static_cast<float>(j) / n + jitter(), down), sample);
            sum += Saturate(sample);
        }
    }
    return sum /= n * n;
}

void nRaytracer::Interlace(nPicture& picture)
{
    if (!kept_field.isValid()) {
        kept_field.Clone(picture);
        picture.Free();
        return;
    }

    if (kept_field.GetWidth() == picture.GetWidth() && kept_field.GetHeight() == picture.GetHeight()) {
        const nPicture field(picture);
        Weave(picture, phase ? field : kept_field, phase ? kept_field : field, configuration.interlace_fields);
    } else {
        LOG_ERROR << "Unexpected frame dimension change during interlaced sequence rendering.";
    }
    kept_field.Free();
}
