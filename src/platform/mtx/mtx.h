#pragma once

// The console's matrix library. Matrices are stored row by row and multiply column vectors, so the last column is the
// translation. Wherever an `Mtx` is asked for, an `Mtx44` will do: its first three rows are used. A result may be
// written over an operand.

using Mtx = float[3][4];
using Mtx44 = float[4][4];

struct Vec {
    float x, y, z;
};

void PSMTXIdentity(Mtx result);
void PSMTXScale(Mtx result, float x, float y, float z);

/// False, with `result` untouched, when the matrix has no inverse.
bool PSMTXInverse(const Mtx matrix, Mtx result);

/// Transposes the 3 x 3 part and drops the translation.
void PSMTXTranspose(const Mtx matrix, Mtx result);

/// The view matrix of a camera at `position`: x points to its right, y up, and it looks down -z.
void C_MTXLookAt(Mtx result, const Vec* position, const Vec* up, const Vec* target);

/// A projection for `GX_ORTHOGRAPHIC`. `near` and `far` are distances along -z.
void C_MTXOrtho(Mtx44 result, float top, float bottom, float left, float right, float near, float far);
