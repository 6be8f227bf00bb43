// What no line of a script may do to the machine that runs it: write or read out of bounds, use what it freed, or end
// the program on a signal. Each case ends in an error that `try` catches, the same in every build.

#include "platform/nand/nand.h"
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

TEST_F(ScriptMachine, StandardLibraries)
{
    NANDInit();
    const std::string deep_pattern = Repeat("(", 100000) + "a" + Repeat(")", 100000);
    const std::string long_pattern = Repeat("a", 1000000);
    const std::string unconstructed_blob = "class B extends blob { constructor() {} } ";
    const std::string unconstructed_regexp = "class R extends regexp { constructor() {} } ";
    const std::string numbered_blob = "local b = blob(100); for (local i = 0; i < 100; i++) b[i] = i; ";
    const struct {
        std::string script;
        Outcome expected;
    } rows[] = {
        // Sizes and positions that a script gives a blob.
        {"return blob(1 << 60)", {"error: blob: a size of 1152921504606846976 bytes cannot be allocated", 0}},
        {"return blob(4).resize(-1)", {"error: blob: a size of -1 bytes cannot be allocated", 0}},
        {"return blob(4).resize(1 << 60)", {"error: blob: a size of 1152921504606846976 bytes cannot be allocated", 0}},
        {"return blob(4).readblob(-1)", {"error: readblob: a size of -1 bytes cannot be read", 0}},
        {"local b = blob(4); return [b.seek(0x7fffffffffffffff, 'e'), b.seek(2), b.seek(0x7fffffffffffffff, 'c')]",
         {"[-1, 0, -1]", 0}},
        {numbered_blob + "b.seek(50); b.writeblob(b); local same = b.len() == 150;"
                         "for (local i = 0; i < 100; i++) same = same && b[50 + i] == i; return same",
         {"true", 0}},
        {"return [swap2(-256), swap2(0x1234), swap2(0x80), swap4(0x12345678)]", {"[255, 13330, 32768, 2018915346]", 0}},
        {numbered_blob + "b.seek(0); local r = b.readblob(1000); return [r.len(), r[99], b.eos()]",
         {"[100, 99, 1]", 0}},
        // A blob whose constructor never ran, and natives given an object of another kind.
        {unconstructed_blob + "return blob(2).writeblob(B())", {"error: invalid parameter", 0}},
        {unconstructed_blob + "return clone B()", {"error: the blob is invalid", 0}},
        {unconstructed_blob + "return B().len()", {"error: the stream is invalid", 0}},
        {"local r = regexp(\"a\"); blob.constructor.call(r, 4); return r.match(\"a\")", {"error: invalid type tag", 0}},
        {"local b = blob(4); regexp.constructor.call(b, \"a\"); return b.len()", {"error: invalid type tag", 0}},
        {"return regexp.match.call(blob(64), \"a\")", {"error: invalid type tag", 0}},
        {"local b = blob(4); file.constructor.call(b, \"probe\", \"w\"); return b.len()",
         {"error: invalid type tag", 0}},
        {"local r = regexp(\"a\"); try { r.constructor(\"(\") } catch (e) {} return r.match(\"a\")", {"true", 0}},
        {unconstructed_regexp + "return R().match(\"a\")", {"error: the regexp is invalid", 0}},
        {unconstructed_regexp + "return R().subexpcount()", {"error: the regexp is invalid", 0}},
        // Patterns and the positions that their natives are given.
        {"return regexp(\"\")", {"error: letter expected", 0}},
        {"return [regexp(\"[\\\\b]\").match(\"b\"), regexp(\"a\\\\b\").match(\"a\")]", {"[true, true]", 0}},
        {"return regexp(\"" + deep_pattern + "\")", {"error: pattern nests too deep", 0}},
        {"return regexp(\"" + Repeat("(", 999) + "a" + Repeat(")", 999) + "\").match(\"a\")", {"true", 0}},
        {"return regexp(\"" + long_pattern + "\").match(\"" + long_pattern + "\")", {"true", 0}},
        {"local r = regexp(\"" + Repeat("a|", 2000) + "(b)|c\"); return [r.match(\"c\"), r.capture(\"xb\")[1].begin]",
         {"[true, 1]", 0}},
        {"return regexp(\"" + Repeat("a+", 100000) + "\").match(\"" + Repeat("a", 100000) + "\")",
         {"error: pattern nests too deep for this text", 0}},
        {"return regexp(\"a\").search(\"abc\", 10)", {"error: start position out of range", 0}},
        {"return regexp(\"a\").capture(\"abc\", -1)", {"error: start position out of range", 0}},
        {"local r = regexp(\"c\").search(\"abc\", 3); return r", {"null", 0}},
        // Texts longer than a fixed buffer.
        {"return format(\"%--------------------d|%-20s|%c\", 1, \"x\", 65)", {"1|x                   |A", 0}},
        {"return format(\"%*d\", 1)", {"error: invalid format", 0}},
        {"return [escape(\"\\x01\"), escape(\"\\xe9\\x01a\")]", {"[\\x01, \\xe9\\x01a]", 0}},
    };
    for (const auto& [script, expected] : rows)
        EXPECT_EQ(RunAlone(script), expected) << script.substr(0, 100);
}

// Patterns, formats and blob operations drawn at random from the characters and values that break them most: none
// may end the child on a signal or a sanitizer's report.
TEST_F(ScriptMachine, StandardLibrariesOnRandomArguments)
{
    const std::string script = R"(
local seed = SEED;
function Draw(n) { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return (seed >> 8) % n }
function Text(characters, length) {
  local text = "";
  for (local i = Draw(length); i > 0; i--) text += characters[Draw(characters.len())].tochar();
  return text
}
local values = [0, 1, -1, 3, 7, 100, -100, 0x7fffffffffffffff, -0x7fffffffffffffff - 1, 1 << 40, 'b', 'c', 'e', 'i',
  's', 'f', 'd', 'l', 'w'];
for (local round = 0; round < 20000; round++) {
  local pattern = Text("()[]^$.*+?{},|\\-abm0123 :", 30), text = Text("ab ()0123\n", 12);
  try {
    local r = regexp(pattern);
    r.match(text); r.search(text, Draw(text.len() + 1)); r.capture(text, Draw(text.len() + 1));
  } catch (e) {}
  local form = Text("%-+ #0123456789.sdicfgxXoueEGp*%al", 8);
  try { format(form, 1, 2.5, "xy", 3) } catch (e) {}
  try { format(form, "s", 1e30, -7, "zz") } catch (e) {}
  escape(text + "\xff\x80"); strip(text); split(text, " 0");
  local b = blob(Draw(9)), o = blob(Draw(5));
  for (local k = 0; k < 6; k++) {
    local a = values[Draw(values.len())], c = values[Draw(values.len())];
    try { switch (Draw(10)) {
      case 0: b.resize(a & 0xff); break; case 1: b.seek(a, c); break; case 2: b.readblob(a); break;
      case 3: b.writeblob(Draw(2) ? b : o); break; case 4: b.writen(a, c); break; case 5: b.readn(c); break;
      case 6: b.swap2(); b.swap4(); break; case 7: b[a] = c; break; case 8: o = clone b; break;
      case 9: o.writeblob(b); break;
    } } catch (e) {}
  }
}
return "done")";
    for (const char* seed : {"1", "2", "3"}) {
        std::string seeded = script;
        seeded.replace(seeded.find("SEED"), 4, seed);
        EXPECT_EQ(RunAlone(seeded), (Outcome{"done", 0})) << "seed " << seed;
    }
}

} // namespace
