/*
 * Checks the written script reference against the API as the program describes it: the document
 * must equal freshly formatted text, and names must be unique and listed.
 */
#include "bindings/manager_binding.h"
#include "script/binder/script_api.h"
#include "script_reference/script_reference.h"
#include "support/platform/console_test.h"

#include <set>

namespace {

using ScriptApiReference = ConsoleTest;

TEST_F(ScriptApiReference, TheDocumentIsUpToDate)
{
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both documents in full.
    EXPECT_TRUE(ReadHostFile(KESTROVA_SCRIPT_REFERENCE) == FormatScriptReference(DescribeScriptApi()))
        << "Regenerate it: scripts/build && build/release/kestrova-script-reference > docs/script-api.md";
}

TEST_F(ScriptApiReference, EveryNameIsRegisteredOnceAndIsListed)
{
    const ScriptReference reference = DescribeScriptApi();
    const std::string document = FormatScriptReference(reference);
    // Shared by both loops, so a constant that has the name of a function fails too.
    std::set<std::string> names;
    for (const ScriptReference::Function& function : reference.functions) {
        EXPECT_TRUE(names.insert(function.name).second) << function.name;
        // A function is listed with its opening bracket, an alias by its bare name. The leading
        // backtick prevents a match in the middle of a longer name.
        const std::string entry = '`' + function.name + (function.alias_of.empty() ? '(' : '`');
        EXPECT_NE(document.find(entry), std::string::npos) << function.name;
    }
    for (const ScriptReference::Constant& constant : reference.constants) {
        EXPECT_TRUE(names.insert(constant.name).second) << constant.name;
        EXPECT_NE(document.find("| `" + constant.name + "` |"), std::string::npos) << constant.name;
    }
}

} // namespace
