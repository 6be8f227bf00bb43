#pragma once

// The words that a restart leaves in the environment for the program that it runs again.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace console {

/// A word that a restart left in the environment: whole numbers one space apart, each as std::to_string writes it.
/// Only such a word is taken, since no restart writes another; a caller that finds it is not for this run all the same
/// says so with SayIgnored. Needs nothing initialised, so that it may be read during static initialisation.
class RestartWord {
public:
    /// Takes the word `name` out of the environment, so that it is read once. `name` must outlive this.
    explicit RestartWord(const char* name);

    /// Whether the environment held the word.
    bool IsGiven() const { return given; }

    /// The numbers of the word when it is these, one space apart, with nothing before, between or after them, each as
    /// std::to_string writes it: no '+', no leading zero, no "-0". Nothing otherwise, or when it was not given.
    template <typename... Numbers>
    std::optional<std::tuple<Numbers...>> Read() const
    {
        std::tuple<Numbers...> numbers;
        std::string_view rest = text;
        const bool read =
            std::apply([&rest](Numbers&... number) { return (TakeNumber(&rest, &number) && ...); }, numbers);
        return given && read && rest.empty() ? std::optional(numbers) : std::nullopt;
    }

    /// Says on stderr that the word is ignored.
    void SayIgnored() const;

private:
    /// Takes the number at the start of `*rest`, and the space after it unless the number ends the word.
    template <typename Number>
    static bool TakeNumber(std::string_view* rest, Number* number)
    {
        const std::string_view written = rest->substr(0, rest->find(' '));
        const std::from_chars_result read = std::from_chars(written.data(), written.data() + written.size(), *number);
        if (read.ec != std::errc() || std::to_string(*number) != written)
            return false;
        rest->remove_prefix(written.size());
        if (rest->empty())
            return true;
        rest->remove_prefix(1);
        return !rest->empty();
    }

    const char* variable;
    bool given = false;
    std::string text;
};

} // namespace console
