#include "MkPlacedEffect.h"

#include "KovoCollision.h"
#include "KovoLight.h"
#include "KovoSubLevel.h"

float MkSafeSeconds(float a_Seconds)
{
    if (!(a_Seconds > 0.0f))
        return 0.0f;
    return a_Seconds < 86400.0f ? a_Seconds : 86400.0f;
}

CKovoLight* MkMakeEffectLight(const std::string& a_NamePrefix)
{
    auto* light = new CKovoLight(CKovoGO::MakeUniqueName(a_NamePrefix));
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

bool MkTraceToSurface(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel, const Vec3d& a_From, float a_Distance,
                      Vec3d& a_Impact, Vec3d* a_Normal)
{
    if (a_SubLevel.IsNull())
        return false;
    CKovoCollision query(a_SubLevel);
    query.m_ImpactOffset = 2.0f;
    query.m_TestActors = false;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents64 = false;
    query.m_Contents2 = true;
    query.m_Contents4 = false;
    query.m_TestPlayer = false;
    if (!query.Check(a_From, Vec3d{a_From.x, a_From.y + a_Distance, a_From.z}))
        return false;
    a_Impact = query.m_ImpactPoint;
    if (a_Normal != nullptr)
        *a_Normal = query.m_Collision.Plane.Normal;
    return true;
}
