/*
 * Splits text with embedded commands into lines, then paints those lines. Format calls
 * FetchSubString until the text ends and stores the lines in a static array; Compose walks that
 * array and hands its lines to DrawSubString. The lines keep pointers into the text, not copies,
 * so it must stay alive and unchanged between the two. Measuring and painting both step through
 * RunCommand and ReadCharacter and run the commands again from the same starting state, which
 * keeps them in agreement. The pixel size lives in the font object, so it is set again before a
 * line is measured or painted.
 */
#include "ui/text/text_renderer.h"

#include "foundation/nml/scanner.h"
#include "picture/picture.h"
#include "ui/coordinates.h"
#include "ui/text/utf8.h"

#include <cstring>

namespace {

using Command = TextRenderer::Command;

constexpr int no_limit = -1;

// The opening is matched with its parenthesis and in these two spellings only, so "~~color(" is
// plain text. A value_count must not exceed the four values that a Command holds.
constexpr struct CommandForm {
    std::string_view opening;
    Command::Type type;
    int value_count;
} command_forms[] = {
    {"~~Color(", Command::Type::Color, 4},
    {"~~COLOR(", Command::Type::Color, 4},
    {"~~Size(", Command::Type::Size, 1},
    {"~~SIZE(", Command::Type::Size, 1},
};

const CommandForm* FindCommandForm(const char* text)
{
    // This runs before every character, so the tilde is tested first. strncmp stops at the
    // terminator, so a text that ends within an opening is not read past its end.
    if (*text == '~')
        for (const CommandForm& form : command_forms)
            if (std::strncmp(text, form.opening.data(), form.opening.size()) == 0)
                return &form;
    return nullptr;
}

/// Reads from behind the opening parenthesis, and returns the position behind the closing one, or null.
const char* ReadValues(const char* position, std::span<float> values)
{
    const char* const end = position + std::strlen(position);
    const char* const closing = Find(position, end, ')');
    if (!closing)
        return nullptr;

    // Commas must follow all values but the last, and the parenthesis the last one. Too few or too
    // many values therefore give null.
    for (float& value : values) {
        position = SkipSpace(position, end);
        value = static_cast<float>(nString::atoi(position, end));
        position = NextEntry(position, end);
        if (*position++ != (&value == &values.back() ? ')' : ','))
            return nullptr;
    }
    return closing + 1;
}

/// Applies the command at `position` and moves behind it; false when there is no sound one.
bool RunCommand(const char*& position, TextState& state)
{
    Command command;
    const char* const behind = TextRenderer::CheckCommand(position, command);
    // Null means malformed and an unchanged position means no command. Both return false with the
    // position untouched, so the caller goes on to take the tilde as an ordinary character.
    if (!behind || behind == position)
        return false;

    position = behind;
    // The font changes size at once, because the characters that follow on the same line are
    // measured with it. Anything else that gets here is a color, whose channels are stored as
    // given and clamped in PaintGlyph.
    if (command.type == Command::Type::Size) {
        state.size = ToInteger(command.values[0]);
        state.font->SetPixelSize(state.size);
    } else {
        state.r = ToInteger(command.values[0]);
        state.g = ToInteger(command.values[1]);
        state.b = ToInteger(command.values[2]);
        state.a = ToInteger(command.values[3]);
    }
    return true;
}

/// The bytes that the line break at `position` takes; 0 when there is none.
int LineBreakLength(const char* position)
{
    if (position[0] == '\\' && position[1] == 'n')
        return 2;
    return position[0] == '\n' ? 1 : 0;
}

struct Character {
    unsigned glyph_index;
    int length; ///< In bytes.
};

Character ReadCharacter(const char* position, const nWindowSystemFont& font)
{
    unsigned code_point = 0;
    const int length = UTF8toUTF32(reinterpret_cast<const unsigned char*>(position), &code_point);
    // An invalid sequence takes one byte, so callers still move on and decoding resumes at the
    // next byte. For 0xC3 followed by 'A', the first byte shows as the missing glyph and the 'A'
    // as itself.
    if (length == 0)
        return {nWindowSystemFont::missing_glyph, 1};
    return {font.GetGlyphIndex(code_point), length};
}

/// The room that a tracking or a heading stands for.
Subpixels Spacing(const TextState& state, int sixty_fourths)
{
    // At size 16 a tracking of 8 gives 16 * 8 = 128 subpixels, which is two pixels at 64 subpixels
    // each.
    return Bounded(Subpixels{state.size} * sixty_fourths);
}

/// How far the pen moves over a glyph, which is null when it did not load.
Subpixels Advance(const TextState& state, const nGlyph* glyph)
{
    return glyph ? glyph->advance + Spacing(state, state.tracking) : 0;
}

/// Gathers the characters of one line, and remembers the last place where it could be broken.
class LineBuilder {
public:
    LineBuilder(SubString& line, TextState& state, int max_width) : line(line), state(state), max_width(max_width) {}

    /// Takes the character at the end of the line; false when it does not fit. The first one always does.
    bool TakeCharacter()
    {
        nWindowSystemFont& font = *state.font;
        const Character character = ReadCharacter(line.end, font);
        line.width += font.GetKerning(std::exchange(previous_glyph, character.glyph_index), character.glyph_index);

        const nGlyph* glyph = font.GetGlyph(character.glyph_index);
        const Subpixels reach = line.width + (glyph ? glyph->advance : 0);
        // The tracking behind the character is left out of the reach, but a line that reaches
        // exactly to the limit already counts as too wide. The first character is exempt: refusing
        // it would return an empty line at the same place, and Format would never finish.
        if (max_width > 0 && reach >= max_width * subpixels_per_pixel && line.characters > 0)
            return false;

        line.width += Advance(state, glyph);
        line.height = std::max(line.height, font.GetLineHeight());
        if (line.end[0] == ' ') {
            ++line.spaces;
            // Only the last blank of a run is a place to break. The copy is made before the end
            // moves on, so it ends in front of this blank although its width and spaces include
            // it. When the 'd' of "ab cd" does not fit, the line becomes "ab", and the next call
            // skips the blank and starts at "cd".
            if (line.end[1] != ' ' && line.characters > 0)
                last_break = Break{line, state};
        }
        ++line.characters;
        line.end += character.length;
        return true;
    }

    /// Gives back the word that has been begun, with its commands, unless it is the only one.
    void Wrap()
    {
        // Without a break the line ends in front of the refused character, which cuts a long word
        // in two.
        if (!last_break)
            return;
        line = last_break->line;
        // Commands in the word given back are undone here and run again on the next line. The font
        // object keeps their size until FetchSubString sets it anew.
        state = last_break->state;
    }

private:
    struct Break {
        SubString line;
        TextState state;
    };

    SubString& line;
    TextState& state;
    const int max_width;
    unsigned previous_glyph = nWindowSystemFont::missing_glyph;
    std::optional<Break> last_break;
};

/// The pixels of a glyph whose pen position is at `x` on the baseline `y`.
nRect<int> PlaceGlyph(const nGlyph& glyph, int x, int y)
{
    // Rows count downwards while a glyph's top counts upwards from the baseline: with the baseline
    // at 40 and a top of 12, the first row is 28.
    return nRect<int>{0, 0, glyph.columns, glyph.rows}.Offset(x + glyph.left, y - glyph.top);
}

/// Paints a rendered glyph at such a position. `clip` lies within the picture.
void PaintGlyph(const nGlyph& glyph, nPicture& picture, const TextState& state, int x, int y, const nRect<int>& clip)
{
    const auto channel = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    const nPixel color{channel(state.r), channel(state.g), channel(state.b), channel(state.a)};
    const nRect<int> box = PlaceGlyph(glyph, x, y);
    const nRect<int> visible = box.Intersection(clip);

    for (int row = visible.y0; row < visible.y1; ++row) {
        for (int column = visible.x0; column < visible.x1; ++column) {
            // Coverage is indexed from the corner of the whole box, not of the visible part, so a
            // clipped glyph shows the right section.
            const std::uint8_t coverage = glyph.coverage[(row - box.y0) * glyph.columns + column - box.x0];
            // The shift divides by 256, so full coverage of an opaque color gives 255 * 255 >> 8 =
            // 254.
            const auto alpha = static_cast<std::uint8_t>(color.a * coverage >> 8);
            picture.AlphaCompositePixel(picture.PixelAt(column, row), {color.r, color.g, color.b, alpha});
        }
    }
}

/// How far a line moves to the right when it leaves `slack` pixels free.
int Indent(TextAlign align, int slack)
{
    // A line wider than its area has negative slack and moves left: at -10 a centered line starts
    // 5 pixels before the area.
    if (align == TextAlignCenter)
        return slack / 2;
    return align == TextAlignRight ? slack : 0;
}

} // namespace

const char* TextRenderer::CheckCommand(const char* text, Command& command)
{
    command = {};
    const CommandForm* form = FindCommandForm(text);
    if (!form)
        return text;

    const char* behind = ReadValues(text + form->opening.size(), std::span(command.values).first(form->value_count));
    command.type = behind ? form->type : Command::Type::Malformed;
    return behind;
}

const char* TextRenderer::FetchSubString(const char* text, SubString& line, TextState& state, int max_width,
                                         int max_characters)
{
    text += std::strspn(text, " ");
    line = {text, text};
    state.font->SetPixelSize(state.size);

    for (LineBuilder builder(line, state, max_width);;) {
        // Commands come before the limits, so one right behind the last character still belongs to
        // this line. The line break comes before the character limit, so a line that is exactly
        // full takes its break along instead of leaving an empty line behind.
        if (RunCommand(line.end, state))
            continue;
        if (const int length = LineBreakLength(line.end))
            return line.end + length;
        if (*line.end == '\0' || (max_characters > 0 && line.characters == max_characters))
            return line.end;
        if (!builder.TakeCharacter()) {
            builder.Wrap();
            return line.end;
        }
    }
}

nRect<int> TextRenderer::Format(const char* text, const TextState& state, const nRect<int>& rect)
{
    // Cleared before the checks, so that a refused text leaves no lines of an earlier one for
    // Compose. All callers share this array, and formatting another text replaces its lines.
    substring_array.clear();
    if (!text || !state.font)
        return {};

    const int max_width = state.format == TextFormatStandard ? no_limit : Bounded(rect).Width();
    const int max_characters = state.format == TextFormatColumn ? state.column_width : no_limit;
    TextState current = state;
    Subpixels width = 0;
    Subpixels height = 0;
    while (*text != '\0') {
        SubString& line = substring_array.emplace_back();
        text = FetchSubString(text, line, current, max_width, max_characters);
        width = std::max(width, line.width);
        height += line.height;
    }
    height += std::ssize(substring_array) * Spacing(current, state.heading);
    return {0, 0, Bounded(width / subpixels_per_pixel), Bounded(height / subpixels_per_pixel)};
}

nRect<int> TextRenderer::Compose(nPicture* picture, const char*, const TextState& state, const nRect<int>& rect,
                                 const nRect<int>& clip)
{
    if (!state.font || !picture || !picture->IsDrawable())
        return {};

    const nRect<int> area = Bounded(rect);
    TextState current = state;
    std::int64_t y = area.y0;
    for (const SubString& line : substring_array) {
        const int slack = area.Width() - ToPixels(line.width);
        // The last line is not stretched, and the test for spaces also guards the division below:
        // 30 free pixels over 3 blanks add 10 pixels to each.
        const bool justify = state.align == TextAlignJustify && line.spaces > 0 && &line != &substring_array.back();
        const Pen pen{(area.x0 + Indent(state.align, slack)) * subpixels_per_pixel, y * subpixels_per_pixel};
        DrawSubString(line, *picture, current, pen, clip, justify ? slack * subpixels_per_pixel / line.spaces : 0);
        // DrawSubString has run the line's commands by now, so the heading follows the size that
        // the line ended with.
        y += ToPixels(line.height + Spacing(current, state.heading));
    }
    return rect;
}

void TextRenderer::DrawSubString(const SubString& line, nPicture& picture, TextState& state, Pen pen,
                                 const nRect<int>& clip, Subpixels blank_extra)
{
    const nRect<int> visible = clip.Intersection(picture.GetRect());
    // Three quarters down the line.
    const int baseline = ToPixels(pen.y + line.height) - ToPixels(line.height / 4);
    state.font->SetPixelSize(state.size);

    // Characters outside the clip still move the pen, and commands there still run, because later
    // characters and lines depend on both.
    for (const char* position = line.start; position < line.end;) {
        if (RunCommand(position, state))
            continue;

        const Character character = ReadCharacter(position, *state.font);
        const nGlyph* glyph = state.font->GetGlyph(character.glyph_index);
        const int x = ToPixels(pen.x);
        pen.x += Advance(state, glyph) + (*position == ' ' ? blank_extra : 0);
        const bool in_reach = glyph && ToPixels(pen.x) >= visible.x0 && x < visible.x1;
        // The metrics alone decide whether a glyph touches the visible part, so a rendered one is
        // requested only when some of it can show.
        if (in_reach && !PlaceGlyph(*glyph, x, baseline).Intersection(visible).IsEmpty())
            if (const nGlyph* rendered = state.font->GetRenderedGlyph(character.glyph_index))
                PaintGlyph(*rendered, picture, state, x, baseline, visible);
        position += character.length;
    }
}
