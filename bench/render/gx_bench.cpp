/*
 * Compares the renderer with hand-written OpenGL that draws the same tiles, and counts the OpenGL
 * calls of a steady frame. RendererScene goes through the engine's objects and materials,
 * PlainScene straight to buffers, textures and one program. Both take mesh, places and texels from
 * the same functions and draw one frame while being constructed. Measure then counts the samples
 * drawn and times further frames, and the time ratio holds only if the sample counts agree.
 */
#include "budget.h"
#include "platform/gx/host/frame_buffers.h"
#include "platform/gx/host/meshes.h"
#include "support/platform/gl_spy.h"
#include "support/platform/test_console.h"
#include "support/render/test_stage.h"
#include "texture/tpl.h"

#include <cmath>
#include <limits>

// 500 lit tiles of 100 triangles fill the screen. Each has a texture of its own, and the toon ramp.

namespace {

constexpr int columns = 25;
constexpr int rows = 20;
constexpr int object_count = columns * rows;
constexpr unsigned texture_size = 32;
constexpr float distance = 32;

TestMesh TileMesh()
{
    // 7 * 7 squares make 98 triangles, and the small square added next makes 100.
    TestMesh mesh = GridMesh(7, 1.0f / 7);
    mesh.Append(GridMesh(1, 0.2f).Moved({0, 0.1f, 0}));
    for (nVector& vertex : mesh.vertices)
        vertex = {vertex.x, vertex.z, -vertex.y};
    return mesh;
}

nVector PlaceOf(int object)
{
    const int row = object / columns;
    // Centres the grid on the view axis: x runs from -12 to 12 and y from -9.5 to 9.5. Object 27
    // is in column 2 of row 1, at (-10, -8.5).
    return {static_cast<float>(object % columns) - 12, static_cast<float>(row) - 9.5f, distance};
}

GXColor Texel(unsigned x, unsigned y)
{
    // Coordinates reach 31, and 8 * 31 = 248 still fits a byte.
    return {static_cast<std::uint8_t>(8 * x), static_cast<std::uint8_t>(8 * y), 200, 255};
}

class RendererScene {
public:
    RendererScene()
    {
        // The same image serves as ramp and as tile texture, as it does in PlainScene.
        const std::string file = TplFile({PaintTplImage(texture_size, texture_size, Texel)});
        stage.files.Put("toon.tga", file);
        stage.renderer.LoadWiiExtras();
        stage.AddLight(nLight::Type::Point, nColor::White);
        for (int i = 0; i < object_count; ++i) {
            nGeometry* tile = MakeGeometry(stage.engine, TileMesh());
            // Loads the file again for each tile, to give each a texture of its own although the
            // bytes are equal.
            AddStage(*tile->materials[0], nMaterial::Channel::Diffuse, stage.LoadTpl(file));
            stage.AddObject(tile, PlaceOf(i));
        }
        // Work that is done once, such as compiling shaders and uploading, happens in this frame
        // and stays out of the measurements.
        DrawFrame();
    }

    void DrawFrame()
    {
        stage.renderer.Clear(0, 0, 0, 1, false);
        stage.DrawObjects();
        stage.renderer.ShowFrame();
        // Waits until OpenGL has finished, so that no drawing is left over for after the clock
        // stops.
        glFinish();
    }

private:
    TestConsole console;
    TestStage stage;
};

constexpr const char* plain_vertex_shader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 3) in vec2 uv;
uniform mat4 to_view, projection;
uniform vec3 light_position, light_color;
out vec2 at, light;
void main()
{
    vec4 view = to_view * vec4(position, 1.0);
    gl_Position = projection * view;
    at = uv;
    light = light_color.rg * max(dot(normalize(mat3(to_view) * normal), normalize(light_position - view.xyz)), 0.0);
})";

constexpr const char* plain_fragment_shader = R"(#version 330 core
uniform sampler2D diffuse, ramp;
in vec2 at, light;
out vec4 pixel;
void main() { pixel = vec4(texture(diffuse, at).rgb * texture(ramp, light).rgb, 1.0); })";

/// The same picture from the same kind of buffers, by the shortest way.
class PlainScene {
public:
    PlainScene()
    {
        UseProgram();
        glActiveTexture(GL_TEXTURE1);
        Upload(ramp);
        // The ramp stays bound to unit 1. From here on textures are bound to unit 0; were unit 1
        // still active, the first of them would replace the ramp.
        glActiveTexture(GL_TEXTURE0);
        const gx::Triangles triangles = MakeTriangles();
        for (int i = 0; i < object_count; ++i) {
            meshes[i].Upload(triangles, GL_STATIC_DRAW);
            Upload(textures[i]);
        }
        // Has to cover the same area as the renderer's picture, or the sample counts drift apart
        // and FrameTime fails.
        glViewport(0, 0, 640, 456);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        DrawFrame();
    }

    void DrawFrame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < object_count; ++i) {
            // GL_TRUE because the matrix is stored row by row.
            glUniformMatrix4fv(to_view, 1, GL_TRUE, nMatrix4::TranslationMatrix(PlaceOf(i)).m.data());
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            meshes[i].Draw();
        }
        glFinish();
    }

private:
    struct Tv {
        Tv() { VIInit(); }
    };

    static gx::Triangles MakeTriangles()
    {
        const TestMesh mesh = TileMesh();
        gx::Triangles triangles;
        for (const nVector& vertex : mesh.vertices) {
            triangles.positions.push_back({vertex.x, vertex.y, vertex.z});
            // The tiles are flat and face the camera, so one normal does for all vertices.
            triangles.attributes.push_back({.normal = {0, 0, -1}});
        }
        for (const auto& polygon : mesh.polygons) {
            for (const std::uint32_t index : polygon) {
                // Texture coordinates are stored per corner, and the number of indices so far is
                // the number of the current corner: the third corner of the second triangle reads
                // uvs[5]. Attributes are per vertex, so a vertex shared by triangles keeps the
                // coordinates of its last corner.
                const nUV uv = mesh.uvs[triangles.indices.size()];
                triangles.attributes[index].uv[0] = {uv.u, uv.v};
                triangles.indices.push_back(index);
            }
        }
        return triangles;
    }

    static void Upload(GLuint texture)
    {
        std::vector<GXColor> texels;
        // Texel 33 is x 1, y 1.
        for (unsigned i = 0; i < texture_size * texture_size; ++i)
            texels.push_back(Texel(i % texture_size, i / texture_size));
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture_size, texture_size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        // The default filter wants mipmaps. With just level 0 uploaded, the texture would be
        // incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        for (const GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, axis, GL_CLAMP_TO_EDGE);
    }

    void UseProgram()
    {
        const GLuint program = glCreateProgram();
        for (const auto& [kind, text] :
             {std::pair(GL_VERTEX_SHADER, plain_vertex_shader), {GL_FRAGMENT_SHADER, plain_fragment_shader}}) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
        }
        glLinkProgram(program);
        // glUniform calls act on the program in use, so this precedes them.
        glUseProgram(program);

        const float zoom = nCamera::default_zoom;
        // Given row by row. The last row puts z into w, and depth becomes (z - 0.2) / z: -1 at z =
        // 0.1, the near plane, and 0.99375 at the tiles' distance of 32, with no far plane.
        const float projection[] = {zoom * 0.75f, 0, 0, 0, 0, -zoom, 0, 0, 0, 0, 1, -0.2f, 0, 0, 1, 0};
        glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_TRUE, projection);
        glUniform3f(glGetUniformLocation(program, "light_color"), 1, 1, 1);
        // The sampler diffuse keeps its initial value 0, which is unit 0. Likewise light_position
        // stays zero, which puts the light at the camera.
        glUniform1i(glGetUniformLocation(program, "ramp"), 1);
        to_view = glGetUniformLocation(program, "to_view");
    }

    TestConsole console;
    // Members are constructed in this order, so VIInit has run before the frame buffers, textures
    // and meshes below are created.
    Tv tv;
    gx::FrameBuffers frame_buffers;
    gx::GlTexture ramp;
    gx::GlTexture textures[object_count];
    gx::TriangleBuffers meshes[object_count];
    GLint to_view = -1;
};

/// Samples that pass the depth test in a frame, to prove that both scenes do the same work.
template <typename Scene>
GLuint CountSamples(Scene& scene)
{
    const gx::GlObject<glGenQueries, glDeleteQueries> query;
    glBeginQuery(GL_SAMPLES_PASSED, query);
    scene.DrawFrame();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    // Asking for the result waits until the query has finished.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    return samples;
}

struct Cost {
    double seconds;
    double samples;
};

template <typename Scene>
Cost Measure()
{
    // The scene ends with this function, so the two scenes of FrameTime never exist together.
    Scene scene;
    // Counted in a frame of its own, which keeps the query out of the timed frames.
    const double samples = CountSamples(scene);
    return {Seconds([&] { scene.DrawFrame(); }), samples};
}

GlCalls CountSteadyFrame()
{
    RendererScene scene;
    // The constructor has already drawn a frame, so this counts a later one.
    return CountGlCalls([&] { scene.DrawFrame(); });
}

} // namespace

BUDGET(FrameTime, "A frame of 500 objects and 50,000 triangles", AtMost(1.25, "x plain OpenGL"))
{
    const Cost renderer = Measure<RendererScene>();
    const Cost plain = Measure<PlainScene>();
    // The counts may differ by less than 1%: against 200,000 samples, by fewer than 2,000. If the
    // plain scene draws nothing, 0 < 0 is false and the budget fails, rather than comparing empty
    // frames.
    const bool same_picture = std::abs(renderer.samples - plain.samples) < 0.01 * plain.samples;
    return same_picture ? renderer.seconds / plain.seconds : std::numeric_limits<double>::infinity();
}

BUDGET(Draws, "OpenGL draws", AtMost(1, "per material per object"))
{
    // 500 draws for the 500 single-material tiles give exactly 1.
    return static_cast<double>(CountSteadyFrame().draws) / object_count;
}

BUDGET(SteadyFrame, "Shaders compiled and uploads in a steady frame", AtMost(0, "calls"))
{
    const GlCalls calls = CountSteadyFrame();
    // Added together, so one call of either kind breaks the limit.
    return calls.shaders_compiled + calls.uploads;
}
