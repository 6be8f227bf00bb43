#pragma once

#include <map>
#include <string>

/// The bytes of each generated file, by its path on the disc.
using Assets = std::map<std::string, std::string>;

/// textures/ and toon.tga.
void AddTextures(Assets& assets);
/// meshes/.
void AddModels(Assets& assets);
/// ui/: the logo, the window skin and the small pictures.
void AddInterfaceArt(Assets& assets);
/// What the console itself asks of a disc: start screens, the save's banner and icon, and the raster font.
void AddConsoleArt(Assets& assets);
/// sounds/.
void AddSoundEffects(Assets& assets);
/// music/theme.wav, for the build to encode.
void AddMusic(Assets& assets);
