/*
 * Turns command-list text into timed commands and runs them. LoadACECommandList looks each name up
 * in the manager's definitions and stores the commands in the unit as one flat vector, with a
 * barrier after each group closed by ';'. UpdateACEUnit then runs one group a call, giving each
 * command its share of the time through the virtual ExecCommand. `loop` and `next` act there, by
 * changing the unit's group indexes. Commands must be defined before a list that uses them is
 * loaded.
 */
#include "engine/ace.h"

#include "foundation/nml/scanner.h"
#include "foundation/system/log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr float min_duration = 0.001f;
/// A command with no more than this left is over. As a double it lies just below `min_duration`, so that the shortest
/// command still runs once.
constexpr double negligible_time = 0.001;

/// Reads the entries of a command list. Between calls it stands on a token, or at the end.
class CommandReader {
public:
    explicit CommandReader(const char* text) : end(text + std::strlen(text)), position(SkipSpace(text, end)) {}

    bool AtEnd() const { return position == end; }

    /// Passes `wanted` if it comes next.
    bool Accept(char wanted)
    {
        if (AtEnd() || *position != wanted)
            return false;
        position = SkipSpace(position + 1, end);
        return true;
    }

    /// Reads an entry up to the '+' or ';' that should close it.
    bool ReadCommand(const nLinkedListId& definitions, nACECommand& command)
    {
        const auto* definition = static_cast<const nACEDefine*>(definitions.Find(nString(ReadToken(false))));
        if (!definition)
            return false;

        command.id = definition->id;
        command.duration = std::max(min_duration, ReadDuration());
        command.remaining = command.duration;

        int count = 0;
        // The limit is tested before Accept, so a fourth ',' stays unread and fails the caller's
        // check for '+' or ';'. In `toposition 2, 0, 1, 0` the duration is 2 and the arguments are
        // 0, 1 and 0.
        for (; count < nACECommand::max_arguments && Accept(','); ++count)
            command.arguments[count] = ToNumber(ReadToken(true));
        return count == definition->argument_count;
    }

private:
    static float ToNumber(std::string_view token) { return nString::atof(token.data(), token.data() + token.size()); }

    std::string_view ReadToken(bool allow_minus)
    {
        const std::string_view token(position, SkipEntry(position, end, allow_minus));
        position = SkipSpace(position + token.size(), end);
        return token;
    }

    /// The number ends at a '-' though the token goes on, so a negative duration reads as none.
    float ReadDuration()
    {
        const std::string_view token = ReadToken(true);
        return ToNumber(token.substr(0, token.find('-')));
    }

    // Declared before `position`, since members are initialised in this order and SkipSpace needs
    // `end`.
    const char* const end;
    const char* position;
};

} // namespace

bool nACEUnit::ExecCommand(nACECommand* command, float dt)
{
    if (!command || dt == 0.0f)
        return false;

    switch (command->id) {
    case nACECommand::Barrier: LOG_WARNING << "ACE unit is executing exec opcode (?!)."; break;
    case nACECommand::Loop:
        command->remaining = 0.0f;
        loop_start = current_group;
        break;
    case nACECommand::Next:
        command->remaining = 0.0f;
        // Without an earlier `loop` this is no_group, so the list ends here.
        current_group = loop_start;
        break;
    default: break;
    }
    return true;
}

void nACEUnit::ResetCommandList()
{
    commands.clear();
    current_group = no_group;
    loop_start = no_group;
}

nACEManager::nACEManager()
{
    // These go to Define because DefineACECommand refuses their negative ids.
    Define("nop", nACECommand::Nop, 0);
    Define("loop", nACECommand::Loop, 0);
    Define("next", nACECommand::Next, 0);
}

bool nACEManager::DefineACECommand(const char* name, int id, int argument_count)
{
    if (id < 0)
        return false;
    Define(name, id, argument_count);
    return true;
}

void nACEManager::Define(const char* name, int id, int argument_count)
{
    nACEDefine* definition = definitions.Add(std::make_unique<nACEDefine>());
    definition->name = name;
    definition->id = id;
    definition->argument_count = argument_count;
}

int nACEManager::LoadACECommandList(const char* text, nACEUnit* unit) const
{
    constexpr int failure = -1;
    if (!text)
        return failure;

    // From here until the text is read to its end current_group is no_group, so a list that fails
    // half-way leaves commands behind but none of them runs.
    unit->ResetCommandList();
    for (CommandReader reader(text); !reader.AtEnd();) {
        if (!reader.ReadCommand(definitions, unit->commands.emplace_back()))
            return failure;
        if (reader.Accept(';'))
            unit->commands.push_back({nACECommand::Barrier});
        else if (!reader.Accept('+'))
            return failure;
    }
    unit->current_group = 0;
    return static_cast<int>(unit->commands.size());
}

void nACEManager::UpdateACEUnit(nACEUnit* unit, float dt)
{
    if (!unit->IsRunningCommands())
        return;

    std::vector<nACECommand>& commands = unit->commands;
    bool still_running = false;
    bool jumped = false;
    std::size_t index = unit->current_group;
    for (; index < commands.size() && commands[index].id != nACECommand::Barrier; ++index) {
        nACECommand& command = commands[index];
        if (command.remaining <= negligible_time)
            continue;

        const bool outlasts_step = dt < command.remaining;
        // A command with 0.010 left in a step of 0.016 gets 0.010 only.
        const float slice = outlasts_step ? dt : command.remaining;
        unit->ExecCommand(&command, slice);
        command.remaining -= slice;
        still_running |= outlasts_step;
        jumped |= command.id == nACECommand::Next;
    }

    if (jumped) {
        // ExecCommand has already moved current_group. In `loop 0; nop 1; next 0;` the commands
        // sit at 0, 2 and 4 with barriers between, index is 5, and the durations from 0 to 4 are
        // restored, `loop` included.
        for (std::size_t repeated = unit->loop_start; repeated < index; ++repeated)
            commands[repeated].remaining = commands[repeated].duration;
    } else if (!still_running) {
        // Steps over the barrier to the next group, or past the end of the vector, which means
        // that the list has run out.
        unit->current_group = index + 1;
    }
}
