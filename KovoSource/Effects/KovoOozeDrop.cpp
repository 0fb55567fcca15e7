// Ooze drops: the fall, the world test and the splash.
#include "KovoOozeDrop.h"

#include "Kovo3DSpriteX.h"

#include "KovoApplicationLink.h"
#include "KovoCollision.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

namespace
{
// Inconsistent hits reported so far in this run.
int g_Reports = 0;
} // namespace

CKovoOozeDrop::CKovoOozeDrop(const std::string& a_Name) : CKovo3DSprite(a_Name, nullptr)
{
}

CKovoOozeDrop::~CKovoOozeDrop() = default;

void CKovoOozeDrop::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    if (!m_FallTime.Update(a_Now))
    {
        Destroy();
        return;
    }
    // The step is in ms and 32 units make a metre, so 0.001 × 32 gives 0.032. A 20 ms step at 9.8
    // takes 20 × 9.8 × 0.032 ≈ 6.27 units a second off the vertical speed.
    m_Velocity.y -= static_cast<float>(a_Step) * m_Gravity * 0.032f;
    const Vec3d start = GetPosition();
    Vec3d end;
    // The end of this step's path is the start plus the velocity times the step in seconds.
    Vec3d_AddScaled(&start, static_cast<float>(a_Step) * 0.001f, &m_Velocity, &end);

    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    NALO_ASSERT_TEXT(subLevel->FindEngineWorld() != nullptr, "m_EngineWorld", std::string());
    CKovoCollision query(subLevel);
    query.m_TestActors = false;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents2 = true;
    query.m_Contents64 = true;
    query.m_Contents4 = false;
    query.m_TestPlayer = false;
    // Without a hit, the drop moves the whole step.
    if (!query.Check(start, end))
    {
        SetPosition(end);
        return;
    }
    Splash(start, end, query.m_ImpactPoint);
    Destroy();
}

void CKovoOozeDrop::Splash(const Vec3d& a_Start, const Vec3d& a_End, const Vec3d& a_Impact)
{
    // The impact counts only if its height lies between the path's end and its start, as it must
    // for a falling drop. The puff sits at the end's x and z, at the impact's height, a third of
    // its usual size and at 0.4 of its speed.
    if (a_Impact.y >= a_End.y && a_Impact.y <= a_Start.y)
    {
        CKovo3DSpriteX* puff = CreateGrenadeTrail(Vec3d{a_End.x, a_Impact.y, a_End.z});
        puff->m_Scale *= 1.0f / 3.0f;
        Vec3d velocity = puff->GetVelocity();
        Vec3d_Scale(&velocity, 0.4f, &velocity);
        puff->SetVelocity(velocity);
        GetSubLevel()->AddGameObject(puff);
        return;
    }
    // g_Reports is shared by every drop, so at most MAX_REPORTS inconsistent hits are reported per
    // run. A drop with such a hit makes no puff, but the caller still destroys it.
    if (g_Reports >= MAX_REPORTS)
        return;
    ++g_Reports;
    CKovoApplicationLink::Get().ReportError(NaloFormat(
        "CKovoOozeDrop::DoOnFrameCall(): inconsistent collision at [ %f, %f, %f ] moving from [ %f, %f, %f ] to "
        "[ %f, %f, %f ]",
        static_cast<double>(a_Impact.x), static_cast<double>(a_Impact.y), static_cast<double>(a_Impact.z),
        static_cast<double>(a_Start.x), static_cast<double>(a_Start.y), static_cast<double>(a_Start.z),
        static_cast<double>(a_End.x), static_cast<double>(a_End.y), static_cast<double>(a_End.z)));
}
