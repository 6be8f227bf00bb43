#pragma once

#include "foundation/core/linked_list.h"

/// A GPU program from a shader library. A renderer that has programs derives from it.
///
/// A library is an NML file with a list for each profile, which holds "Shader" entries ("Name", "Vertex", "Pixel") and
/// "Include" entries ("Uri", and the profile to read there as "Tag"). See `nRenderer::LoadShaderLibrary`.
class nShader : public nLinkedListEntryId {
public:
    nString library; ///< The path of the library that defined it.
};
