#pragma once

#include <filesystem>
#include <optional>
#include <string>

/// Packs every file under `folder` into kestrova.nac and kestrova.idx in `disc`, which is created if need be. The same
/// files always give the same bytes. Returns what went wrong, if anything; `disc` is then as it was before.
[[nodiscard]] std::optional<std::string> PackDisc(const std::filesystem::path& folder,
                                                  const std::filesystem::path& disc);
