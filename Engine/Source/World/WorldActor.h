// Actors in worlds: installs the world's actor operations (puppets built,
// referenced, tested against visibility and drawn through the camera) and
// the puppet's hooks into the world (bitmaps, dynamic lights).
#pragma once

// Call once before actors are added to worlds; the hooks stay until replaced.
void WorldActor_Install(void);
void WorldActor_Uninstall(void);
