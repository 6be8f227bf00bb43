#pragma once

/// The hand-written part of docs/script-api.md.
inline constexpr const char* script_reference_preface = R"md(# The script API

<!-- Generated from src/bindings/ and tools/script_reference/preface.h. To bring it up to date:
     scripts/build && build/release/kestrova-script-reference > docs/script-api.md -->

Games are written in Squirrel 3. Beside its standard libraries (blob, io, math, string and
system, whose paths all lie on the console's flash), the root table holds everything listed here, and these globals:

| global | holds |
|---|---|
| `g_engine`, `g_render`, `g_mixer`, `g_project` | the engine, its renderer and mixer, and the project |
| `g_scene` | the 3D scene that is being set up, updated or drawn |
| `g_width`, `g_height` | the size of the picture, in pixels |
| `g_dt_frame`, `g_raw_dt_frame` | the length of the last frame in seconds, with and without the clock's scale |
| `g_clock`, `g_clock_fq` | the engine's clock in ticks, and the ticks in a second |

The io library's `file` writes in the file itself, as C's stdio does: a kill or a full flash in the middle leaves the
file cut, and a close that fails says nothing. What must survive is written with `MetafileSave` to a `nand:` path or
with `WiiSaveSave`, which keep the old file whole until the new one is, as `writeclosuretofile` does. These three write
the new file beside the old one, so each is refused in a folder that the program may not write, even over a file there
that it may.

## Conventions

**Arguments** must match in number and type, or the call is a script error, and an uncaught error stops the game.
`float` refuses an integer (write `1.0`), `int` refuses a float, and `number` takes either.

**Handles** stand for engine objects. Each is of one kind, such as `Item` or `Texture`; `handle` means any kind. A
`Camera`, `Object` or `Light` is not an `Item` until it is cast. Compare handles with `ObjectIsSame`, not with `==`.

- A handle does not keep its object alive. The exceptions are the results that a script is said to own: those objects
  go with the last reference to the handle that was returned.
- A *null handle* has a kind but no object, and is not Squirrel's `null`. A lookup that finds nothing gives one, and a
  handle becomes one when its object is deleted. `ObjectIsValid` tells.
- Given a null handle, a function does nothing and gives a neutral result: 0, false, an empty string or array, a null
  handle, `Vector(0, 0, 0, 1)`, or a marker such as -1.
- A handle of the *wrong kind* ends the running event there and then, without a message. Later events still run.
- An `any widget` argument that is a null handle, or no widget at all, ends the running event too, but says so, on
  stderr, or in the log under `--log`: "Call ended, FILE(LINE): FUNCTION was given no widget".

**Integers** have 64 bits in scripts and 32 in the engine. Functions keep the low 32 bits of an argument, so `0xFFFFFFFF`
and `-1` are the same mask, and results are signed. So `0xFF0000FF`, stored in a metatag, reads back as `-16776961` and
no longer equals its literal: compare `value & 0xFFFFFFFF`. Script arithmetic wraps at 64 bits: the largest integer plus
1 is the least one, which divided by -1 gives itself and the remainder 0, and a shift takes its count modulo 64, so
`1 << 64` is 1. Dividing by 0 is an error. A float becomes an integer, through `tointeger` or as an index or an integer
argument, by its integer part; one beyond the integers, or no number, becomes the least integer.

**Colours** are `Vector`s of red, green, blue and alpha, from 0 to 1. Packed into an integer they are `0xRRGGBBAA`, but
the `color` of a text is `0xAABBGGRR`.

**`Rect` and `MinMax`** are classes that the game itself declares, before it calls a function that uses one:

```squirrel
class Rect { sx = 0; sy = 0; ex = 0; ey = 0 }  // start and end; the engine does not call a constructor
class MinMax { min = null; max = null; constructor() { min = Vector(); max = Vector() } }
```

## Vector, Matrix3 and Matrix4

Instances are shared by assignment and copied by `clone`. Only the methods named `Set...` and `RotationFromMatrix3`
change their instance; the others give a new value.

| `Vector` | |
|---|---|
| `Vector(x = 0, y = 0, z = 0, w = 1)`, `Vector(v)`, `Set(x, y, z, w)` | components are `x y z w`, or `r g b a`, or `[0]` to `[3]` |
| `+ - * /` | by component, with a `Vector` or a number; `*` also takes a matrix |
| `AddReal(n)`, `SubReal(n)`, `MulReal(n)`, `DivReal(n)`, `Scale(n)`, `Reverse()` | arithmetic with a number |
| `ApplyMatrix(m)`, `ApplyRotationMatrix(m)` | transformed, with and without the translation |
| `Dot(v)`, `Cross(v)`, `AngleWithVector(v)` | the angle is in radians, between unit vectors |
| `Len()`, `Len2()`, `Dist(v)`, `Dist2(v)` | length and distance, and their squares |
| `Normalize(length = 1)`, `ClampMagnitude(limit)` | the same direction at another length |
| `Min(v)`, `Max(v)`, `Clamp(low, high)` | by component |
| `Lerp(t, v)` | itself at `t` = 1, and `v` at 0 |
| `Randomize(high)`, `Randomize(low, high)` | a new vector of random components |
| `IsEqual(v, tolerance = 0.0001)`, `Print(label)` | `==` compares instances, not values |

| `Matrix3`, `Matrix4` | |
|---|---|
| `Matrix3()`, `Matrix4()` | the identity; or give the rows as `Vector`s, or a `Matrix3` nine numbers |
| `m00`, `m01`, ... | the elements: the first digit is the column, the second the row |
| `*` | the product of two matrices of one class |
| `GetRow(i)`, `SetRow(i, v)`, `GetColumn(i)`, `SetColumn(i, v)` | rows 0 to 2 are the axes, and row 3 the position |
| `Matrix3`: `AsMatrix4()`, `AsEuler(order)`, `SlerpTo(t, m)`, `FromOrthonormalBasis(front, up)` | `order` and `up` are optional |
| `Matrix4`: `AsMatrix3()`, `RotationFromMatrix3(m)`, `Print(label)` | the second replaces the axes and keeps the position |

## Console errors

The console's flash reports its faults as one pending error. A game asks for it with `WiiGetLastErrorStrId` after
`WiiSaveExists` and after each `WiiSaveSave`, and tells the player in a window of its own. `WiiGetLastErrorText` gives
the console's own words for it, always in French, so a game in another language, as the sample game, shows words of
its own for each id. Only these ids ever reach a script; every other error stops the program at once on the console's
error screen. While one is pending, any later error, of either kind, is dropped.

| id | raised when | the game |
|---|---|---|
| `WII_ERR_NONE` | nothing is pending | goes on |
| `WII_NB_ERROR_NAND_02` | a save needs more free blocks than the flash has, as a save over one without `banner.bin` on a full flash; the text names how many to free | shows the text, then goes on without saving (`WII_OPTION_CONTINUE_NO_SAVE`) or leaves for the console's list of saves (`WII_OPTION_RETURN_TO_DATA_MANAGEMENT_SCREEN`, `WiiReturnToDataManager`) |
| `WII_NB_ERROR_NAND_03` | a save needs more files than the flash has room for | as for `WII_NB_ERROR_NAND_02` |
| `WII_NB_ERROR_NAND_07` | the save cannot be used | shows the text, deletes the save (`WII_OPTION_DELETE_FILE`) and saves anew, as below |

An error stays pending until `WiiSaveDelete`, the only call that cancels it, and meanwhile every `WiiSaveSave` writes
nothing and says so on stderr. A game that goes on without saving therefore saves no more until it starts again.

`WII_NB_ERROR_NAND_07` is raised by `WiiSaveExists` when `savefile.dat` is not of the save's size (it still answers
true), and by `WiiSaveSave` for such a `savefile.dat` and, beside a `savefile.dat`, for a `banner.bin` of the wrong
size, even an empty one.
`WiiSaveGetMetafile` raises nothing: it reads what survives of a damaged save, or gives a null metafile as if there
were no save, though `WiiSaveExists` found one: the sample game then tells the player that its save could not be read,
and its next record replaces it. The `WiiSaveSave` that finds the damage still writes the game's data, and
replaces a damaged `savefile.dat` whole; the error is pending all the same, and refuses the next save. So a game
recovers at once, as the sample game does, here with the metafile `progress` of its slot 0 and its own `ShowMessage`:

```squirrel
if (WiiGetLastErrorStrId() == "WII_NB_ERROR_NAND_07") {
    ShowMessage(WiiGetLastErrorText())
    WiiSaveDelete()                 // both files, and the error with them
    WiiSaveSetMetafile(progress, 0) // a save writes only once every slot is set or read
    WiiSaveSave()
}
```
)md";
