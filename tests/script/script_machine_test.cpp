// What no line of a script may do to the machine that runs it: write or read out of bounds, use what it freed, or end
// the program on a signal. Each case ends in an error that `try` catches, the same in every build.

#include "platform/nand/nand.h"
#include "support/script/script_test.h"

#include <sqstdio.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>

#ifdef KESTROVA_SANITIZE
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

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

/// `text` as a verbatim string of script.
std::string Verbatim(const std::string& text)
{
    std::string verbatim = "@\"";
    for (const char c : text)
        verbatim += c == '"' ? std::string("\"\"") : std::string(1, c);
    return verbatim + '"';
}

/// A script, or the bytes of a file, and what running it must give.
struct ScriptRow {
    std::string script;
    Outcome expected;
};

class ScriptMachine : public ScriptTest {
protected:
    /// Runs `statements` in a child process of this test, so that a signal or a sanitizer's report ends only the
    /// child and shows in the outcome.
    Outcome RunAlone(const std::string& statements)
    {
        return RunAlone([&] { return runner.Run(statements); });
    }

    /// Runs `task` in a child process of this test; its text is the outcome's.
    Outcome RunAlone(const std::function<std::string()>& task)
    {
        std::fflush(nullptr);
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return {"no pipe", -1};
        const pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            const std::string result = task();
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
        return RunAlone("try { return compilestring(" + Verbatim(source) + ")() } catch (e) { return e }");
    }

    /// The compiled file of `source`, named "s", as writeclosuretofile writes it to the flash.
    std::string CompiledFile(const std::string& source)
    {
        NANDInit();
        runner.Run("writeclosuretofile(\"compiled\", compilestring(" + Verbatim(source) + ", \"s\"))");
        return ReadFlashFile("home/compiled");
    }

    /// Puts `file` on the flash and loads it with loadfile, then calls what it holds: what that returns, or the text of
    /// the error that either throws.
    Outcome LoadAlone(const std::string& file)
    {
        WriteFlashFile("home/compiled", file);
        return RunAlone("try { return loadfile(\"compiled\")() } catch (e) { return e }");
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
    const ScriptRow rows[] = {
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
    const ScriptRow cases[] = {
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
        {"return @\"" + Repeat("a\"\"", 1 << 20) + "\".len()", {std::to_string(2 << 20), 0}},
        {"return \"" + Repeat("\\x41", deep) + "\".len()", {std::to_string(deep), 0}},
        {"/*" + Repeat("*", 1 << 20) + "*/ return 1", {"1", 0}},
        {"local " + Repeat("a", 1 << 16) + " = 3; return " + Repeat("a", 1 << 16), {"3", 0}},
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
        {Locals(130) + "local f = @() 5; local r = f(); return [r, v0, v129]", {"[5, 0, 129]", 0}},
        {Locals(200) + "local f = @() 5; return [f(), f()]", {"[5, 5]", 0}},
        {Locals(300) + "return v299", too_many_locals},
        {"return " + Literals(70000) + "[69999]", {"s69999", 0}},
        {"local f = function(a, b = 2, c = 3) { return a + b + c }; return f(1, 5)", {"9", 0}},
        {"local f = function(a = 1, b) {}", {"expected '='", 0}},
        {"local f = @(...) vargv.len(); return f(" + Repeat("1, ", 300) + "1)", too_many_locals},
    };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(CompileAlone(source), expected) << source.substr(0, 80);
}

/// Where the parts of a compiled file are: each part starts after a tag "TRAP", and a function's counts follow its
/// second tag, its instructions its ninth.
size_t Part(const std::string& file, size_t index)
{
    size_t at = 0;
    for (size_t i = 0; i <= index; ++i)
        at = file.find("TRAP", at) + 4;
    return at;
}

constexpr size_t head_size = 2 + 4 * 4;                  // the stream's mark, a tag and the sizes of three types
constexpr size_t source_name_length = head_size + 4 + 4; // after the first tag and the name's type
constexpr size_t tail_size = 8 + 1 + 8 + 4;              // the stack size, two flags and the closing tag
constexpr size_t instruction_size = 8;                   // a 32-bit operand, the opcode and three operands of a byte
enum Count { literals, parameters, outer_values, local_infos, line_infos, default_params, instructions, functions };

void Put(std::string& file, size_t at, int64_t value, size_t size = 8)
{
    for (size_t i = 0; i < size; ++i)
        file[at + i] = char(uint64_t(value) >> (8 * i));
}

void PutCount(std::string& file, Count count, int64_t value)
{
    Put(file, Part(file, 1) + 8 * count, value);
}

/// Puts an instruction in place of the main function's `index`-th.
void PutInstruction(std::string& file, size_t index, uint8_t op, uint8_t arg0, int32_t arg1, uint8_t arg2 = 0,
                    uint8_t arg3 = 0)
{
    const size_t at = Part(file, 8) + index * instruction_size;
    Put(file, at, arg1, 4);
    Put(file, at + 4, op | arg0 << 8 | arg2 << 16 | arg3 << 24, 4);
}

/// The main function of `file` holding its one function within itself `depth` times over.
std::string Nest(const std::string& file, size_t depth)
{
    const size_t inner = Part(file, 10) - 4, trailer = file.size() - tail_size;
    const std::string head = file.substr(head_size, inner - head_size),
                      inner_function = file.substr(inner, trailer - inner);
    const std::string trail = file.substr(trailer, 17);
    return file.substr(0, head_size) + Repeat(head, depth) + inner_function + Repeat(trail, depth) +
           file.substr(file.size() - 4);
}

TEST_F(ScriptMachine, CompiledFiles)
{
    constexpr uint8_t jump = 0x1C, pop_trap = 0x38, push_trap = 0x37, append_to_array = 0x22, after_foreach = 0x34;
    constexpr uint8_t load_integer = 0x02, load_literal = 0x01, unknown_opcode = 0x3D, line = 0x00, new_table = 0x21;
    const Outcome refused{"invalid or corrupted closure stream", 0};
    constexpr size_t nesting_limit = 400;
    const struct {
        const char* source;
        std::function<void(std::string&)> change;
        Outcome expected;
    } cases[] = {
        {"return 7", [](std::string&) {}, {"7", 0}},
        {"local s = 0; foreach (i, v in [1, 2, 3, 4]) { if (v == 2) continue; try { if (v == 4) break; s += v } "
         "catch (e) {} } return s",
         [](std::string&) {},
         {"4", 0}},
        {"function g() { try { yield 1; yield 2 } catch (e) {} } local x = g(); return [resume x, resume x]",
         [](std::string&) {},
         {"[1, 2]", 0}},
        {"local n = 5; class A { </ a = 1 /> static k = 2; function f(x = 3) { return x + n } } "
         "class B extends A { function f() { return base.f() * 2 } } return [B().f(), A.k]",
         [](std::string&) {},
         {"[16, 2]", 0}},
        {"local r = []; foreach (x in [1, 2, 3]) switch (x) { case 1: r.append(\"a\"); break; case 2: r.append(\"b\"); "
         "default: r.append(\"c\") } return r",
         [](std::string&) {},
         {"[a, b, c, c]", 0}},
        {"local t = {a = 1}; t.a += 2; t.a++; ++t.a; local b = t.a; delete t.a; return [b, \"a\" in t, 3 <=> 4, 5 & 3]",
         [](std::string&) {},
         {"[5, false, -1, 1]", 0}},
        {"return @() 7", [](std::string& file) { file = Nest(file, 10); }, {"(function : 0x", 0}},
        {"return @() 7", [](std::string& file) { file = Nest(file, nesting_limit); }, {"(function : 0x", 0}},
        {"return @() 7", [](std::string& file) { file = Nest(file, nesting_limit + 1); }, refused},
        {"return @() 7", [](std::string& file) { file = Nest(file, 100000); }, refused},
        {"return 7", [](std::string& file) { Put(file, source_name_length, -1); }, refused},
        {"return 7", [](std::string& file) { Put(file, source_name_length, int64_t(1) << 40); }, refused},
        {"return 7",
         [](std::string& file) { Put(file, source_name_length, 1000); },
         {"io error, read function failure, the origin stream could be corrupted/trucated", 0}},
        {"return 7",
         [](std::string& file) { file.resize(file.size() / 2); },
         {"io error, read function failure, the origin stream could be corrupted/trucated", 0}},
        {"return \"seven\"", [](std::string& file) { Put(file, Part(file, 2) + 4, int64_t(1) << 62); }, refused},
        {"return \"seven\"", [](std::string& file) { Put(file, Part(file, 2) + 4, -2); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, literals, -1); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, literals, int64_t(1) << 40); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, parameters, 0); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, parameters, int64_t(1) << 60); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, outer_values, -5); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, local_infos, int64_t(1) << 59); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, line_infos, 0); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, line_infos, int64_t(1) << 58); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, default_params, int64_t(1) << 61); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, instructions, int64_t(1) << 60); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, instructions, 0); }, refused},
        {"return 7", [](std::string& file) { PutCount(file, functions, int64_t(1) << 57); }, refused},
        {"return 7", [](std::string& file) { PutInstruction(file, 0, load_integer, 200, 7); }, refused},
        {"return \"seven\"", [](std::string& file) { PutInstruction(file, 0, load_literal, 2, 5); }, refused},
        {"return \"seven\"", [](std::string& file) { PutInstruction(file, 0, load_literal, 2, -1); }, refused},
        {"return 7", [](std::string& file) { PutInstruction(file, 0, jump, 0, 1000); }, refused},
        {"return 7", [](std::string& file) { PutInstruction(file, 0, jump, 0, -1000); }, refused},
        {"return 7", [](std::string& file) { PutInstruction(file, 0, unknown_opcode, 0, 0); }, refused},
        {"return 7", [](std::string& file) { PutInstruction(file, 0, pop_trap, 1, 0); }, refused},
        {"return 7", [](std::string& file) { PutInstruction(file, 0, push_trap, 2, 0); }, refused},
        {"return 7", [](std::string& file) { PutInstruction(file, 0, after_foreach, 0, 1); }, refused},
        {"return 7",
         [](std::string& file) {
             PutInstruction(file, 1, line, 0, 1);
             PutInstruction(file, 2, line, 0, 1);
         },
         refused},
        {"return 7", [](std::string& file) { Put(file, file.size() - tail_size, 1); }, refused},
        {"return 7", [](std::string& file) { Put(file, file.size() - tail_size + 8, 2, 1); }, refused},
        {"local a = [1]; return 7",
         [](std::string& file) { PutInstruction(file, 0, append_to_array, 0, 1, 2); },
         {"cannot append to a table", 0}},
        {"foreach (k, v in \"ab\") {} return 7",
         [](std::string& file) { PutInstruction(file, 1, new_table, 5, 0); },
         {"foreach: invalid iterator", 0}},
        {"foreach (k, v in \"ab\") {} return 7",
         [](std::string& file) { PutInstruction(file, 1, load_integer, 5, -5); },
         {"foreach: invalid iterator", 0}},
    };
    // Text of units of two bytes whose first one no byte holds.
    EXPECT_EQ(LoadAlone(std::string("\xFF\xFE\x00\x01", 4)), (Outcome{"Invalid character", 0}));
    for (const auto& row : cases) {
        std::string file = CompiledFile(row.source);
        row.change(file);
        Outcome outcome = LoadAlone(file);
        outcome.result = outcome.result.substr(0, row.expected.result.size());
        EXPECT_EQ(outcome, row.expected) << row.source << ", row " << &row - cases;
    }
}

/// The library's own loadfile, which the runtime replaces but still builds, on text of units of two bytes.
TEST_F(ScriptMachine, LibraryLoadFile)
{
    const ScriptRow cases[] = {
        {std::string("\xFF\xFEr\0e\0t\0u\0r\0n\0 \0"
                     "7\0",
                     18),
         {"7", 0}},
        {std::string("\xFE\xFF\0r\0e\0t\0u\0r\0n\0 \0"
                     "7",
                     18),
         {"7", 0}},
        {std::string("\xFF\xFEr\0e\0t\0u\0r\0n\0 \0"
                     "7\0 ",
                     19),
         {"7", 0}},
        {"\xFF\xFE" + Repeat(std::string(" \0", 2), 5000) +
             std::string("r\0e\0t\0u\0r\0n\0 \0"
                         "7\0",
                         16),
         {"7", 0}},
    };
    const std::string path = ScratchPath("library.nut");
    for (const auto& [bytes, expected] : cases) {
        WriteHostFile(path, bytes);
        EXPECT_EQ(RunAlone([&] {
                      SQVM* vm = master.GetVM();
                      sq_pushroottable(vm);
                      sq_pushstring(vm, "loaded", -1);
                      if (SQ_FAILED(sqstd_loadfile(vm, path.c_str(), SQFalse)))
                          return runner.Run("throw \"not loaded\"");
                      sq_newslot(vm, -3, SQFalse);
                      sq_pop(vm, 1);
                      return runner.Run("return loaded()");
                  }),
                  expected)
            << bytes.size();
    }
}
/// A script whose table `t` heads a chain of `count` tables, each one the delegate of the one before it, all held in
/// array `a`; each table holds itself, so that only the collector frees it.
std::string DelegateChain(int count)
{
    return "local n = " + std::to_string(count) +
           ", a = array(n); for (local i = 0; i < n; i++) { a[i] = {}; a[i].me <- a[i] }\n"
           "for (local i = 0; i + 1 < n; i++) a[i].setdelegate(a[i + 1]); local t = a[0]\n";
}

// A function that grows the machine's stack by thousands of slots before it returns, so that anything that kept a
// pointer into the stack across a call to it reads freed memory.
constexpr const char* GrowTheStack = "function Deep(n) { return n > 0 ? 1 + Deep(n - 1) : 0 }\n";

TEST_F(ScriptMachine, BaseLibrary)
{
    const std::string arguments = Repeat("0, ", 200) + "0";
    const ScriptRow rows[] = {
        {"return array(1 << 60)", {"error: array: a size of 1152921504606846976 elements cannot be allocated", 0}},
        {"return array(-1, 0)", {"error: array: a size of -1 elements cannot be allocated", 0}},
        {"return array(-1.0e300)", {"error: array: a size of -9223372036854775808 elements cannot be allocated", 0}},
        {"return [1].resize(1 << 60)",
         {"error: resize: a size of 1152921504606846976 elements cannot be allocated", 0}},
        {"return [1].resize(-2)", {"error: resize: a size of -2 elements cannot be allocated", 0}},
        {"local a = [3, 1, 2, 5, 4]; return a.sort(function(x, y) { a.clear(); return x <=> y })",
         {"error: the array was resized during the sort", 0}},
        {"local a = [3, 1, 2, 5, 4]; a.sort(@(x, y) y <=> x); local b = [2, 3, 1]; b.sort(); return [a, b]",
         {"[[5, 4, 3, 2, 1], [1, 2, 3]]", 0}},
        {"local a = []; class C { function _cmp(o) { a.resize(0); return 1 } }\n"
         "a = [C(), C(), C()]; return a.sort()",
         {"error: the array was resized during the sort", 0}},
        {std::string(GrowTheStack) + "return [1, 2, 3].reduce(function(x, y) { Deep(10000); return x + y })", {"6", 0}},
        {std::string(GrowTheStack) + "return [1, 2, 3].filter(function(i, x) { Deep(10000); return x > 1 })",
         {"[2, 3]", 0}},
        {"return newthread(function() { return function(...) { return vargv.len() }.acall(array(100, 0)) }).call()",
         {"99", 0}},
        {"class C { function _call(...) { return vargv.len() } }\n"
         "local many = function() { return C()(" +
             arguments +
             ") }\n"
             "return newthread(function() { return many() }).call()",
         {"202", 0}},
        {std::string(GrowTheStack) + "class A { function _inherited(attributes) { Deep(10000) } }\n"
                                     "class B extends A { x = 1 }\nreturn B().x",
         {"1", 0}},
        {"return typeof newthread(print)", {"thread", 0}},
        {"setroottable(null); return function() {}",
         {"error: parameter 1 has an invalid type 'null' ; expected: 'table'", 0}},
        {"return getstackinfos(-1)", {"null", 0}},
        {"return getstackinfos(1 << 40)", {"null", 0}},
        {"function Body() { return ::thread.getstackinfos(1).func }\n"
         "::thread <- newthread(Body); return ::thread.call()",
         {"Body", 0}},
        {"local t = newthread(function() { local x = 5; local f = function() { return x }; suspend(f) })\n"
         "local f = t.call(); try { t.call(" +
             arguments + ") } catch (e) {} return f()",
         {"5", 0}},
        {"return \"10\".tointeger(-5)", {"error: invalid base", 0}},
        {"return \"10\".tointeger(37)", {"error: invalid base", 0}},
        {"return [\"10\".tointeger(0), \"10\".tointeger(2), \"z\".tointeger(36)]", {"[10, 2, 35]", 0}},
        {"local a = []; for (local i = 0; i < 1000000; i++) a = [a]; a = null; return 1", {"1", 0}},
        {"local a = {}; for (local i = 0; i < 1000000; i++) a = {x = a}; a = null; return 2", {"2", 0}},
        {"class C { x = null } local a = null\n"
         "for (local i = 0; i < 1000000; i++) { local c = C(); c.x = a; a = c } a = null; return 3",
         {"3", 0}},
        {"local a = []; for (local i = 0; i < 1000000; i++) a = [a]; collectgarbage(); return a.len()", {"1", 0}},
        {"function Nest(n) { return n > 0 ? newthread(Nest).call(n - 1) : 0 } return Nest(100000)",
         {"error: Native stack overflow", 0}},
        {"function Nest(n) { return n > 0 ? newthread(Nest).call(n - 1) : 0 } return Nest(40)", {"0", 0}},
        {DelegateChain(1001) + "a[n - 1].x <- 5; t.x = 6; return [t.x, t.len(), a[n - 1].x]", {"[6, 1, 6]", 0}},
        {DelegateChain(1002) + "local r = []; foreach (f in [@() t.x, @() t.len(), function() { t.x = 1 }]) "
                               "try { f() } catch (e) r.append(e); return r",
         {"[delegate chain too deep, delegate chain too deep, delegate chain too deep]", 0}},
        {DelegateChain(400000) +
             "try { t.x } catch (e) { a = null; collectgarbage(); local k = 0, up = {}.getdelegate\n"
             "for (local d = t; d != null; d = up.call(d)) k += d.me == d ? 1 : 0\n"
             "return [e, k] }",
         {"[delegate chain too deep, 400000]", 0}},
        {"local c = class {}; c.me <- c; for (local i = 0; i < 1000000; i++) { c = class extends c {}; c.me <- c }\n"
         "local o = c(); c = null; collectgarbage(); local k = 0\n"
         "for (local d = o.getclass(); d != null; d = d.getbase()) k += d.me == d ? 1 : 0; return k",
         {"1000001", 0}},
    };
    for (const auto& [script, expected] : rows)
        EXPECT_EQ(RunAlone(script), expected) << script.substr(0, 160);
}

/// The bytes of the blocks that this process holds on the host's heap.
SQInteger HeldBytes(SQVM* vm)
{
#ifdef KESTROVA_SANITIZE
    const size_t held = __sanitizer_get_current_allocated_bytes();
#else
    const size_t held = mallinfo2().uordblks;
#endif
    sq_pushinteger(vm, static_cast<SQInteger>(held));
    return 1;
}

/// Statements that compile `text` followed by each of 20,000 numbers, and give whether that left the heap bigger by
/// less than 5 bytes a text: true unless each failed compilation leaks.
std::string CompilesWithoutLeaking(const std::string& text)
{
    return "local before = heldbytes()\n"
           "for (local i = 0; i < 20000; ++i) try { compilestring(" +
           text +
           ") } catch (e) {}\n"
           "return heldbytes() - before < 100000";
}

/// Statements that write `function` to a compiled file, write `value` there as a number of `kind` ('b' or 'i') at
/// `offset`, an expression of the file's `bytes`, and load and call what the file holds. They give the error.
std::string RunSpoiled(const std::string& function, const std::string& offset, const std::string& value, char kind)
{
    return "writeclosuretofile(\"spoiled.cnut\", " + function + ")\n" +
           "local f = file(\"spoiled.cnut\", \"rb\")\n"
           "local bytes = f.readblob(f.len())\n"
           "f.close()\n"
           "bytes.seek(" +
           offset + ")\n" + "bytes.writen(" + value + ", '" + kind + "')\n" +
           "f = file(\"spoiled.cnut\", \"wb\")\n"
           "f.writeblob(bytes)\n"
           "f.close()\n"
           "try { loadfile(\"spoiled.cnut\")() } catch (e) { return e }";
}

TEST_F(ScriptMachine, FuzzFindings)
{
    NANDInit();
    SQVM* vm = master.GetVM();
    sq_pushroottable(vm);
    sq_pushstring(vm, "heldbytes", -1);
    sq_newclosure(vm, HeldBytes, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_pop(vm, 1);

    const ScriptRow rows[] = {
        // A failed compilation within a for loop's body leaked the loop's step.
        {CompilesWithoutLeaking("\"for (;; x++) )\""), {"true", 0}},
        // A bad character after a name leaked the name.
        {CompilesWithoutLeaking("\"function f\" + i + \"\\x02\""), {"true", 0}},
        // The result of a binary operator was taken for its left operand, as a place to assign to.
        {"return compilestring(\"local a = 1; a + b += 2\")", {"error: can't assign expression", 0}},
        {"return compilestring(\"local a = {}; a.x * 3 -= 2\")", {"error: can't assign expression", 0}},
        {"return compilestring(\"local a = 1; a || b = 2\")", {"error: can't assign expression", 0}},
        {"return compilestring(\"local a = 1; a && b %= 2\")", {"error: can't assign expression", 0}},
        // A bool read into the place that held the string before it leaked that string.
        {"local before = heldbytes()\n"
         "for (local i = 0; i < 2000; ++i) {\n"
         "    writeclosuretofile(\"leak.cnut\", compilestring(\"return [\\\"n\" + i + \"\\\", \\\"zzzz\\\"]\"))\n"
         "    local f = file(\"leak.cnut\", \"rb\")\n"
         "    local bytes = f.readblob(f.len())\n"
         "    f.close()\n"
         "    local at = 0\n"
         "    while (bytes[at] != 'z' || bytes[at + 1] != 'z' || bytes[at + 2] != 'z' || bytes[at + 3] != 'z') ++at\n"
         "    bytes.seek(at - 12)\n"
         "    bytes.writen(0x01000008, 'i')\n"
         "    f = file(\"leak.cnut\", \"wb\")\n"
         "    f.writeblob(bytes)\n"
         "    f.close()\n"
         "    try { loadfile(\"leak.cnut\") } catch (e) {}\n"
         "}\n"
         "return heldbytes() - before < 10000",
         {"true", 0}},
        // The kind of the source's name, the 4 bytes from 22 on, a number that is no kind.
        {RunSpoiled("function() {}", "22", "0x54000000", 'i'), {"cannot read an object of type 0x54000000", 0}},
        // A function that yields, though its flag, the 13th byte from the end, says that it is no generator.
        {RunSpoiled("function() { yield 1 }", "bytes.len() - 13", "0", 'b'),
         {"trying to yield a 'function',only genenerator can be yielded", 0}},
    };
    for (const auto& [script, outcome] : rows)
        EXPECT_EQ(RunAlone(script), outcome) << script;
}

} // namespace
