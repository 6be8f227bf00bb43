#pragma once

#include "engine/material/material.h"
#include "render/shader_map/shader_map.h"

/// A graph that shades as the material's texture stages and render flags do now. Colours, glossiness and opacity are
/// not copied: the graph reads them from the material.
std::unique_ptr<nShaderMap> AsShaderMap(const nMaterial& material);

/// New blocks that sample one of the material's stages, for the caller to give to a map. On the normal channel they
/// also turn the texel into a normal.
[[nodiscard]] nShaderBlock* TranslateTextureStage(const nMaterial& material, const nTextureStage& stage);
