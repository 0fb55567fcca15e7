// Puts an engine on the software driver's full-screen mode of a given size,
// for tests that read the pictures it shows.
#pragma once

struct geEngine;

// False when the driver has no such mode or the engine refuses it.
bool SetSoftDriverMode(geEngine* a_Engine, int a_Width, int a_Height);
