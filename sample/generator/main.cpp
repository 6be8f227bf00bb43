// Makes everything on the sample game's disc that is not text.

#include "assets.h"
#include "foundation/io/memory_fs.h"
#include "foundation/io/stream.h"
#include "ui/scene2d.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

/// Puts the host's font on the disc as the default one, and opens it for lettering.
bool AddFont(Assets& assets, const char* host_path)
{
    constexpr const char* path = "default.ttf";
    std::ostringstream bytes;
    bytes << std::ifstream(host_path, std::ios::binary).rdbuf();
    const std::string& font = assets[path] = bytes.str();

    nStream file;
    file.OpenWrite(path);
    file.Write(font.data(), font.size());
    file.Close();
    return nScene2D::OpenFontSystem();
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return (std::ofstream(path, std::ios::binary) << bytes << std::flush).good();
}

int Fail(const std::string& message)
{
    std::cerr << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail("usage: sample_generator FONT FOLDER");

    // The runtime's libraries read and write through a file system of their own.
    nIOMemoryFS scratch;
    nStream::SetDefaultFilesystem(&scratch);

    Assets assets;
    if (!AddFont(assets, argv[1]))
        return Fail(std::string("cannot use the font ") + argv[1]);
    AddTextures(assets);
    AddModels(assets);
    AddInterfaceArt(assets);
    AddConsoleArt(assets);
    AddSoundEffects(assets);
    AddMusic(assets);

    for (const auto& [path, bytes] : assets) {
        if (!WriteFile(std::filesystem::path(argv[2]) / path, bytes))
            return Fail("cannot write " + path + " in " + argv[2]);
    }
    return 0;
}
