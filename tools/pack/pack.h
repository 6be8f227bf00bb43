#pragma once

#include <filesystem>
#include <optional>
#include <string>

/// Packs every file under `folder` into kestrova.nac and kestrova.idx in `disc`, which is created if need be. The same
/// files always give the same bytes. Returns what went wrong, if anything; `disc` is then as it was before, and so is
/// every folder on the way to it.
///
/// The new disc is written in a folder of its own beside `disc`. Where `disc` holds nothing but an older disc, and the
/// new folder can be given its owner, group and mode, the two folders are exchanged in one step, so that a pack stopped
/// at any moment leaves the old disc or the new one whole; otherwise the two files are moved in one after the other,
/// the old index set aside first, so that a pack stopped between the moves leaves a disc without an index, which the
/// program refuses. Packers beside one another take turns at that step, and each removes what others that were stopped
/// had left.
[[nodiscard]] std::optional<std::string> PackDisc(const std::filesystem::path& folder,
                                                  const std::filesystem::path& disc);
