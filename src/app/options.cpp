/*
 * Turns the command line into Options and names the folder that a disc's saves go to. Parser reads
 * the arguments one by one, then fills in what they left open: the disc, the save folder and the
 * language. It does not stop at a mistake but keeps the first complaint in `options.error`, which
 * the caller must check before using the rest. NameSaveFolder is called later, once the project's
 * name is known, and must give the same name for the same game each time, or its saves would not
 * be found again.
 */
#include "app/options.h"

#include "platform/host/environment.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

const char* const usage = R"(usage: kestrova [DISC] [OPTION...]

Plays DISC, a folder with kestrova.nac and kestrova.idx. Without one, plays the sample game.

  --save-dir DIR                 where saves are kept (a folder for each game in $XDG_DATA_HOME/kestrova)
  --language en|fr|es|de|it|nl   the console's language (the host's; headless: en)
  --tv ntsc|pal|pal60|mpal       the TV standard (ntsc)
  --widescreen                   a 16:9 picture
  --progressive                  progressive video
  --log                          write the log to stderr
  --headless                     no window and no sound device; runs as fast as it can, exactly repeatably
  --events FILE                  press buttons, take screenshots and so on, at the times that FILE gives
)";

namespace {

using console::TvStandard;

/// In bytes: far more than a person's events, and little to hold in memory.
constexpr std::size_t max_events_size = 16 << 20;

template <typename T>
struct Choice {
    std::string_view name;
    T value;
};

// The names serve both for --language and for what the host reports as its language.
constexpr Choice<SCLanguage> languages[] = {{"en", SC_LANG_ENGLISH}, {"fr", SC_LANG_FRENCH},  {"es", SC_LANG_SPANISH},
                                            {"de", SC_LANG_GERMAN},  {"it", SC_LANG_ITALIAN}, {"nl", SC_LANG_DUTCH}};

constexpr Choice<TvStandard> tv_standards[] = {
    {"ntsc", TvStandard::Ntsc}, {"pal", TvStandard::Pal}, {"pal60", TvStandard::Pal60}, {"mpal", TvStandard::Mpal}};

template <typename T, std::size_t count>
std::optional<T> Find(const Choice<T> (&choices)[count], std::string_view name)
{
    for (const Choice<T>& choice : choices)
        if (choice.name == name)
            return choice.value;
    return std::nullopt;
}

// Good for a single Parse, which moves the result out. Values go straight into the result, as
// `config` refers to a part of `options`.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& command_line) : arguments(command_line) {}

    Options Parse()
    {
        config.arguments = arguments;
        config.headless = false;
        // Stepping first skips the program's name at index 0. TakeValue moves the same index, so
        // an option's value is not read again as an argument.
        while (++position < arguments.size())
            ReadArgument(arguments[position]);

        // What depends on several options waits until all are read, as --headless may come after
        // the others.
        config.clock = config.headless ? console::ClockKind::Virtual : console::ClockKind::Host;
        config.show_reports = options.log;
        ResolveDisc();
        ResolveSaveFolder();
        ResolveLanguage();
        return std::move(options);
    }

private:
    /// The first complaint is the one that counts.
    void Fail(const std::string& complaint)
    {
        if (options.error.empty())
            options.error = complaint;
    }

    // A second disc is noticed because std::exchange returns the former one, which is empty only
    // the first time.
    void ReadArgument(const std::string& argument)
    {
        if (argument == "--save-dir")
            config.flash_root = TakeValue(argument);
        else if (argument == "--language")
            language = TakeChoice(argument, languages);
        else if (argument == "--tv")
            config.settings.tv = TakeChoice(argument, tv_standards);
        else if (argument == "--widescreen")
            config.settings.widescreen = true;
        else if (argument == "--progressive")
            config.settings.progressive = true;
        else if (argument == "--log")
            options.log = true;
        else if (argument == "--headless")
            config.headless = true;
        else if (argument == "--events")
            ReadEvents(TakeValue(argument));
        else if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument.starts_with('-'))
            Fail("unknown option " + argument);
        else if (std::exchange(disc, argument))
            Fail("more than one disc: " + argument);
    }

    /// An option where its value should be means that the value was forgotten, rather than a file named so.
    std::string TakeValue(const std::string& option)
    {
        // A single dash is allowed in a value, so "-saves" passes as a folder while "--log" does
        // not.
        if (++position < arguments.size() && !arguments[position].empty() && !arguments[position].starts_with("--"))
            return arguments[position];
        Fail(option + " needs a value");
        return {};
    }

    template <typename T, std::size_t count>
    T TakeChoice(const std::string& option, const Choice<T> (&choices)[count])
    {
        // With no value the name is empty and matches no choice. The complaint below is then
        // ignored, as TakeValue has already made one.
        const std::string name = TakeValue(option);
        if (const std::optional<T> value = Find(choices, name))
            return *value;

        // Reads for example "--tv takes ntsc, pal, pal60, mpal, not 'secam'".
        std::string complaint = option + " takes ";
        for (const Choice<T>& choice : choices)
            complaint.append(choice.name).append(", ");
        Fail(complaint + "not '" + name + "'");
        return {};
    }

    void ReadEvents(const std::string& path)
    {
        const std::optional<std::string> text = console::ReadHostText(path, max_events_size);
        if (!text)
            return Fail("--events: cannot read " + path + ": " + std::strerror(errno));
        if (text->size() > max_events_size)
            return Fail("--events: " + path + " is longer than " + std::to_string(max_events_size >> 20) + " MiB");
        console::ParsedEvents parsed = console::ParseEvents(*text);
        if (parsed.error_line != 0)
            Fail(path + ":" + std::to_string(parsed.error_line) + ": " + parsed.error);
        // Replaces the events of an earlier --events rather than adding to them.
        options.events = std::move(parsed.events);
    }

    void ResolveDisc()
    {
        config.disc_root = disc.value_or(console::GetProgramFolder() + "/sample/disc");
        if (!console::IsHostFolder(config.disc_root))
            Fail("the disc '" + config.disc_root + "' is no folder");
    }

    void ResolveSaveFolder()
    {
        // Empty means that --save-dir was not given, as TakeValue returns nothing empty without a
        // complaint. A folder that was given is used as it is; the default one is shared by all
        // games, so Application adds a folder for each.
        if (!config.flash_root.empty()) {
            if (const std::optional<std::string> fault = console::FindFolderFault(config.flash_root))
                Fail("--save-dir: " + *fault);
            return;
        }
        options.save_folder_per_disc = true;
        if (const std::optional<std::string> data = console::GetUserDataFolder())
            config.flash_root = *data + "/kestrova";
        else
            Fail("--save-dir is needed, since there is no home folder");
    }

    void ResolveLanguage()
    {
        // A headless run does not ask the host, so that it goes the same way on every machine. A
        // host language that is not in the table becomes English.
        if (!language && !config.headless)
            language = Find(languages, console::GetHostLanguage());
        config.settings.language = language.value_or(SC_LANG_ENGLISH);
    }

    // A reference, so the caller's list must outlive the parser.
    const std::vector<std::string>& arguments;
    std::size_t position = 0;
    Options options;
    console::Config& config = options.config;
    std::optional<std::string> disc;
    std::optional<SCLanguage> language;
};

/// The longest folder name that a disc's saves get: far below the host's limit, and what a person can read.
constexpr std::size_t max_save_folder = 64;
/// How much of a disc folder's name is kept in the name of its saves' folder.
constexpr std::size_t unnamed_disc_kept = 24;
// Escape writes this mark and '+' as %XX, so in a folder's name they appear only where they are
// put on purpose. A shortened name or an unnamed disc thus cannot take the folder of a game whose
// name fits.
constexpr char cut_mark = '~';
constexpr std::size_t hash_digits = 16;
constexpr char unnamed_disc_mark = '+';

bool IsKeptInFolderName(char c, bool first)
{
    // Compared by range, so the host's locale has no say. A dot or space may not come first, which
    // turns ".." into "%2E." and keeps a name from meaning the parent folder.
    const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return letter_or_digit || c == '-' || c == '_' || (!first && (c == '.' || c == ' '));
}

/// With `escape_first`, the first byte is written %XX whatever it is.
std::string Escape(std::string_view name, bool escape_first = false)
{
    constexpr char digits[] = "0123456789ABCDEF";
    constexpr int nibble = 4;
    constexpr unsigned low_nibble = 0xF;
    std::string escaped;
    for (const char c : name) {
        // '%' is not kept either but becomes %25, so two different names never escape to the same
        // text. "A/B" becomes "A%2FB".
        if (IsKeptInFolderName(c, escaped.empty()) && !(escape_first && escaped.empty())) {
            escaped += c;
            continue;
        }
        // A char may be negative, which would make a wrong index into the digits.
        const auto byte = static_cast<unsigned char>(c);
        escaped.append({'%', digits[byte >> nibble], digits[byte & low_nibble]});
    }
    return escaped;
}

/// FNV-1a, which is the same on every host and in every build.
std::uint64_t Hash(std::string_view text)
{
    // The product is meant to wrap at 64 bits. Other constants would give other folder names, and
    // existing saves would be left behind.
    constexpr std::uint64_t offset_basis = 14695981039346656037ULL;
    constexpr std::uint64_t prime = 1099511628211ULL;
    std::uint64_t hash = offset_basis;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * prime;
    return hash;
}

/// The start of an escaped name, no longer than `length`, without a part of a %XX.
std::string CutEscaped(std::string escaped, std::size_t length)
{
    constexpr std::size_t escape_size = 3;
    if (escaped.size() <= length)
        return escaped;
    // Every '%' starts an escape of three characters, so only the last one before the cut can be
    // split. For a length of 24, one at 22 would need 25 characters, so the name ends at 22; one
    // at 21 just fits. The length must be at least 1.
    const std::size_t percent = escaped.rfind('%', length - 1);
    escaped.resize(percent != std::string::npos && percent + escape_size > length ? percent : length);
    return escaped;
}

std::string WithHash(const std::string& start, std::string_view whole)
{
    char hash[hash_digits + 1];
    // Padded with zeros to 16 digits, so the length is fixed. The hash is taken of the whole name,
    // so names with the same start still differ.
    std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(Hash(whole)));
    return start + cut_mark + hash;
}

} // namespace

std::string NameSaveFolder(std::string_view project_name, const std::string& disc_root)
{
    if (!project_name.empty()) {
        // The flash's folders when all games shared one flash, beside the games' folders now, are no game's: their
        // first letter is escaped, which no other name's is.
        const bool old_shared_folder = project_name == "home" || project_name == "tmp";
        // So "home" becomes "%68ome".
        std::string escaped = Escape(project_name, old_shared_folder);
        if (escaped.size() <= max_save_folder)
            return escaped;
        // Leaves 47 characters of the name, which with the mark and 16 digits make 64 at most.
        return WithHash(CutEscaped(escaped, max_save_folder - 1 - hash_digits), project_name);
    }
    // A game without a name is known by where its disc is, so moving the folder gives it new
    // saves. Slashes at the end are dropped so that both spellings of a path give one hash, but
    // the root keeps its own.
    std::string disc = console::ResolveHostPath(disc_root);
    while (disc.size() > 1 && disc.ends_with('/'))
        disc.pop_back();
    const std::string folder_name = disc.substr(disc.rfind('/') + 1);
    // At most 42 characters: the '+', 24 of the folder's name, the '~' and 16 digits. For the root
    // the name part is empty.
    return WithHash(unnamed_disc_mark + CutEscaped(Escape(folder_name), unnamed_disc_kept), disc);
}

Options ParseOptions(const std::vector<std::string>& arguments)
{
    return Parser(arguments).Parse();
}
