/*
 * Shared helpers for the effects a level places: reading a duration safely, the yellow effect
 * light, the origins of referenced entities, and a vertical trace to a surface. The light helpers
 * build on one another. MkMakeEffectLight creates it dark and inactive, MkAddEffectLight puts it
 * into a sub-level and activates it, MkStartEffectLight places it with an active time and radius
 * 0, and MkShineEffectLight gives it position, colour and radius. Every light helper does nothing
 * when given a null light.
 */
#include "MkPlacedEffect.h"

#include "KovoCollision.h"
#include "KovoEntityReference.h"
#include "KovoLight.h"
#include "KovoSubLevel.h"

float MkSafeSeconds(float a_Seconds)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // For example, -3 and NaN both give 0, and 100000 gives 86400.
    if (!(a_Seconds > 0.0f))
        return 0.0f;
    return a_Seconds < 86400.0f ? a_Seconds : 86400.0f;
}

CKovoLight* MkMakeEffectLight(const std::string& a_NamePrefix)
{
    auto* light = new CKovoLight(CKovoGO::MakeUniqueName(a_NamePrefix));
    // With no lifetime, an active time of 0 and radius 0, the light gives no light until it is
    // started and shone.
    light->SetLifeTime(KOVOTIME_NONE);
    light->SetActiveTime(0);
    light->SetRadius(0.0f);
    light->SetColor(geRGBA{255.0f, 255.0f, 25.0f, 255.0f});
    light->SetRotateWithModel(false);
    light->SetModel(nullptr);
    light->SetCastShadow(false);
    light->SetActive(false);
    return light;
}

void MkAddEffectLight(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, CKovoGO* a_Light)
{
    // Nothing happens without both a light and a sub-level, and the light then stays inactive.
    if (a_Light == nullptr || a_SubLevel.IsNull())
        return;
    a_SubLevel->AddGameObject(a_Light);
    a_Light->SetActive(true);
}

void MkStartEffectLight(CKovoLight* a_Light, float a_Seconds, const Vec3d& a_Position)
{
    if (a_Light == nullptr)
        return;
    a_Light->SetActive(true);
    a_Light->SetRadius(0.0f);
    // Seconds become whole milliseconds, so 1.5 gives 1500. The 86400 s cap from MkSafeSeconds
    // gives 86,400,000 ms, which fits in int32_t.
    a_Light->SetActiveTime(static_cast<int32_t>(a_Seconds * 1000.0f));
    a_Light->SetPosition(a_Position);
}

void MkShineEffectLight(CKovoLight* a_Light, const Vec3d& a_Position, float a_Radius)
{
    if (a_Light == nullptr)
        return;
    a_Light->SetPosition(a_Position);
    a_Light->SetRadius(a_Radius);
    a_Light->SetColor(geRGBA{255.0f, 255.0f, 25.0f, 255.0f});
}

int MkReadReferencedOrigins(const CKovoGO& a_Effect, void* const* a_References, int a_Count, Vec3d* a_Points,
                            const std::string& a_What, bool a_Report)
{
    const CNaloRCPointer<CKovoSubLevel> subLevel = a_Effect.GetSubLevel();
    // Without a sub-level or an engine world, every non-null reference counts as having no Origin.
    geWorld* world = subLevel.IsNotNull() ? subLevel->FindEngineWorld() : nullptr;
    int n = 0;
    for (int k = 0; k < a_Count; ++k)
    {
        const void* reference = a_References[k];
        if (reference == nullptr)
            continue;
        if (world == nullptr || !CKovoEntityReference::HasOrigin(world, reference))
        {
            if (a_Report)
                a_Effect.Error(a_What + " " + std::to_string(k + 1) + " has no Origin and is skipped");
            continue;
        }
        // n counts only the points written. For references {A, null, B without Origin, C} this
        // writes A and C, returns 2, and reports "3" for B.
        a_Points[n++] = *static_cast<const Vec3d*>(reference);
    }
    return n;
}

bool MkTraceToSurface(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, const Vec3d& a_From, float a_Distance,
                      Vec3d& a_Impact, Vec3d* a_Normal)
{
    if (a_SubLevel.IsNull())
        return false;
    CKovoCollision query(a_SubLevel);
    // The impact point is placed 2 units short of the surface.
    query.m_ImpactOffset = 2.0f;
    query.m_TestActors = false;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents64 = false;
    query.m_Contents2 = true;
    query.m_Contents4 = false;
    query.m_TestPlayer = false;
    // The trace runs straight along y: a positive distance goes up and a negative one goes down.
    if (!query.Check(a_From, Vec3d{a_From.x, a_From.y + a_Distance, a_From.z}))
        return false;
    a_Impact = query.m_ImpactPoint;
    if (a_Normal != nullptr)
        *a_Normal = query.m_Collision.Plane.Normal;
    return true;
}
