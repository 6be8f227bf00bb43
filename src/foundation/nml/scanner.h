#pragma once

// NML's lexical rules, which command lists and rich text share. Each function takes a position and the end of the text,
// and never reads or moves past that end.

/// The first position that is neither white space nor inside a `//` or `/* */` comment.
const char* SkipSpace(const char* position, const char* end);

/// The end of the token at `position`: white space, one of `" ( ) * + , / : ; < = >`, or '-' unless it is allowed.
const char* SkipEntry(const char* position, const char* end, bool allow_minus = false);

/// The start of the token after the one at `position`.
const char* NextEntry(const char* position, const char* end, bool allow_minus = false);

/// The first `wanted` outside comments and parentheses, or null. A group's closing ')' counts as outside, and quotes
/// mean nothing.
const char* Find(const char* position, const char* end, char wanted);

/// The closing quote of the string whose text starts at `position`, or `end`. A backslash hides the next character.
const char* RunToEOS(const char* position, const char* end);

/// Whether the number at `position` is a float, which is to say that its token holds a '.' or an 'f'.
bool IsConstantFloat(const char* position, const char* end);
