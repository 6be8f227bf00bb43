#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

/// Packs every file under `folder` into kestrova.nac and kestrova.idx in `disc`, which is created if need be. The same
/// files always give the same bytes. Returns what went wrong, if anything; `disc` is then as it was before, and so is
/// every folder on the way to it.
///
/// The disc folder stays the folder that it is: only its two files change, and nothing else in it is moved, read or
/// removed. They are written beside the old ones under hidden names and put in place one after the other, the old
/// index removed first, so that a pack stopped at any moment leaves the old disc whole, the new one whole, or a disc
/// without its index, which the program refuses. Packers of one disc take turns by a lock of their own in its folder;
/// one that cannot take it does not pack. What went wrong after the files were in place, and so does not fail the
/// pack, is written to `warnings`, a line each.
[[nodiscard]] std::optional<std::string> PackDisc(const std::filesystem::path& folder,
                                                  const std::filesystem::path& disc, std::FILE* warnings = stderr);
