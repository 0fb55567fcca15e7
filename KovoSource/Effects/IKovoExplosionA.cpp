#include "IKovoExplosionA.h"

#include "KovoSubLevel.h"

namespace
{
IKovoExplosionA* g_Maker = nullptr;
}

void IKovoExplosionA::Install(IKovoExplosionA* a_Maker)
{
    g_Maker = a_Maker;
}

IKovoExplosionA* IKovoExplosionA::Get()
{
    return g_Maker;
}

void IKovoExplosionA::Create(const CKovoExplosionAValues& a_Values, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    if (g_Maker != nullptr && a_SubLevel.IsNotNull())
        g_Maker->CreateExplosion(a_Values, a_SubLevel);
}
