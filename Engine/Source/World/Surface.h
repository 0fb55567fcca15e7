// Surfaces of the world's faces and their drawing through the render driver:
// texture placement, lightmap geometry, waving water, transparency deferred
// to the end of the view, mirrors and sky faces.
#pragma once

#include "WorldInternal.h"

// A transparent face kept for drawing after everything else of its view.
struct World_DeferredFace
{
    int32_t FaceIndex;
    int32_t NumVerts;
    ScreenVertex Verts[WORLD_MAX_DEFERRED_FACE_VERTS];
};

// The surface of face i of the world, null when out of range.
Surf_Surface* Surface_Get(geWorld* World, int32_t Face);
// How many faces the current render has deferred so far.
int32_t Surface_DeferredFaceCount(void);
// Module start and stop; nothing needs them.
int Surface_Start(void);
int Surface_Stop(void);
