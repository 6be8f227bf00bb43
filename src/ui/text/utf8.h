#pragma once

/// Decodes the sequence at `bytes`, which are terminated, and returns its length. An invalid one gives 0 and leaves
/// `code_point` alone.
int UTF8toUTF32(const unsigned char* bytes, unsigned* code_point);
