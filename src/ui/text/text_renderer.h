#pragma once

#include "foundation/math/rect.h"
#include "ui/text/font.h"
#include "ui/text/text_state.h"

#include <array>
#include <span>

class nPicture;

/// One line of a text that has been laid out.
struct SubString {
    const char* start = nullptr;
    const char* end = nullptr; ///< Behind its last character or command.
    int characters = 0;        ///< Commands are not counted.
    int spaces = 0;            ///< Like the width, it includes the blank that a wrapped line broke at.
    Subpixels width = 0;
    Subpixels height = 0; ///< 0 for an empty line.
};

/// Lays UTF-8 text out in lines and paints it into pictures.
///
/// A line feed breaks the line, and so does a backslash followed by an 'n'. "~~Color(r, g, b, a)" and "~~Size(pixels)"
/// change the look from there on; one that is malformed shows as it is written.
class TextRenderer {
public:
    struct Command {
        enum class Type { None, Color, Size, Malformed };

        Type type = Type::None;
        std::array<float, 4> values{};
    };

    /// The top-left corner of a line in a picture.
    struct Pen {
        Subpixels x = 0;
        Subpixels y = 0;
    };

    /// Breaks `text` into lines for the width of `rect`, and returns their size as a rectangle from the origin.
    static nRect<int> Format(const char* text, const TextState& state, const nRect<int>& rect);
    /// Paints the lines of the latest `Format`, which must have been given the same text, state and width, and returns
    /// `rect`. Without a font or a 32-bit picture it returns an empty rectangle.
    static nRect<int> Compose(nPicture* picture, const char* text, const TextState& state, const nRect<int>& rect,
                              const nRect<int>& clip);
    /// The lines of the latest `Format`. They point into its text.
    static std::span<const SubString> GetLines() { return substring_array; }

    /// Returns the position behind the command at `text`: `text` itself when there is none, null when it is malformed.
    static const char* CheckCommand(const char* text, Command& command);
    /// Lays out the line at `text` and returns where the next starts. Limits count only above 0; the width is in
    /// pixels. `state` must have a font, and takes on the line's commands.
    static const char* FetchSubString(const char* text, SubString& line, TextState& state, int max_width,
                                      int max_characters);
    /// Paints a line with `blank_extra` added to each blank. `state` is used as above. Kerning is measured but not
    /// drawn: games have placed their texts by that.
    static void DrawSubString(const SubString& line, nPicture& picture, TextState& state, Pen pen,
                              const nRect<int>& clip, Subpixels blank_extra);

private:
    static inline std::vector<SubString> substring_array;
};
