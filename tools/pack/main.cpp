/*
 * Passes every argument and the standard streams to RunPacker, and exits with its status.
 */
#include "pack/command_line.h"

int main(int argc, char** argv)
{
    return RunPacker({argv, argv + argc}, stdout, stderr);
}
