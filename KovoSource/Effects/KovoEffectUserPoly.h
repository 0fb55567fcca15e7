// The one door through which the level effects hand their one-frame user
// polygons to a world, with an observer that tests install to see what the
// effects drew (the engine keeps the polygons but does not list them).
#pragma once

#include "World/User.h"

#include <cstdint>
#include <functional>

struct geBitmap;
struct geWorld;

using KovoEffectUserPolyObserver =
    std::function<void(const geUserPolyVertex* a_Verts, int32_t a_NumVerts, geBitmap* a_Bitmap, geUserPoly_Type a_Type,
                       uint32_t a_RenderFlags, float a_Scale)>;

// geWorld_AddUserPolyForFrame, told to the observer first.
geUserPoly* KovoAddEffectUserPoly(geWorld* a_World, const geUserPolyVertex* a_Verts, int32_t a_NumVerts,
                                  geBitmap* a_Bitmap, geUserPoly_Type a_Type, uint32_t a_RenderFlags, float a_Scale);

// An empty function removes the observer.
void SetKovoEffectUserPolyObserver(KovoEffectUserPolyObserver a_Observer);
