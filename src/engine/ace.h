#pragma once

// Command lists: little timed animations, written as text.
//
//     toalpha 1.0, 0; loop 0; toposition 2, 0, 1, 0 + toalpha 2, 1; next 0;
//
// An entry is a command, its duration in seconds and its arguments. Entries joined by '+' run together as a group, and
// ';' ends the group; the last entry needs one of the two as well. `next` goes back to the group of the last `loop` at
// once, cutting its own group short.

#include "foundation/core/linked_list.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

struct nACECommand {
    /// Negative ids are the engine's own.
    enum BuiltIn : int {
        Nop = -1,
        Barrier = -2, ///< Stands for a ';'.
        Loop = -3,
        Next = -4,
    };

    static constexpr int max_arguments = 3;

    int id = 0;
    float duration = 0.0f;  ///< In seconds; at least 0.001, except for a barrier.
    float remaining = 0.0f; ///< In seconds. During `ExecCommand` it still includes the step being taken.
    std::array<float, max_arguments> arguments{};
};

struct nACEDefine : nLinkedListEntryId {
    int id = 0;
    int argument_count = 0;
};

/// The base of an object that runs command lists.
class nACEUnit {
public:
    virtual ~nACEUnit() = default;

    /// Lets `dt` seconds of `command` pass. An override handles its own ids and passes the others on to this one.
    /// It must not change the command list.
    virtual bool ExecCommand(nACECommand* command, float dt);

    void ResetCommandList();
    /// False when there is no list, or it has run out.
    bool IsRunningCommands() const { return current_group < commands.size(); }
    std::span<const nACECommand> GetCommands() const { return commands; }

private:
    friend class nACEManager;

    static constexpr std::size_t no_group = -1;

    std::vector<nACECommand> commands;
    // Groups are known by the index of their first command.
    std::size_t current_group = no_group;
    std::size_t loop_start = no_group;
};

/// The commands that one kind of unit understands.
class nACEManager {
public:
    /// Defines "nop", "loop" and "next".
    nACEManager();

    /// False for a negative id. Of two definitions of a name the first counts.
    bool DefineACECommand(const char* name, int id, int argument_count);

    /// Replaces the unit's list and starts it. Returns the number of entries, a ';' counting as one, or -1 when the
    /// text is faulty: then nothing runs. Null text gives -1 too, but leaves the unit alone.
    int LoadACECommandList(const char* text, nACEUnit* unit) const;

    /// Runs the unit's current group for `dt` seconds. Time left over at the end of a group is not carried on to the
    /// next, and the last millisecond of a command may be dropped.
    static void UpdateACEUnit(nACEUnit* unit, float dt);

private:
    void Define(const char* name, int id, int argument_count);

    nLinkedListId definitions;
};
