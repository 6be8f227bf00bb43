// What no line of a script may do to the machine that runs it: write or read out of bounds, use what it freed, or end
// the program on a signal. Each case ends in an error that `try` catches, the same in every build.

#include "support/script/script_test.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

namespace {

/// What a piece of script did: the runner's text, and how the process that ran it ended (its exit status, or minus the
/// signal that ended it).
struct Outcome {
    std::string result;
    int status = 0;

    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
    {
        return out << '"' << outcome.result << "\", status " << outcome.status;
    }
};

int DescribeEnd(int raw)
{
    return WIFSIGNALED(raw) ? -WTERMSIG(raw) : WEXITSTATUS(raw);
}

class ScriptMachine : public ScriptTest {
protected:
    /// Runs `statements` in a child process of this test, so that a signal or a sanitizer's report ends only the
    /// child and shows in the outcome.
    Outcome RunAlone(const std::string& statements)
    {
        std::fflush(nullptr);
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return {"no pipe", -1};
        const pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            const std::string result = runner.Run(statements);
            const bool written = write(pipe_ends[1], result.data(), result.size()) == ssize_t(result.size());
            std::_Exit(written ? 0 : 100);
        }
        close(pipe_ends[1]);
        Outcome outcome;
        char chunk[4096];
        for (ssize_t length; (length = read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
            outcome.result.append(chunk, size_t(length));
        close(pipe_ends[0]);
        int raw = 0;
        outcome.status = child > 0 && waitpid(child, &raw, 0) == child ? DescribeEnd(raw) : -1;
        return outcome;
    }

    /// `line` inside a function, within a `try` whose `catch` gives "caught".
    Outcome CatchAlone(const std::string& line)
    {
        return RunAlone("local f = function() { try { " + line +
                        "\n } catch (e) { return \"caught\" } return "
                        "\"went on\" }\nreturn f()");
    }

    /// Compiles `source` with compilestring and runs it: what it returns, or the text of the error it throws.
    Outcome CompileAlone(const std::string& source)
    {
        std::string verbatim;
        for (const char c : source)
            verbatim += c == '"' ? std::string("\"\"") : std::string(1, c);
        return RunAlone("try { return compilestring(@\"" + verbatim + "\")() } catch (e) { return e }");
    }
};

std::string Repeat(std::string_view text, size_t count)
{
    std::string repeated;
    repeated.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

TEST_F(ScriptMachine, NoLineOfTheTableBreaksTheMachine)
{
    const std::string opened = Repeat("(", 131072), closed = Repeat(")", 131072);
    const std::string blocks = Repeat("{", 131072) + Repeat("}", 131072);
    const std::string lines[] = {
        "local a = array(1 << 60)",
        "local a = [1]; a.resize(1 << 60)",
        "try { regexp(\"\") } catch (e) {} local r = regexp(\"a\"); r.match(\"a\"); throw \"matched\"",
        "print(format(\"%--------------------d\", 1)); throw \"formatted\"",
        "local b = blob(100); b.seek(50); b.writeblob(b); throw \"wrote\"",
        "compilestring(\"return " + opened + "1" + closed + "\")",
        "compilestring(\"" + blocks + "\")",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(CatchAlone(line), (Outcome{"caught", 0})) << line.substr(0, 80);
}

/// Statements that declare `count` locals v0, v1, ... holding 0, 1, ...
std::string Locals(size_t count)
{
    std::string statements;
    for (size_t i = 0; i < count; ++i)
        statements += "local v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    return statements;
}

/// An array of `count` distinct strings, each a literal of its own.
std::string Literals(size_t count)
{
    std::string array = "[";
    for (size_t i = 0; i < count; ++i)
        array += "\"s" + std::to_string(i) + "\",";
    return array + "]";
}

TEST_F(ScriptMachine, Compiler)
{
    constexpr size_t deep = 100000;
    constexpr size_t shallow = 100;
    const Outcome too_deep{"nesting too deep", 0};
    // Where each level takes a register of its own, the registers run out first.
    const Outcome too_many_locals{"internal compiler error: too many locals", 0};
    const struct {
        std::string source;
        Outcome expected;
    } cases[] = {
        {"return " + Repeat("(", deep) + "1" + Repeat(")", deep), too_deep},
        {Repeat("{", deep) + Repeat("}", deep), too_deep},
        {"return " + Repeat("- ", deep) + "1", too_deep},
        {"return " + Repeat("!", deep) + "1", too_deep},
        {"return " + Repeat("~ typeof ", deep) + "1", too_deep},
        {"return " + Repeat("1 ? ", deep) + "1" + Repeat(" : 0", deep), too_many_locals},
        {"return " + Repeat("[", deep) + Repeat("]", deep), too_deep},
        {"return " + Repeat("{a = ", deep) + "1" + Repeat("}", deep), too_many_locals},
        {Repeat("function f() {", deep) + Repeat("}", deep), too_deep},
        {"return " + Repeat("class { a = ", deep) + "1" + Repeat(" }", deep), too_many_locals},
        {"return " + Repeat("@() ", deep) + "1", too_deep},
        {Repeat("if (1) ", deep) + "return 1", too_deep},
        {"return " + Repeat("0 || ", deep) + "1", too_many_locals},
        {"return " + Repeat("1 && ", deep) + "1", too_many_locals},
        {"local a; return " + Repeat("a = ", deep) + "1", too_deep},
        {"local a = 0; return " + Repeat("++", deep) + "a", too_deep},
        {"local a = (" + Repeat("1, ", deep) + "7); return a", {"7", 0}},
        {"return " + Repeat("1 + ", deep) + "1", {std::to_string(deep + 1), 0}},
        {"return " + Repeat("(", shallow) + "1" + Repeat(")", shallow), {"1", 0}},
        {"return " + Repeat("[", shallow) + Repeat("]", shallow) + ".len()", {"1", 0}},
        {"return " + Repeat("- ", shallow) + "1", {"1", 0}},
        {"1 = 2", {"can't assign expression", 0}},
        {"local f = @() 1; f() = 1", {"can't assign expression", 0}},
        {"local f = @() 1; f() <- 1", {"can't assign expression", 0}},
        {"base = 1", {"'base' cannot be modified", 0}},
        {"local a = {b = @() 1}; a.b() += 1", {"can't assign expression", 0}},
        {"local f = @() 1; ++f()", {"can't '++' or '--' an expression", 0}},
        {"local f = @() 1; f()++", {"can't '++' or '--' an expression", 0}},
        {"delete base", {"can't delete 'base'", 0}},
        {"delete 1", {"can't delete an expression", 0}},
        {"local a = 1; delete a", {"cannot delete an (outer) local", 0}},
        {"++base", {"'base' cannot be modified", 0}},
        {"--base", {"'base' cannot be modified", 0}},
        {"base++", {"'base' cannot be modified", 0}},
        {"base--", {"'base' cannot be modified", 0}},
        {"base += 1", {"'base' cannot be modified", 0}},
        {"return base", {"null", 0}},
        {Locals(254) + "return v253", {"253", 0}},
        {Locals(300) + "return v299", too_many_locals},
        {"return " + Literals(70000) + "[69999]", {"s69999", 0}},
        {"local f = function(a, b = 2, c = 3) { return a + b + c }; return f(1, 5)", {"9", 0}},
        {"local f = function(a = 1, b) {}", {"expected '='", 0}},
        {"local f = @(...) vargv.len(); return f(" + Repeat("1, ", 300) + "1)", too_many_locals},
    };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(CompileAlone(source), expected) << source.substr(0, 80);
}

} // namespace
