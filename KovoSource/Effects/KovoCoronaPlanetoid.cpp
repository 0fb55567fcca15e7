// Planetoids: the corona's sub-level and the trail.
#include "KovoCoronaPlanetoid.h"

#include "KovoEffectCorona.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

// The link starts null, so the planetoid reads as dead until the link is filled through
// GetCoronaLink.
CKovoCoronaPlanetoid::CKovoCoronaPlanetoid(CKovoEffectCorona* a_Corona) : m_Corona(a_Corona), m_CoronaLink(nullptr)
{
}

CKovoCoronaPlanetoid::~CKovoCoronaPlanetoid() = default;

CKovoEffectCorona* CKovoCoronaPlanetoid::GetCorona() const
{
    // The corona pointer is kept, but it is handed out only while the link shows the corona still
    // exists.
    return m_CoronaLink != nullptr ? m_Corona : nullptr;
}

IKovoEffectTexturedTrail& CKovoCoronaPlanetoid::GetTrail() const
{
    NALO_ASSERT(m_Trail!=0);
    return *m_Trail;
}

void CKovoCoronaPlanetoid::OnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // A dead planetoid only forwards the sub-level change to its trail.
    if (CKovoEffectCorona* corona = GetCorona())
    {
        if (a_New.IsNotNull() && !corona->TestSubLevel())
            a_New->AddGameObject(corona);
        if (a_Old.IsNotNull())
            corona->Destroy();
    }
    if (m_Trail != nullptr)
        m_Trail->DoOnSubLevelChange(a_Old, a_New);
}
