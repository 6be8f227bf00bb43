/*
 * Gives items their timed commands for movement, scale, rotation and alpha. `DefineCommands`
 * registers the names with their ids and argument counts, and `ExecCommand` applies one time step
 * of a running command to the base item.
 */
#include "scene/item/managed_item.h"

namespace {

enum Command : int { ToPosition, OffsetPosition, ToOffset, ToScale, ToRotation, ToAlpha };

} // namespace

void nMItem::DefineCommands(nACEManager& manager)
{
    manager.DefineACECommand("toposition", ToPosition, 3);
    manager.DefineACECommand("offsetposition", OffsetPosition, 3);
    manager.DefineACECommand("tooffset", ToOffset, 3);
    manager.DefineACECommand("toscale", ToScale, 3);
    manager.DefineACECommand("torotation", ToRotation, 3);
    manager.DefineACECommand("toalpha", ToAlpha, 1);
}

bool nMItem::ExecCommand(nACECommand* command, float dt)
{
    nItem& item = *base_item;
    const nVector goal{command->arguments[0], command->arguments[1], command->arguments[2]};
    // Each step covers its share of what is left, so the value arrives on time whatever else has moved it.
    const float share = dt / command->remaining;
    constexpr unsigned row = nMatrix4::translation_row;

    switch (command->id) {
    case ToPosition: item.SetPosition(nVector::Lerp(item.GetPosition(), goal, share)); return true;
    // A relative move has no fixed goal, so it adds equal parts of the whole: an offset of 10 over
    // 2 seconds moves 2.5 in a step of 0.5.
    case OffsetPosition: item.SetPosition(item.GetPosition() + goal * (dt / command->duration)); return true;
    case ToOffset:
        item.offset_matrix.SetRow(row, nVector::Lerp(item.offset_matrix.GetRow(row), goal, share), true);
        // The row is written straight into the matrix, so the change has to be flagged here.
        item.MarkTransformationDirty();
        return true;
    case ToScale: item.SetScale(nVector::Lerp(item.GetScale(), goal, share)); return true;
    // Arguments are in degrees, the item's rotation in radians.
    case ToRotation: item.SetRotation(nVector::Lerp(item.GetRotation(), goal * nMath::Radians(1), share)); return true;
    case ToAlpha: item.alpha = nMath::Lerp(item.alpha, goal.x, share); return true;
    default: return nACEUnit::ExecCommand(command, dt);
    }
}
