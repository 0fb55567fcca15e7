/*
 * Hands each effect's one-frame user polygon to the engine's geWorld_AddUserPolyForFrame, after
 * first calling the observer, when one is set, with the same arguments.
 */
#include "KovoEffectUserPoly.h"

#include <utility>

namespace
{
KovoEffectUserPolyObserver& Observer()
{
    // A function-local static, so the observer exists before its first use whatever order static
    // set-up runs in.
    static KovoEffectUserPolyObserver observer;
    return observer;
}
} // namespace

geUserPoly* KovoAddEffectUserPoly(geWorld* a_World, const geUserPolyVertex* a_Verts, int32_t a_NumVerts,
                                  geBitmap* a_Bitmap, geUserPoly_Type a_Type, uint32_t a_RenderFlags, float a_Scale)
{
    if (Observer())
        Observer()(a_Verts, a_NumVerts, a_Bitmap, a_Type, a_RenderFlags, a_Scale);
    return geWorld_AddUserPolyForFrame(a_World, a_Verts, a_NumVerts, a_Bitmap, a_Type, a_RenderFlags, a_Scale);
}

void SetKovoEffectUserPolyObserver(KovoEffectUserPolyObserver a_Observer)
{
    Observer() = std::move(a_Observer);
}
