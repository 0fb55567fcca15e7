// Positioned sounds in a loaded level: hands the 3-D sound module the world's
// leaf, visibility and collision queries, so the sound module itself never
// depends on the world.
#pragma once

// Installs the world's queries for geSound3D_GetConfig; call once before
// positioned sounds are placed in worlds.
void geSound3D_UseWorldQueries(void);
