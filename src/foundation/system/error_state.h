#pragma once

// What the shell's error manager shares with the layers below it.

namespace WiiErrorMngr {

/// Scripts see these numbers. NB errors only stay pending for the game to read; B errors stop it.
enum WiiError : int {
    WII_NB_ERROR_NAND_02 = 0, ///< Not enough free blocks.
    WII_NB_ERROR_NAND_03 = 1, ///< Not enough free inodes.
    WII_NB_ERROR_NAND_07 = 2, ///< A file is corrupt.
    WII_B_ERROR_NAND_08 = 3,  ///< The flash is damaged.
    WII_B_ERROR_NAND_11 = 4,  ///< Access failed.
    WII_B_ERROR_NAND_12 = 5,  ///< A read or a write failed.
    WII_B_ERROR_WARE_01 = 6,
    WII_ERR_DVD_01_NO_DISC = 7,
    WII_ERR_DVD_02_WRONG_DISC = 8,
    WII_ERR_DVD_03_RETRY = 9,
    WII_ERR_DVD_04_FATAL = 10,
    WII_ERR_DVD_LOADING = 11,
    WII_ERR_COUNT = 12,
    WII_ERR_NONE = 13,
};

/// Europe has six languages; America only English, French and Spanish.
enum TextRegion : int { RegionEurope, RegionAmerica };

/// The current text region. Any value but RegionEurope counts as America.
inline int Version = RegionEurope;

} // namespace WiiErrorMngr

namespace Wii {

/// Whether video runs, so that an error can be shown.
inline bool VideoInited = false;

} // namespace Wii
