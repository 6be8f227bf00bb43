/*
 * Builds shader libraries as NML text, loads them through the renderer and compares the shaders
 * that arrive, in order and with the library each came from. Libraries can include one another, so
 * the tests pin down when a path counts as read, which is what ends a cycle, and which failures
 * reach the caller.
 */
#include "support/engine/engine_test.h"
#include "support/foundation/log_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string Shader(const std::string& name)
{
    return "<Shader= <Name=\"" + name + "\"> <Vertex=\"v\"> <Pixel=\"p\">>";
}

std::string Include(const std::string& uri, const std::string& profile)
{
    return "<Include= <Uri=\"" + uri + "\"> <Tag=\"" + profile + "\">>";
}

class ShaderLibraryTest : public EngineTest {
protected:
    ShaderLibraryTest() { renderer.has_shaders = true; }

    void PutLibrary(const std::string& path, const std::string& profile, const std::string& entries)
    {
        files.Put(path, "<NML=1.0> <" + profile + "= " + entries + ">");
    }

    /// "name@library" of each.
    std::vector<std::string> Shaders() const
    {
        std::vector<std::string> result;
        for (const nShader* shader : renderer.GetShaderList().Each<nShader>())
            result.emplace_back(nString::Format("%s@%s", shader->name.c_str(), shader->library.c_str()).View());
        return result;
    }
};

TEST_F(ShaderLibraryTest, FollowsIncludesOnceAndSkipsBadEntries)
{
    const std::string incomplete = R"(<Shader= <Name="x"> <Vertex="v"> <Pixel=1>> <Include= <Uri="b.nml">>)";
    // The shader whose Pixel is a number and the include without a Tag are skipped, and gone.nml
    // fails, yet the load as a whole succeeds. When b.nml includes a.nml in turn, that path is
    // already taken, so it adds neither shaders nor an error.
    PutLibrary("a.nml", "Default", incomplete + Include("gone.nml", "Low") + Include("b.nml", "Low") + Shader("sky"));
    PutLibrary("b.nml", "Low", Include("a.nml", "Default") + Shader("skin"));

    const LogCapture log;
    EXPECT_TRUE(renderer.LoadShaderLibrary("a.nml"));
    EXPECT_THAT(Shaders(), ElementsAre("skin@b.nml", "sky@a.nml"));
    EXPECT_THAT(renderer.calls, ElementsAre("LoadShader skin v p", "LoadShader sky v p"));
    for (const char* message :
         {"shader incomplete", "incomplete Include()", "failed to load shader library", "Done, 2"})
        EXPECT_EQ(log.Count(message), 1) << message;
}

TEST_F(ShaderLibraryTest, APathIsReadOnceWhateverCameOfIt)
{
    EXPECT_FALSE(renderer.LoadShaderLibrary(nullptr));
    EXPECT_FALSE(renderer.LoadShaderLibrary("a.nml"));
    PutLibrary("a.nml", "Low", Shader("sky"));
    // The missing file didn't count as read, so this call reads a.nml and fails for want of a
    // Default block. From then on the path is taken: asking for Low succeeds but doesn't load sky.
    EXPECT_FALSE(renderer.LoadShaderLibrary("a.nml"));
    EXPECT_TRUE(renderer.LoadShaderLibrary("a.nml", "Low"));
    EXPECT_THAT(Shaders(), IsEmpty());
}

TEST_F(ShaderLibraryTest, LoadsWithoutShadersOnARendererThatHasNone)
{
    renderer.has_shaders = false;
    PutLibrary("a.nml", "Default", Shader("sky"));
    EXPECT_TRUE(renderer.LoadShaderLibrary("a.nml"));
    EXPECT_THAT(Shaders(), IsEmpty());
}

TEST_F(ShaderLibraryTest, TheHostCanRedirectAMissingLibrary)
{
    // Static, so that the lambda below can set it without a capture.
    static nString reported;
    MissingShaderLibraryHook = [](nString& path) { path = "spare.nml"; };
    LoadSuccessShaderLibraryHook = [](nString& path) { reported = path; };
    // The include of gone.nml is redirected to spare.nml again, which is already taken, so sky
    // loads once and the recursion ends.
    PutLibrary("spare.nml", "Default", Include("gone.nml", "Default") + Shader("sky"));

    EXPECT_TRUE(renderer.LoadShaderLibrary("gone.nml"));
    EXPECT_EQ(reported, "spare.nml");
    EXPECT_THAT(Shaders(), ElementsAre("sky@spare.nml"));
}

} // namespace
