#include "foundation/io/stream.h"
#include "foundation/nml/parser.h"
#include "foundation/nml/scanner.h"
#include "foundation/system/log.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

using Type = nMetaTag::Type;

constexpr int format_version = 1;

/// What an include counts as on top of its text, in bytes: even one that fails takes time.
constexpr std::size_t include_overhead = 1024;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The number of the line of [begin, end) that holds `position`, counting from 1. A line ends in LF, CR LF or a CR
/// alone, as a comment does.
unsigned CountLines(const char* begin, const char* position, const char* end)
{
    unsigned line = 1;
    for (const char* p = begin; p < position; ++p)
        if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n')))
            ++line;
    return line;
}

/// What is left of `nMetaParser::max_expansion` and `nMetaParser::max_expanded_tags`.
class ExpansionBudget {
public:
    /// False when less than that is left; nothing is left afterwards.
    bool Spend(std::size_t bytes)
    {
        const bool affordable = bytes <= remaining;
        remaining -= std::min(bytes, remaining);
        return affordable;
    }

    /// False once the tags are spent, and ever after.
    bool SpendTag()
    {
        if (tags_remaining == 0)
            tags_overspent = true;
        else
            --tags_remaining;
        return !tags_overspent;
    }

    bool AreTagsOverspent() const { return tags_overspent; }
    /// In bytes.
    std::size_t GetRemaining() const { return remaining; }

private:
    std::size_t remaining = nMetaParser::max_expansion;
    std::size_t tags_remaining = nMetaParser::max_expanded_tags;
    bool tags_overspent = false;
};

/// How a file came to be read.
struct Origin {
    ExpansionBudget& budget;           ///< Shared by all files of one load.
    const nMetaFile* parent = nullptr; ///< The file that includes it.
    const Origin* parent_origin = nullptr;
    unsigned depth = 0; ///< Of the tag that includes it.

    bool IsIncluded() const { return parent_origin != nullptr; }

    bool IsInside(const nString& path) const
    {
        return (parent && parent->name == path) || (parent_origin && parent_origin->IsInside(path));
    }
};

bool LoadFile(const nString& path, nMetaFile& file, const Origin& origin);

/// A recursive-descent parser over the text of one file. Each tag is linked before it is parsed, so that `#append` can
/// refer to whatever has been read so far.
class Reader {
public:
    Reader(const char* text_begin, const char* text_end, const nMetaFile& read_file, const Origin& file_origin)
        : begin(text_begin), position(text_begin), end(text_end), file(read_file), origin(file_origin),
          depth(file_origin.depth)
    {
    }

    const char* GetPosition() const { return position; }

    /// Moves past white space and comments; false when the text ends there.
    bool SkipToToken()
    {
        position = SkipSpace(position, end);
        return position < end;
    }

    bool ReadTag(nMetaTag& tag);
    /// Counts a tag that is about to be read; false when included files hold too many.
    bool SpendTag() const
    {
        return !origin.IsIncluded() || origin.budget.SpendTag() || Fail("Included files hold too many tags.");
    }

private:
    /// NUL at the end of the text.
    char Peek() const { return position < end ? *position : '\0'; }

    bool Accept(char wanted)
    {
        if (position == end || *position != wanted)
            return false;
        ++position;
        return true;
    }

    std::string_view TakeWord();
    std::optional<std::string_view> TakeQuoted();
    std::optional<std::uint32_t> TakeSize();
    bool StepToArgument();

    bool ReadItems(nMetaTag& tag);
    bool ReadItem(nMetaTag& tag);
    bool ReadChild(nMetaTag& tag);
    bool ReadValue(nMetaTag& tag);
    bool ReadNumber(nMetaTag& tag);
    bool ReadString(nMetaTag& tag);
    bool ReadShortcut(nMetaTag& tag);
    bool ReadBinary(nMetaTag& tag);
    bool ReadEncodedBytes(nMetaTag& tag, std::uint32_t length, std::uint32_t raw_size, nMetaTag::Binary encoding);
    bool ReadDirective(nMetaTag& tag);
    bool ReadInclude(nMetaTag& tag);
    bool Include(nMetaTag& tag, const nString& path) const;
    bool ReadAppend(nMetaTag& tag);
    bool AppendLiteral(const nMetaTag& tag, std::string& text);
    bool AppendReference(const nMetaTag& tag, std::string& text);

    /// These log an error, with the line where reading stopped, and return false.
    template <typename... Words>
    bool Fail(const Words&... words) const
    {
        nLogLine line("In file '");
        line << file.name << "', line " << CountLines(begin, position, end) << ": ";
        LOG_ERROR << (line << ... << words).GetText();
        return false;
    }

    bool FailIn(const nMetaTag& tag, std::string_view what) const { return Fail(what, ", metatag '", tag.name, "'."); }
    bool FailType(const nMetaTag& tag) const { return Fail("Incoherent type in tag '", tag.name, "' declaration."); }

    bool FailBinary(const nMetaTag& tag, const char* expected) const
    {
        return Fail("Expected ", expected, " in binary tag '", tag.name, "' declaration.");
    }

    const char* const begin;
    const char* position;
    const char* end;
    const nMetaFile& file;
    const Origin& origin;
    unsigned depth; ///< How many tags are open.
};

bool TakesChildren(const nMetaTag& tag)
{
    return tag.GetType() == Type::None || tag.GetType() == Type::List;
}

std::string_view Reader::TakeWord()
{
    const char* const begin = position;
    position = SkipEntry(position, end);
    return {begin, position};
}

/// The rest of a string whose opening quote has been read; none when it is not closed.
std::optional<std::string_view> Reader::TakeQuoted()
{
    const char* const begin = position;
    position = RunToEOS(position, end);
    const std::string_view text(begin, position);
    return Accept('"') ? std::optional(text) : std::nullopt;
}

/// None without a digit. A number that does not fit reads as the largest size, which no text can satisfy.
std::optional<std::uint32_t> Reader::TakeSize()
{
    if (!IsDigit(Peek()))
        return std::nullopt;
    std::uint32_t size = std::numeric_limits<std::uint32_t>::max();
    position = std::from_chars(position, end, size).ptr;
    return size;
}

/// Moves past a directive's '(' or the separator behind an argument, which may be any one character. False when that
/// character is the closing ')'.
bool Reader::StepToArgument()
{
    if (Accept(')'))
        return false;
    if (position < end)
        ++position;
    SkipToToken();
    return true;
}

bool Reader::ReadTag(nMetaTag& tag)
{
    if (!SkipToToken())
        return Fail("Expected a tag before the end of the text.");
    if (!Accept('<'))
        return Fail("Unexpected '", Peek(), "' outside of a tag.");

    tag.name = TakeWord();
    if (depth >= nMetaParser::max_depth)
        return FailIn(tag, "Tags nested too deeply");
    if (!SkipToToken())
        return FailIn(tag, "Mangled definition");

    // A name followed by neither '=' nor '>' is a whole tag all the same.
    if (!Accept('='))
        Accept('>');
    else if (!ReadItems(tag))
        return false;

    if (tag.GetType() == Type::None)
        tag.SetEmpty();
    return true;
}

bool Reader::ReadItems(nMetaTag& tag)
{
    while (SkipToToken()) {
        if (Accept('>'))
            return true;
        if (!ReadItem(tag))
            return false;
    }
    return FailIn(tag, "Mangled definition");
}

bool Reader::ReadItem(nMetaTag& tag)
{
    if (Accept('#'))
        return ReadDirective(tag);
    if (Peek() == '<')
        return TakesChildren(tag) ? ReadChild(tag) : FailType(tag);
    return tag.GetType() == Type::None ? ReadValue(tag) : FailType(tag);
}

bool Reader::ReadChild(nMetaTag& tag)
{
    tag.SetList();
    if (!SpendTag())
        return false;
    ++depth;
    const bool read = ReadTag(*tag.AddChild(std::make_unique<nMetaTag>()));
    --depth;
    return read;
}

bool Reader::ReadValue(nMetaTag& tag)
{
    const char first = Peek();
    if (IsDigit(first) || first == '-' || first == '.')
        return ReadNumber(tag);
    if (Accept('"'))
        return ReadString(tag);
    if (Accept('='))
        return ReadBinary(tag);
    if (Accept('@'))
        return ReadShortcut(tag);
    return FailIn(tag, std::string("Unexpected '") + first + "' in assignation");
}

bool Reader::ReadNumber(nMetaTag& tag)
{
    if (IsConstantFloat(position, end))
        tag.SetFloat(nString::atof(position, end, true));
    else
        tag.SetInt(nString::atoi(position, end));

    Accept('-');
    TakeWord();
    return Peek() == '>' || FailIn(tag, "Unexpected trailing expression following value");
}

bool Reader::ReadString(nMetaTag& tag)
{
    const auto text = TakeQuoted();
    if (!text)
        return FailIn(tag, "Mangled string declaration");

    tag.SetString(*text);
    if (!SkipToToken())
        return FailIn(tag, "Unexpected EOF after string declaration");
    return Peek() == '>' || FailIn(tag, "Unexpected trailing expression following string object");
}

bool Reader::ReadShortcut(nMetaTag& tag)
{
    if (!Accept('"'))
        return FailIn(tag, "Expected string as shortcut adress");
    const auto path = TakeQuoted();
    if (!path)
        return FailIn(tag, "Mangled shortcut declaration");

    tag.SetShortcut(*path);
    if (position == end)
        return FailIn(tag, "Unexpected EOF after shortcut declaration");
    return Peek() == '>' || FailIn(tag, "Unexpected trailing expression following shortcut object");
}

bool Reader::ReadBinary(nMetaTag& tag)
{
    const auto length = TakeSize();
    if (!length)
        return FailBinary(tag, "encoded size");
    if (!Accept(':'))
        return FailBinary(tag, "size delimiter");
    const auto raw_size = TakeSize();
    if (!raw_size)
        return FailBinary(tag, "binary size");

    const auto encoding = Accept('@') ? nMetaTag::Binary::YEnc : nMetaTag::Binary::UU;
    if (!Accept('\n'))
        return FailBinary(tag, "EOL following binary size");
    return ReadEncodedBytes(tag, *length, *raw_size, encoding);
}

bool Reader::ReadEncodedBytes(nMetaTag& tag, std::uint32_t length, std::uint32_t raw_size, nMetaTag::Binary encoding)
{
    if (length >= end - position || position[length] != '>')
        return Fail("Expected closing tag in tag '", tag.name, "'.");
    // Callers allocate what the tag claims to hold, and neither encoding makes anything smaller.
    if (raw_size > length)
        return FailBinary(tag, "binary size within encoded size");

    tag.SetEncodedBinary({reinterpret_cast<const std::uint8_t*>(position), length}, raw_size, encoding);
    position += length;
    return true;
}

bool Reader::ReadDirective(nMetaTag& tag)
{
    const std::string_view directive = TakeWord();
    if (directive == "include")
        return TakesChildren(tag) ? ReadInclude(tag) : FailType(tag);
    if (directive == "append")
        return tag.GetType() == Type::None ? ReadAppend(tag) : FailType(tag);
    return FailIn(tag, "Unknown preprocessor directive");
}

/// Of several arguments, only the last counts.
bool Reader::ReadInclude(nMetaTag& tag)
{
    if (!SkipToToken() || Peek() != '(')
        return FailIn(tag, "Mangled preprocessor directive");

    nString path;
    while (StepToArgument()) {
        const auto argument = Accept('"') ? TakeQuoted() : std::nullopt;
        if (!argument)
            return FailIn(tag, "Mangled preprocessor directive");
        path = *argument;
        SkipToToken();
    }
    return Include(tag, path);
}

/// False only when the included files hold too many tags: the load then fails as a whole, rather than go on without
/// some of them.
bool Reader::Include(nMetaTag& tag, const nString& path) const
{
    const Origin included_origin{origin.budget, &file, &origin, depth + 1};
    nMetaFile included;
    if (!origin.budget.Spend(include_overhead) || included_origin.IsInside(path) ||
        !LoadFile(path, included, included_origin)) {
        LOG_ERROR << "Failed to include external NML file '" << path << "' from file '" << file.name << "'.";
        return !origin.budget.AreTagsOverspent();
    }

    tag.SetList();
    for (nMetaTag& root : included.Roots(false))
        tag.AddChild(included.UnlinkRoot(&root));
    return true;
}

bool Reader::ReadAppend(nMetaTag& tag)
{
    if (!SkipToToken() || Peek() != '(')
        return FailIn(tag, "Mangled preprocessor directive");

    std::string text;
    while (StepToArgument()) {
        if (Accept(','))
            SkipToToken();
        if (!(Accept('<') ? AppendReference(tag, text) : AppendLiteral(tag, text)))
            return false;
    }

    tag.SetString(text);
    return (SkipToToken() && Peek() == '>') || FailIn(tag, "Unexpected trailing expression following string object");
}

bool Reader::AppendLiteral(const nMetaTag& tag, std::string& text)
{
    if (!Accept('"'))
        return FailIn(tag, "Unexpected character in preprocessor directive");
    const auto literal = TakeQuoted();
    if (!literal)
        return FailIn(tag, "Mangled shortcut declaration");
    text += *literal;
    return true;
}

bool Reader::AppendReference(const nMetaTag& tag, std::string& text)
{
    const char* const close = Find(position, end, '>');
    if (!close)
        return FailIn(tag, "Mangled tag declaration in preprocessor directive");
    const std::string path(position, close);
    position = close + 1;

    const nMetaTag* source = file.GetTag(path.c_str());
    if (!source && origin.parent)
        source = origin.parent->GetTag(path.c_str());
    if (!source)
        return FailIn(tag, "Preprocessor argument tag '" + path + "' not found");
    if (!source->GetString())
        return FailIn(*source, "Preprocessor directive #append only support string");

    const std::string_view value = source->GetString();
    if (!origin.budget.Spend(value.size()))
        return FailIn(tag, "Preprocessor directives expand to too much text");
    text += value;
    return true;
}

void WarnOfVersion(const nMetaTag& header, const nString& path)
{
    const bool is_int = header.GetType() == Type::Int;
    if (!is_int && header.GetType() != Type::Float)
        LOG_WARNING << "Unknown NML header version identification method in file '" << path << "'.";
    else if (is_int && header.GetInt() > format_version)
        LOG_WARNING << "Newer version NML header found (" << header.GetInt() << ">" << format_version << " in file '"
                    << path << "').";
    else if (header.GetFloat() > format_version)
        LOG_WARNING << "Newer version NML header found (" << header.GetFloat() << ">" << format_version << ") in file '"
                    << path << "'.";
}

bool ReadHeader(Reader& reader, const nString& path)
{
    nMetaTag header;
    if (!reader.ReadTag(header)) {
        LOG_ERROR << "Invalid NML file '" << path << "'.";
        return false;
    }
    if (header.name != "NML") {
        LOG_ERROR << "Unknown NML variant in file '" << path << "'.";
        return false;
    }
    WarnOfVersion(header, path);
    return true;
}

bool ReadDocument(std::string_view text, nMetaFile& file, const Origin& origin)
{
    Reader reader(text.data(), text.data() + text.size(), file, origin);
    if (!ReadHeader(reader, file.name))
        return false;

    while (reader.SkipToToken())
        if (!reader.SpendTag() || !reader.ReadTag(*file.AddRoot(std::make_unique<nMetaTag>())))
            return false;
    return true;
}

bool IsOnFlash(const nString& path)
{
    nIOBaseFS* filesystem = nullptr;
    const char* rest = nullptr;
    return nStream::DispatchURI(path.View().data(), &filesystem, &rest) && filesystem == nStream::GetSaveFilesystem();
}

/// A file is measured before it is read, so that one too large for the memory fails to load instead of stopping the
/// program. An included file counts its size against what is left of the budget; a file loaded from the flash, which
/// holds what the player left there, against the whole budget, which it does not spend.
bool IsAffordable(const nString& path, std::uint32_t size, const Origin& origin)
{
    const std::size_t remaining = origin.budget.GetRemaining();
    if (origin.IsIncluded() ? origin.budget.Spend(size) : !IsOnFlash(path) || size <= remaining)
        return true;
    if (origin.IsIncluded())
        LOG_ERROR << "Included file '" << path << "' holds " << size << " byte(s), more than the " << remaining
                  << " byte(s) left to the files that one load includes.";
    else
        LOG_ERROR << "File '" << path << "' holds " << size << " byte(s), more than the " << remaining
                  << " byte(s) that one load may read.";
    return false;
}

/// Reads an open file whole and closes it, so that it is not held open while the files it includes are read. Empty
/// when it ends early.
nFileData ReadWhole(nStream& stream, std::uint32_t size)
{
    nFileData data(size);
    const bool whole = stream.Read(data.data(), size) == size;
    stream.Close();
    return whole ? std::move(data) : nFileData();
}

bool LoadFile(const nString& path, nMetaFile& file, const Origin& origin)
{
    file.Free();
    file.name = path;

    nStream stream;
    const std::uint32_t size = stream.OpenRead(path.View().data()) ? stream.Size() : 0;
    if (size > 0 && !IsAffordable(path, size, origin))
        return false;
    const nFileData data = ReadWhole(stream, size);
    if (data.empty()) {
        LOG_ERROR << "Could not access file '" << path << "'.";
        return false;
    }
    return ReadDocument(data.Text(), file, origin);
}

} // namespace

bool nMetaParser::Load(const char* path, nMetaFile& file, const nMetaFile* parent)
{
    ExpansionBudget budget;
    // The copy matters: `path` may be the file's own name, or the text of one of its tags.
    return path && LoadFile(nString(path), file, Origin{budget, parent});
}

std::unique_ptr<nMetaFile> nMetaParser::Load(const char* path)
{
    auto file = std::make_unique<nMetaFile>();
    return Load(path, *file) ? std::move(file) : nullptr;
}

bool nMetaParser::LoadText(std::string_view text, nMetaFile& file, const char* name)
{
    nString new_name = name;
    file.Free();
    file.name = std::move(new_name);
    ExpansionBudget budget;
    return ReadDocument(text, file, Origin{budget});
}

bool nMetaParser::ParseTag(nMetaTag* tag, const nMetaFile& file, const char* begin, const char* end, const char** next,
                           const nMetaFile* parent)
{
    ExpansionBudget budget;
    const Origin origin{budget, parent};
    Reader reader(begin, end, file, origin);
    if (!tag || !reader.ReadTag(*tag))
        return false;
    if (next)
        *next = reader.GetPosition();
    return true;
}
