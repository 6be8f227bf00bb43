#pragma once

// The objects that the shell works on. The program owns them, and sets each pointer once its object is ready.

class nEngine;
class nMixer;
class nProject;
class nWiiGXRenderer;

namespace Wii {

inline nEngine* Engine = nullptr;
inline nProject* Project = nullptr;
inline nWiiGXRenderer* Renderer = nullptr;
inline nMixer* Mixer = nullptr;

/// Has the console's buttons, the disc and the flash report to the shell. Call it first thing after power-on.
void InstallShell();

} // namespace Wii
